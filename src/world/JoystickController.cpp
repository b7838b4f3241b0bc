#include "world/JoystickController.h"

#include "app/JoystickEvents.h"

#include <cmath>

namespace {

constexpr float kMoveDeadZoneSquared = 0.01f; // radius 0.1
constexpr float kAimDeadZoneSquared = 0.09f;  // radius 0.3

constexpr int kNormalFireButton = 5;
constexpr int kBigFireButton = 7;

constexpr int kWeaponNormal = 0;
constexpr int kWeaponBig = 1;

} // namespace

void JoystickController::setDirectionFromStick() {
    const float squared = stick.x * stick.x + stick.y * stick.y;
    if (squared < kMoveDeadZoneSquared) {
        direction = Vector2();
        return;
    }
    const float length = std::sqrt(squared);
    // Scaling the stick by its own length squares the response: fine control
    // near the centre, full speed at the rim.
    direction = length <= 1.0f ? stick * length : stick / length;
}

void JoystickController::setAimFromStick() {
    if (target.x * target.x + target.y * target.y >= kAimDeadZoneSquared) {
        aim = target;
        setHeadingFromAim();
    }
}

bool JoystickController::handleEvent(const InputEvent& event) {
    if (!ship) {
        return false;
    }
    if (event.isJoystickAxis()) {
        const auto& axis = static_cast<const JoystickAxisEvent&>(event);
        const float value = axis.normalisedValue();
        switch (axis.axis()) {
        case 0:
            stick.x = value;
            setDirectionFromStick();
            return true;
        case 1:
            stick.y = value;
            setDirectionFromStick();
            return true;
        case 2:
            target.x = value;
            setAimFromStick();
            return true;
        case 3:
            target.y = value;
            setAimFromStick();
            return true;
        default:
            break; // other axes are nobody's
        }
    }
    if (event.isJoystickButton()) {
        const auto& button = static_cast<const JoystickButtonEvent&>(event);
        if (button.button() == kNormalFireButton || button.button() == kBigFireButton) {
            ship->trigger = button.pressed();
            ship->bigShot = button.button() == kNormalFireButton ? kWeaponNormal : kWeaponBig;
            return true;
        }
    }
    return false;
}
