/*
 * Turns keyboard and mouse events into one ControllerInput. handleEvent only stores what changed,
 * in the stick, pointer and button fields, and returns true for an event it used; read builds the
 * input from them when asked, taking the ship's position to work out the heading.
 */
#include "world/JoinerControls.h"

#include "app/KeyboardEvent.h"
#include "app/MouseEvents.h"
#include "app/SystemSettings.h"
#include "display/Display.h"
#include "entities/PlayerShip.h"
#include "kit/DeterministicMath.h"

#include <cmath>

namespace {

// As the first player's keys: a held key moves the stick this far, and the
// stick is cut down to unit length.
constexpr float kKeyDeflection = 3.0f;
// A pointer closer to the ship than 0.1 world units keeps the heading.
constexpr float kMinAimSquared = 0.01f;

} // namespace

bool JoinerControls::handleEvent(const InputEvent& event) {
    if (event.isMouseMotion()) {
        const auto& motion = static_cast<const MouseMotionEvent&>(event);
        pointer_ = Vector2(static_cast<float>(motion.x()), static_cast<float>(motion.y()));
        pointerSeen_ = true;
        return true;
    }
    if (event.isMouseButton()) {
        const auto& button = static_cast<const MouseButtonEvent&>(event);
        if (button.button() != MouseButtonEvent::kLeft &&
            button.button() != MouseButtonEvent::kRight) {
            return false;
        }
        // The newest left or right button event sets the weapon and the trigger together.
        bigShot_ = button.button() == MouseButtonEvent::kRight;
        trigger_ = button.pressed();
        return true;
    }
    if (!event.isKeyboard()) {
        return false;
    }
    const auto& key = static_cast<const KeyboardEvent&>(event);
    const KeyBindings& keys = systemSettings.keys;
    const std::int32_t code = key.keyCode();
    // A release takes back what its press added, so opposite keys cancel: up gives y = -3, down as
    // well gives 0, letting go of up then gives 3.
    const float sign = key.pressed() ? 1.0f : -1.0f;
    if (code == keys.up) {
        stick_.y -= sign * kKeyDeflection;
    } else if (code == keys.down) {
        stick_.y += sign * kKeyDeflection;
    } else if (code == keys.left) {
        stick_.x -= sign * kKeyDeflection;
    } else if (code == keys.right) {
        stick_.x += sign * kKeyDeflection;
    } else {
        return false;
    }
    return true;
}

ControllerInput JoinerControls::read(const PlayerShip* ship) {
    ControllerInput input;
    input.direction = stick_;
    const float squared = stick_.x * stick_.x + stick_.y * stick_.y;
    // Up and right held give (3, -3), squared 18, cut to about (0.71, -0.71). A stick at rest
    // skips the division by zero.
    if (squared > 1.0f) {
        input.direction = stick_ / std::sqrt(squared);
    }
    if (pointerSeen_) {
        input.aim = display.screenToWorld(pointer_.x, pointer_.y);
        if (ship) {
            const Vector2 aim = input.aim - ship->rigidBody.position;
            if (aim.x * aim.x + aim.y * aim.y > kMinAimSquared) {
                // Measured from +y: an aim of (0, 1) gives 0 and (1, 0) gives -pi/2. Without a
                // ship the last heading stays.
                heading_ = deterministic::atan2(-aim.x, aim.y);
            }
        }
    }
    input.heading = heading_;
    input.trigger = trigger_;
    input.bigShot = bigShot_;
    return input;
}
