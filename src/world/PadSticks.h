#pragma once
// The pad's two sticks as a ship reads them, shared by the second player's
// controller and by a network joiner's pad, so that a pad steers alike in
// either game.
//
// The layout of systemSettings.joystick says which axes move and which aim.
// The movement stick has the layout's dead zone and a quadratic response
// (half deflection gives a quarter of full speed); the aiming stick turns the
// ship only outside a radius of 0.3 of its travel, or of the dead zone where
// that is larger.

#include "app/SystemSettings.h"
#include "kit/Vector2.h"

class JoystickAxisEvent;

// Which of the two sticks an axis moved (both, where a hand-written file
// gives one axis to two actions).
struct PadAxisTaken {
    bool moves = false;
    bool aims = false;
};

// Sets the axis's side of `move` or `aim` (or both) to its position.
PadAxisTaken takePadAxis(const JoystickAxisEvent& axis, const JoystickLayout& layout, Vector2& move,
                         Vector2& aim);
// The movement direction, length at most 1, for the movement stick.
Vector2 padDirection(const Vector2& move, float deadZone);
// Whether the aiming stick points clearly enough to turn the ship.
bool padAimsClearly(const Vector2& aim, float deadZone);
