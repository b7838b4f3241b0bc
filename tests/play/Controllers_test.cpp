// The ship controllers over real player ships: keys summed into the stick,
// the mouse point as the aim, buttons selecting the weapon, slow motion, the
// joystick's quadratic response and dead zones, and the push of each step.

#include "PlaySupport.h"
#include "audio/SoundSystem.h"
#include "display/Display.h"
#include "world/GameWorld.h"
#include "world/JoystickController.h"
#include "world/KeyboardMouseController.h"
#include "world/PlayState.h"

#include <SDL/SDL.h>
#include <cmath>

namespace {

class ControllerTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        playState.togglePlayer2(); // the joystick's ship
    }

    bool press(int code, bool pressed = true) {
        return keyboardMouseController.handleEvent(keyEvent(key_, pressed, code));
    }

    KeyboardMouseController& keys = keyboardMouseController;
    JoystickController& stick = joystickController;

private:
    KeyboardEvent key_;
};

TEST_F(ControllerTest, MovementKeysSumIntoTheStickAndAUnitDirection) {
    EXPECT_TRUE(press(SDLK_w));
    EXPECT_TRUE(press(SDLK_d));
    EXPECT_EQ(keys.stick, Vector2(3.0f, -3.0f));
    EXPECT_NEAR(keys.direction.x, 0.70710678f, 1e-6f);
    EXPECT_NEAR(keys.direction.y, -0.70710678f, 1e-6f);
    EXPECT_TRUE(press(SDLK_w, false));
    EXPECT_TRUE(press(SDLK_d, false));
    EXPECT_EQ(keys.stick, Vector2(0.0f, 0.0f));
    EXPECT_EQ(keys.direction, Vector2(0.0f, 0.0f));

    // Opposite keys cancel: no sideways motion while both are held.
    press(SDLK_a);
    press(SDLK_d);
    press(SDLK_s);
    EXPECT_EQ(keys.stick, Vector2(0.0f, 3.0f));
    EXPECT_EQ(keys.direction, Vector2(0.0f, 1.0f));
    // Keys that are not the controller's are left to the play state.
    EXPECT_FALSE(press(SDLK_ESCAPE));
    EXPECT_FALSE(press(SDLK_F2));
}

TEST_F(ControllerTest, TheMousePointIsAFixedWorldTargetTheAimFollowsTheShipTo) {
    display.setWorldViewport(Viewport{0, 0, 1000, 800}); // 5:4: 100 pixels a unit
    playState.setupCamera();
    MouseMotionEvent motion;
    // Pixel (550, 350) is world (5, 3): two units right of the ship at (3, 3).
    EXPECT_TRUE(keys.handleEvent(motionEvent(motion, 550, 350)));
    EXPECT_NEAR(keys.target.x, 5.0f, 1e-5f);
    EXPECT_NEAR(keys.target.y, 3.0f, 1e-5f);
    EXPECT_NEAR(keys.aim.x, 2.0f, 1e-5f);
    EXPECT_NEAR(keys.aim.y, 0.0f, 1e-5f);
    // The direction (1, 0) is the angle atan2(-1, 0) = -pi/2.
    EXPECT_NEAR(keys.heading, -1.5707963f, 1e-5f);

    // The ship moves below the target: the aim turns up, without mouse motion.
    keys.ship->body()->position = Vector2(5.0f, 5.0f);
    keys.update(kStep);
    EXPECT_NEAR(keys.aim.x, 0.0f, 1e-5f);
    EXPECT_NEAR(keys.aim.y, -2.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(keys.heading), 3.1415927f, 1e-5f);
    EXPECT_FLOAT_EQ(keys.ship->aimAngle, keys.heading);

    // A pointer on the ship itself leaves the heading as it was.
    keys.handleEvent(motionEvent(motion, 550, 550));
    keys.update(kStep);
    EXPECT_NEAR(std::fabs(keys.heading), 3.1415927f, 1e-5f);
}

