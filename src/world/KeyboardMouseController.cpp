#include "world/KeyboardMouseController.h"

#include "app/KeyboardEvent.h"
#include "app/MouseEvents.h"
#include "app/SystemSettings.h"
#include "audio/SoundSystem.h"
#include "display/Display.h"
#include "world/PlayState.h"

#include <cmath>

namespace {

// A held movement key moves the stick this far; the stick is then cut down
// to unit length, so any one key gives full speed.
constexpr float kKeyDeflection = 3.0f;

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

void KeyboardMouseController::setDirectionFromKeys() {
    direction = stick;
    const float squared = stick.x * stick.x + stick.y * stick.y;
    if (squared > 1.0f) {
        direction = direction / std::sqrt(squared);
    }
}

void KeyboardMouseController::holdSlowMotion(bool held) {
    FrameClock& clock = playState.clock();
    if (held) {
        clock.setTimeScaleFactor(kSlowingFactor);
        soundSystem.setFrequency(soundSystem.frequency() * kPitchDown);
    } else {
        clock.setTimeScaleFactor(kSpeedingFactor);
        soundSystem.setFrequency(soundSystem.frequency() * kPitchUp);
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
        // Pressing moves the stick one way, releasing moves it back.
        const float sign = key.pressed() ? 1.0f : -1.0f;
        if (code == keys.up) {
            stick.y -= sign * kKeyDeflection;
        } else if (code == keys.down) {
            stick.y += sign * kKeyDeflection;
        } else if (code == keys.left) {
            stick.x -= sign * kKeyDeflection;
        } else if (code == keys.right) {
            stick.x += sign * kKeyDeflection;
        } else if (code == keys.slowmo) {
            holdSlowMotion(key.pressed());
            return true;
        } else {
            return false;
        }
        setDirectionFromKeys();
        return true;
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
