/*
 * Builds a repeatable game for the play tests out of state that outlives a single test: the
 * settings, the controllers, the registry, the wave timers and the play state itself. Content is
 * loaded once, then each set-up writes the default bindings, installs the driven clock and enters
 * the play state from a known seed; tear-down undoes this. In between, a test advances the world
 * either by direct fixed updates or by whole frames timed by the driven clock. The event helpers
 * fill a raw record and pass it through the event's own assign.
 */
#include "PlaySupport.h"

#include "app/SystemSettings.h"
#include "config/IniDocument.h"
#include "display/Display.h"
#include "display/HudObjects.h"
#include "entities/EnemyShip.h"
#include "kit/Clock.h"
#include "kit/Random.h"
#include "resources/FileSystem.h"
#include "resources/FontManager.h"
#include "resources/TextureManager.h"
#include "support/GameContent.h"
#include "support/TestWindow.h"
#include "world/CameraShake.h"
#include "world/EnemyWaves.h"
#include "world/EntityRegistry.h"
#include "world/JoystickController.h"
#include "world/KeyboardMouseController.h"
#include "world/PlayState.h"

#include <SDL/SDL.h>
#include <cmath>

namespace {

// Seconds read through drivenClock; only set-up and frame() change it, so real time passing in a
// test has no effect.
double drivenNow = 1000.0;
double drivenClock() {
    return drivenNow;
}

// Drops the ship reference along with the input state, so no held stick or old ship carries over
// into the next entry.
void resetController(ShipController& controller) {
    controller.ship = nullptr;
    controller.aim = Vector2();
    controller.direction = Vector2();
    controller.stick = Vector2();
    controller.target = Vector2();
    controller.heading = 0.0f;
}

} // namespace

void loadDefaultContent() {
    static bool loaded = false;
    if (loaded) {
        return;
    }
    // Set before the work starts, so a load that fails part way is not tried again by the next
    // suite.
    loaded = true;
    readContentSettings(CORVANTIS_RUN_DIR);
    mountContentData(CORVANTIS_RUN_DIR);
    testDevice();
}

void PlayTest::SetUp() {
    KeyBindings& keys = systemSettings.keys;
    // Clears bindings that an earlier test changed, including those not listed below.
    keys = KeyBindings{};
    keys.up = SDLK_w;
    keys.down = SDLK_s;
    keys.left = SDLK_a;
    keys.right = SDLK_d;
    keys.togglePlayer2 = SDLK_F2;
    keys.pause = SDLK_ESCAPE;
    keys.slowmo = SDLK_LSHIFT;
    keys.restart = SDLK_F5;
    keys.quit = SDLK_F10;
    keys.screenshot = SDLK_F12;
    systemSettings.joystick = JoystickLayout{}; // the game's own
    systemSettings.shake_decay = 0.9f;
    systemSettings.shake_smooth = 0.6f;
    systemSettings.shake_scale = 1.0f;
    display.setWorldViewport(Viewport{0.0f, 0.0f, 800.0f, 600.0f});
    drivenNow = 1000.0;
    // Must come before enterWithSeed, whose tick has to read the driven time.
    Clock::setSource(drivenClock);
    enterWithSeed(1);
}

void PlayTest::TearDown() {
    playState.leave();
    entityRegistry.clear();
    resetController(keyboardMouseController);
    resetController(joystickController);
    // The play state outlives the test and SetUp sets neither the time scale nor the win picture,
    // so both are put back here.
    playState.clock().setTimeScaleFactor(1.0f);
    winPicture.setTexture(nullptr);
    winPicture.setSize(0.0f, 0.0f);
    display.setWorldViewport(Viewport{});
    Clock::setSource(nullptr);
}

void PlayTest::enterWithSeed(std::uint32_t seed) {
    playState.leave();
    entityRegistry.clear();
    resetController(keyboardMouseController);
    resetController(joystickController);
    resetWaveTimers();
    // The best run of an earlier test would show on this one's menu.
    playState.runTracker() = RunTracker();
    // Seeded right before enter, so whatever entering draws starts from the seed.
    Random::seed(seed);
    playState.enter();
    // The clock was made long before: one tick brings it to the driven time.
    playState.clock().tick();
}

// Toggles only while the menu shows, so a second call does not bring it back.
void PlayTest::startPlay() {
    if (playState.menuShown()) {
        playState.toggleMenu();
    }
}

// Bypasses run, leaving the driven clock where it is.
void PlayTest::steps(int count) {
    for (int i = 0; i < count; ++i) {
        playState.update(kStep);
    }
}

void PlayTest::frame(double seconds) {
    // Time moves first, so this frame already sees the elapsed seconds.
    drivenNow += seconds;
    playState.run(nullptr);
}

// Counts table entries only; an enemy still queued is missed until the registry is flushed.
int PlayTest::enemiesInRegistry() {
    int count = 0;
    for (const auto& entry : entityRegistry) {
        count += dynamic_cast<EnemyShip*>(entry.second.get()) != nullptr;
    }
    return count;
}

// Fills the caller's event and returns that same object, so the result lives only as long as the
// argument.
KeyboardEvent& keyEvent(KeyboardEvent& event, bool pressed, int code) {
    RawEvent raw;
    raw.type = pressed ? RawEvent::KeyDown : RawEvent::KeyUp;
    raw.state = pressed ? 1 : 0;
    raw.sym = static_cast<std::uint16_t>(code);
    event.assign(raw);
    return event;
}

MouseMotionEvent& motionEvent(MouseMotionEvent& event, int x, int y) {
    RawEvent raw;
    raw.type = RawEvent::MouseMotion;
    raw.x = static_cast<std::uint16_t>(x);
    raw.y = static_cast<std::uint16_t>(y);
    event.assign(raw);
    return event;
}

MouseButtonEvent& buttonEvent(MouseButtonEvent& event, bool pressed, int button) {
    RawEvent raw;
    raw.type = pressed ? RawEvent::MouseButtonDown : RawEvent::MouseButtonUp;
    raw.state = pressed ? 1 : 0;
    raw.button = static_cast<std::uint8_t>(button);
    event.assign(raw);
    return event;
}

JoystickAxisEvent& axisEvent(JoystickAxisEvent& event, int axis, float value) {
    RawEvent raw;
    raw.type = RawEvent::JoyAxisMotion;
    raw.axis = static_cast<std::uint8_t>(axis);
    // Full deflection 1.0 gives 32767, -1.0 gives -32767 and 0.5 rounds to 16384; values beyond 1
    // do not fit the 16 bits.
    raw.value = static_cast<std::int16_t>(std::lround(value * 32767.0f));
    event.assign(raw);
    return event;
}

JoystickButtonEvent& joyButtonEvent(JoystickButtonEvent& event, bool pressed, int button) {
    RawEvent raw;
    raw.type = pressed ? RawEvent::JoyButtonDown : RawEvent::JoyButtonUp;
    raw.state = pressed ? 1 : 0;
    raw.button = static_cast<std::uint8_t>(button);
    event.assign(raw);
    return event;
}