TEST_F(ControllerTest, MouseButtonsSelectTheWeaponAndHoldTheTrigger) {
    MouseButtonEvent button;
    PlayerShip& ship = *keys.ship;
    EXPECT_TRUE(keys.handleEvent(buttonEvent(button, true, MouseButtonEvent::kLeft)));
    EXPECT_TRUE(ship.trigger);
    EXPECT_EQ(ship.bigShot, 0);
    EXPECT_TRUE(keys.handleEvent(buttonEvent(button, true, MouseButtonEvent::kRight)));
    EXPECT_TRUE(ship.trigger);
    EXPECT_EQ(ship.bigShot, 1);
    EXPECT_TRUE(keys.handleEvent(buttonEvent(button, false, MouseButtonEvent::kLeft)));
    EXPECT_FALSE(ship.trigger);
    EXPECT_EQ(ship.bigShot, 0);
    EXPECT_FALSE(keys.handleEvent(buttonEvent(button, true, MouseButtonEvent::kMiddle)));
    EXPECT_FALSE(ship.trigger);
}

TEST_F(ControllerTest, SlowMotionScalesTheClockAndThePitch) {
    const float pitch = soundSystem.frequency();
    // The pitch is an effect of the world's: it follows as the frame plays them.
    EXPECT_TRUE(press(SDLK_LSHIFT));
    EXPECT_FLOAT_EQ(playState.clock().timeScaleFactor(), 0.9f);
    gameWorld.playEffects();
    EXPECT_NEAR(soundSystem.frequency(), pitch * 2.0f / 3.0f, 0.01f);
    EXPECT_TRUE(press(SDLK_LSHIFT, false));
    EXPECT_FLOAT_EQ(playState.clock().timeScaleFactor(), 1.2f);
    gameWorld.playEffects();
    EXPECT_NEAR(soundSystem.frequency(), pitch, 0.01f);
    soundSystem.setFrequency(pitch);
}

TEST_F(ControllerTest, EachStepPushesTheBodyTowardTheDesiredVelocity) {
    RigidBody& body = *keys.ship->body();
    body.impulse = Vector3();
    body.velocity = Vector2(1.0f, 0.5f);
    press(SDLK_s); // desired (0, 6)
    keys.update(0.5f);
    // (desired - velocity) x gain x dt
    EXPECT_NEAR(body.impulse.x, (0.0f - 1.0f) * 3.0f * 0.5f, 1e-6f);
    EXPECT_NEAR(body.impulse.y, (6.0f - 0.5f) * 3.0f * 0.5f, 1e-6f);
    EXPECT_EQ(body.impulse.z, 0.0f);
}

TEST_F(ControllerTest, WithoutAShipNothingIsConsumedOrPushed) {
    keys.ship = nullptr;
    MouseMotionEvent motion;
    EXPECT_FALSE(press(SDLK_w));
    EXPECT_FALSE(keys.handleEvent(motionEvent(motion, 10, 10)));
    EXPECT_EQ(keys.stick, Vector2(0.0f, 0.0f));
    keys.update(kStep); // must not touch a ship
    stick.ship = nullptr;
    JoystickAxisEvent axis;
    EXPECT_FALSE(stick.handleEvent(axisEvent(axis, 0, 1.0f)));
}

struct StickCase {
    const char* name;
    float x, y;
    float directionX, directionY;
};

class JoystickStickTest : public ControllerTest, public testing::WithParamInterface<StickCase> {};

