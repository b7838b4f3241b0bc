#include "world/JoystickController.h"

#include "app/JoystickEvents.h"
#include "app/SystemSettings.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kAimDeadZone = 0.3f; // the aim needs a clear direction

constexpr int kWeaponNormal = 0;
constexpr int kWeaponBig = 1;

} // namespace

void JoystickController::setDirectionFromStick() {
    const float squared = stick.x * stick.x + stick.y * stick.y;
    const float deadZone = systemSettings.joystick.deadZone;
    if (squared < deadZone * deadZone) {
        direction = Vector2();
        return;
    }
    const float length = std::sqrt(squared);
    // Scaling the stick by its own length squares the response: fine control
    // near the centre, full speed at the rim.
    direction = length <= 1.0f ? stick * length : stick / length;
}

void JoystickController::setAimFromStick() {
    const float deadZone = std::max(kAimDeadZone, systemSettings.joystick.deadZone);
    if (target.x * target.x + target.y * target.y >= deadZone * deadZone) {
        aim = target;
        setHeadingFromAim();
    }
}

bool JoystickController::handleEvent(const InputEvent& event) {
    if (!ship) {
        return false;
    }
    const JoystickLayout& layout = systemSettings.joystick;
    if (event.isJoystickAxis()) {
        const auto& axis = static_cast<const JoystickAxisEvent&>(event);
        const float value = axis.normalisedValue();
        const int index = axis.axis();
        const bool moves = index == layout.moveX || index == layout.moveY;
        const bool aims = index == layout.aimX || index == layout.aimY;
        // A hand-written file may give one axis to two actions: it does both.
        if (moves) {
            (index == layout.moveX ? stick.x : stick.y) = value;
            if (layout.moveX == layout.moveY) {
                stick.y = value;
            }
            setDirectionFromStick();
        }
        if (aims) {
            (index == layout.aimX ? target.x : target.y) = value;
            if (layout.aimX == layout.aimY) {
                target.y = value;
            }
            setAimFromStick();
        }
        if (moves || aims) {
            return true;
        }
        // other axes are nobody's
    }
    if (event.isJoystickButton()) {
        const auto& button = static_cast<const JoystickButtonEvent&>(event);
        if (button.button() == layout.fire || button.button() == layout.rockets) {
            ship->trigger = button.pressed();
            ship->bigShot = button.button() == layout.fire ? kWeaponNormal : kWeaponBig;
            return true;
        }
    }
    return false;
}
