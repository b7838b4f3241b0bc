/*
 * Gathers the joiner's input events into a small state of its own and turns that into a
 * ControllerInput on demand. handleEvent records keys, buttons, sticks and pointer as they change;
 * read combines them with the ship's present position, and handTo passes the same result to a
 * local controller when the joiner plays on alone. Pad and pointer compete for the aim, and
 * padAimed_ remembers which spoke last.
 */
#include "netgame/JoinerControls.h"

#include "app/JoystickEvents.h"
#include "app/KeyboardEvent.h"
#include "app/MouseEvents.h"
#include "app/SystemSettings.h"
#include "display/Display.h"
#include "entities/PlayerShip.h"
#include "kit/DeterministicMath.h"
#include "world/MovementKeys.h"
#include "world/PadSticks.h"
#include "world/ShipController.h"

namespace {

// A pointer closer to the ship than 0.1 world units keeps the heading.
constexpr float kMinAimSquared = 0.01f;

} // namespace

bool JoinerControls::handleEvent(const InputEvent& event) {
    if (event.isMouseMotion()) {
        const auto& motion = static_cast<const MouseMotionEvent&>(event);
        pointer_ = Vector2(static_cast<float>(motion.x()), static_cast<float>(motion.y()));
        pointerSeen_ = true;
        padAimed_ = false;
        return true;
    }
    if (event.isMouseButton()) {
        const auto& button = static_cast<const MouseButtonEvent&>(event);
        if (button.button() != MouseButtonEvent::kLeft &&
            button.button() != MouseButtonEvent::kRight) {
            return false;
        }
        // Both buttons share one trigger, so the newest event sets the kind of shot as well as
        // whether it is held.
        bigShot_ = button.button() == MouseButtonEvent::kRight;
        trigger_ = button.pressed();
        return true;
    }
    const JoystickLayout& pad = systemSettings.joystick;
    if (event.isJoystickAxis()) {
        const PadAxisTaken taken =
            takePadAxis(static_cast<const JoystickAxisEvent&>(event), pad, padMove_, padAim_);
        // A stick springing back to its centre no longer points clearly, so the ship keeps the
        // heading it was last given.
        if (taken.aims && padAimsClearly(padAim_, pad.deadZone)) {
            padAimed_ = true;
            // Heading 0 points along +y: a stick pushed fully along +x gives atan2(-1, 0), minus a
            // quarter turn.
            heading_ = deterministic::atan2(-padAim_.x, padAim_.y);
        }
        return taken.moves || taken.aims;
    }
    if (event.isJoystickButton()) {
        const auto& button = static_cast<const JoystickButtonEvent&>(event);
        if (button.button() != pad.fire && button.button() != pad.rockets) {
            return false;
        }
        bigShot_ = button.button() == pad.rockets;
        trigger_ = button.pressed();
        return true;
    }
    if (!event.isKeyboard()) {
        return false;
    }
    const auto& key = static_cast<const KeyboardEvent&>(event);
    return moveStickByKey(stick_, key.keyCode(), key.pressed(), systemSettings.keys);
}

ControllerInput JoinerControls::read(const PlayerShip* ship) {
    ControllerInput input;
    // The leading :: is needed, as the variable being declared already hides the function of the
    // same name.
    const Vector2 padDirection = ::padDirection(padMove_, systemSettings.joystick.deadZone);
    const bool padMoves = padDirection.x != 0.0f || padDirection.y != 0.0f;
    input.direction = padMoves ? padDirection : directionFromStick(stick_);
    if (padAimed_) {
        input.aim = padAim_; // as a local pad's aim is recorded: the stick
    } else if (pointerSeen_) {
        // Worked out anew at each read, not when the mouse moves: the ship moves under a resting
        // pointer, and the heading must follow.
        input.aim = display.screenToWorld(pointer_.x, pointer_.y);
        if (ship) {
            const Vector2 aim = input.aim - ship->rigidBody.position;
            // Very near the ship a tiny movement would swing the heading wildly, and at the ship
            // itself there is no direction at all.
            if (aim.x * aim.x + aim.y * aim.y > kMinAimSquared) {
                heading_ = deterministic::atan2(-aim.x, aim.y);
            }
        }
    }
    input.heading = heading_;
    input.trigger = trigger_;
    input.bigShot = bigShot_;
    return input;
}

void JoinerControls::handTo(ShipController& controller, const PlayerShip* ship) {
    // Reading first also brings heading_ up to date with where the ship is now.
    const ControllerInput input = read(ship);
    controller.stick = stick_;
    controller.direction = input.direction;
    controller.heading = input.heading;
    // After a pad's aim input.aim holds the stick's deflection, not a world point, so it must not
    // become the target.
    if (pointerSeen_ && !padAimed_) {
        controller.target = input.aim;
        controller.aim = ship ? input.aim - ship->rigidBody.position : Vector2();
    }
}
