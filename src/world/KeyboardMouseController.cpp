#include "world/KeyboardMouseController.h"

#include "app/KeyboardEvent.h"
#include "app/MouseEvents.h"
#include "app/SystemSettings.h"
#include "display/Display.h"
#include "world/GameWorld.h"
#include "world/MovementKeys.h"
#include "world/PlayState.h"

namespace {

// Slow motion: the clock's scale falls by this factor while the key is held
// and rises by the other once it is let go (the clock keeps the scale within
// [0.2, 1]). The pitch falls by two thirds on press and rises by three halves
// on release, back to where it was.
constexpr float kSlowingFactor = 0.9f;
constexpr float kSpeedingFactor = 1.2f;
constexpr float kPitchDown = 2.0f / 3.0f;
constexpr float kPitchUp = 1.5f;

constexpr int kWeaponNormal = 0;
constexpr int kWeaponBig = 1;

} // namespace

void KeyboardMouseController::updateAim(float) {
    const RigidBody& body = *ship->body();
    aim = target - body.position;
    setHeadingFromAim();
}

void KeyboardMouseController::holdSlowMotion(bool held) {
    FrameClock& clock = playState.clock();
    if (held) {
        clock.setTimeScaleFactor(kSlowingFactor);
        gameWorld.effects().scalePitch(kPitchDown);
    } else {
        clock.setTimeScaleFactor(kSpeedingFactor);
        gameWorld.effects().scalePitch(kPitchUp);
    }
    slowMotionHeld_ = held;
}

bool KeyboardMouseController::handleEvent(const InputEvent& event) {
    if (!ship) {
        return false;
    }
    if (event.isMouseMotion()) {
        const auto& motion = static_cast<const MouseMotionEvent&>(event);
        target =
            display.screenToWorld(static_cast<float>(motion.x()), static_cast<float>(motion.y()));
        aim = target - ship->body()->position;
        setHeadingFromAim();
        return true;
    }
    if (event.isKeyboard()) {
        const auto& key = static_cast<const KeyboardEvent&>(event);
        const KeyBindings& keys = systemSettings.keys;
        const std::int32_t code = key.keyCode();
        if (moveStickByKey(stick, code, key.pressed(), keys)) {
            direction = directionFromStick(stick);
            return true;
        }
        if (code == keys.slowmo) {
            holdSlowMotion(key.pressed());
            return true;
        }
        return false;
    }
    if (event.isMouseButton()) {
        const auto& button = static_cast<const MouseButtonEvent&>(event);
        if (button.isLeft() || button.isRight()) {
            ship->bigShot = button.isLeft() ? kWeaponNormal : kWeaponBig;
            ship->trigger = button.pressed();
            return true;
        }
        return false;
    }
    return false;
}
