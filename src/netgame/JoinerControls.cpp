#include "netgame/JoinerControls.h"

#include "app/KeyboardEvent.h"
#include "app/MouseEvents.h"
#include "app/SystemSettings.h"
#include "display/Display.h"
#include "entities/PlayerShip.h"
#include "kit/DeterministicMath.h"
#include "world/MovementKeys.h"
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
        return true;
    }
    if (event.isMouseButton()) {
        const auto& button = static_cast<const MouseButtonEvent&>(event);
        if (button.button() != MouseButtonEvent::kLeft &&
            button.button() != MouseButtonEvent::kRight) {
            return false;
        }
        bigShot_ = button.button() == MouseButtonEvent::kRight;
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
    input.direction = directionFromStick(stick_);
    if (pointerSeen_) {
        input.aim = display.screenToWorld(pointer_.x, pointer_.y);
        if (ship) {
            const Vector2 aim = input.aim - ship->rigidBody.position;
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
    const ControllerInput input = read(ship);
    controller.stick = stick_;
    controller.direction = input.direction;
    controller.heading = input.heading;
    if (pointerSeen_) {
        controller.target = input.aim;
        controller.aim = ship ? input.aim - ship->rigidBody.position : Vector2();
    }
}