TEST_P(JoystickStickTest, QuadraticResponseWithADeadZone) {
    const StickCase& c = GetParam();
    JoystickAxisEvent axis;
    EXPECT_TRUE(stick.handleEvent(axisEvent(axis, 0, c.x)));
    EXPECT_TRUE(stick.handleEvent(axisEvent(axis, 1, c.y)));
    EXPECT_NEAR(stick.direction.x, c.directionX, 1e-3f);
    EXPECT_NEAR(stick.direction.y, c.directionY, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Deflections, JoystickStickTest,
                         testing::Values(StickCase{"HalfRight", 0.5f, 0.0f, 0.25f, 0.0f},
                                         StickCase{"FullUp", 0.0f, -1.0f, 0.0f, -1.0f},
                                         StickCase{"InsideDeadZone", 0.07f, 0.07f, 0.0f, 0.0f},
                                         StickCase{"JustOutside", 0.1f, 0.05f, 0.0112f, 0.0056f},
                                         StickCase{"CornerIsCut", 1.0f, 1.0f, 0.7071f, 0.7071f}),
                         [](const testing::TestParamInfo<StickCase>& info) {
                             return info.param.name;
                         });

TEST_F(ControllerTest, HalfDeflectionAsksForAQuarterOfFullSpeed) {
    JoystickAxisEvent axis;
    stick.handleEvent(axisEvent(axis, 0, 0.5f));
    RigidBody& body = *stick.ship->body();
    body.velocity = Vector2();
    body.impulse = Vector3();
    stick.update(1.0f);
    EXPECT_NEAR(body.impulse.x, 1.5f * 3.0f, 1e-3f); // 1.5 units per second wanted
}

TEST_F(ControllerTest, TheJoystickAimKeepsItsHeadingInsideTheDeadZone) {
    JoystickAxisEvent axis;
    EXPECT_TRUE(stick.handleEvent(axisEvent(axis, 2, 1.0f)));
    EXPECT_TRUE(stick.handleEvent(axisEvent(axis, 3, 0.0f)));
    EXPECT_NEAR(stick.heading, -1.5707963f, 1e-4f);
    stick.handleEvent(axisEvent(axis, 2, 0.2f)); // back to (0.2, 0): inside
    EXPECT_NEAR(stick.heading, -1.5707963f, 1e-4f);
    stick.handleEvent(axisEvent(axis, 3, 0.5f)); // (0.2, 0.5): outside again
    EXPECT_NEAR(stick.heading, std::atan2(-0.2f, 0.5f), 1e-3f);
    stick.update(kStep);
    EXPECT_FLOAT_EQ(stick.ship->aimAngle, stick.heading);
    // Axes beyond the fourth are nobody's.
    EXPECT_FALSE(stick.handleEvent(axisEvent(axis, 4, 1.0f)));
}

// A current pad with its triggers on axes 2 and 5: the player moves the aim
// to axes 3 and 4, the fire to the face buttons and widens the dead zone.
TEST_F(ControllerTest, ThePlayersLayoutMovesAxesButtonsAndTheDeadZone) {
    JoystickLayout& layout = systemSettings.joystick;
    layout.aimX = 3;
    layout.aimY = 4;
    layout.fire = 0;
    layout.rockets = 1;
    layout.deadZone = 0.35f;
    JoystickAxisEvent axis;
    JoystickButtonEvent button;

    EXPECT_FALSE(stick.handleEvent(axisEvent(axis, 2, 1.0f))) << "a trigger still aims";
    EXPECT_EQ(stick.target, Vector2(0.0f, 0.0f));
    EXPECT_TRUE(stick.handleEvent(axisEvent(axis, 3, 1.0f)));
    EXPECT_NEAR(stick.heading, -1.5707963f, 1e-4f);
    // Inside the wider dead zone the aim holds, where 0.3 would have turned it.
    stick.handleEvent(axisEvent(axis, 3, 0.0f));
    stick.handleEvent(axisEvent(axis, 4, 0.33f));
    EXPECT_NEAR(stick.heading, -1.5707963f, 1e-4f);

    stick.handleEvent(axisEvent(axis, 0, 0.3f));
    EXPECT_EQ(stick.direction, Vector2(0.0f, 0.0f)) << "0.3 is inside a dead zone of 0.35";
    stick.handleEvent(axisEvent(axis, 0, 0.5f));
    EXPECT_NEAR(stick.direction.x, 0.25f, 1e-4f) << "the response outside stays quadratic";

    EXPECT_FALSE(stick.handleEvent(joyButtonEvent(button, true, 5))) << "the old fire button";
    EXPECT_FALSE(stick.ship->trigger);
    EXPECT_TRUE(stick.handleEvent(joyButtonEvent(button, true, 1)));
    EXPECT_TRUE(stick.ship->trigger);
    EXPECT_EQ(stick.ship->bigShot, 1);
}

TEST_F(ControllerTest, JoystickButtonsFiveAndSevenFire) {
    JoystickButtonEvent button;
    PlayerShip& ship = *stick.ship;
    EXPECT_TRUE(stick.handleEvent(joyButtonEvent(button, true, 7)));
    EXPECT_TRUE(ship.trigger);
    EXPECT_EQ(ship.bigShot, 1);
    EXPECT_TRUE(stick.handleEvent(joyButtonEvent(button, true, 5)));
    EXPECT_EQ(ship.bigShot, 0);
    EXPECT_TRUE(stick.handleEvent(joyButtonEvent(button, false, 5)));
    EXPECT_FALSE(ship.trigger);
    EXPECT_FALSE(stick.handleEvent(joyButtonEvent(button, true, 0)));
    EXPECT_FALSE(ship.trigger);
}

} // namespace
