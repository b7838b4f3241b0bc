/*
 * Turns pad events into a controller's direction, aim and heading and its ship's trigger and
 * weapon. Without a ship every event is refused and nothing changes; otherwise true means the
 * event was used.
 */
#include "world/JoystickController.h"

#include "app/JoystickEvents.h"
#include "app/SystemSettings.h"
#include "world/PadSticks.h"

namespace {

constexpr int kWeaponNormal = 0;
constexpr int kWeaponBig = 1;

} // namespace

bool JoystickController::handleEvent(const InputEvent& event) {
    if (!ship) {
        return false;
    }
    const JoystickLayout& layout = systemSettings.joystick;
    if (event.isJoystickAxis()) {
        const PadAxisTaken taken =
            takePadAxis(static_cast<const JoystickAxisEvent&>(event), layout, stick, target);
        if (taken.moves) {
            direction = padDirection(stick, layout.deadZone);
        }
        // A target that fails this test leaves aim and heading as they were, yet the event still
        // counts as used.
        if (taken.aims && padAimsClearly(target, layout.deadZone)) {
            aim = target;
            setHeadingFromAim();
        }
        if (taken.moves || taken.aims) {
            return true;
        }
        // other axes are nobody's
    }
    if (event.isJoystickButton()) {
        const auto& button = static_cast<const JoystickButtonEvent&>(event);
        if (button.button() == layout.fire || button.button() == layout.rockets) {
            ship->trigger = button.pressed();
            // Set on release as well as on press; if both bindings name one button, the normal
            // weapon wins.
            ship->bigShot = button.button() == layout.fire ? kWeaponNormal : kWeaponBig;
            return true;
        }
    }
    return false;
}
