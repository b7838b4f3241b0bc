/*
 * Folds single-axis pad events into stick vectors that the caller keeps, then judges those
 * vectors: a capped, curved direction for movement and a yes or no for aiming. No state is held
 * here between calls.
 */
#include "world/PadSticks.h"

#include "app/JoystickEvents.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kAimDeadZone = 0.3f; // the aim needs a clear direction

} // namespace

PadAxisTaken takePadAxis(const JoystickAxisEvent& axis, const JoystickLayout& layout, Vector2& move,
                         Vector2& aim) {
    const float value = axis.normalisedValue();
    const int index = axis.axis();
    PadAxisTaken taken;
    taken.moves = index == layout.moveX || index == layout.moveY;
    taken.aims = index == layout.aimX || index == layout.aimY;
    if (taken.moves) {
        (index == layout.moveX ? move.x : move.y) = value;
        // One axis bound to both x and y has set only x above, so y is filled here.
        if (layout.moveX == layout.moveY) {
            move.y = value;
        }
    }
    if (taken.aims) {
        (index == layout.aimX ? aim.x : aim.y) = value;
        if (layout.aimX == layout.aimY) {
            aim.y = value;
        }
    }
    return taken;
}

Vector2 padDirection(const Vector2& move, float deadZone) {
    const float squared = move.x * move.x + move.y * move.y;
    if (squared < deadZone * deadZone) {
        return Vector2();
    }
    // A corner push of (1, 1) has length about 1.41 and is divided back to 1; a centred stick is
    // multiplied, never divided by zero.
    const float length = std::sqrt(squared);
    // Scaling the stick by its own length squares the response: fine control
    // near the centre, full speed at the rim.
    return length <= 1.0f ? move * length : move / length;
}

bool padAimsClearly(const Vector2& aim, float deadZone) {
    const float radius = std::max(kAimDeadZone, deadZone);
    return aim.x * aim.x + aim.y * aim.y >= radius * radius;
}
