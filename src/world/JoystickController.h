#pragma once
// JoystickController: steers the second player with a joystick.
//
// Axes 0 and 1 are the movement stick, with a dead zone of radius 0.1 and a
// quadratic response (half deflection gives a quarter of full speed); axes 2
// and 3 aim, and inside a radius of 0.3 the ship keeps its last heading.
// Button 5 fires the normal shot, button 7 the big shot (buttons count from
// 0). Every attached joystick steers alike. One process-wide instance,
// `joystickController`; the play state gives it the second ship.

#include "world/ShipController.h"

class JoystickController : public ShipController {
public:
    bool handleEvent(const InputEvent& event) override;

private:
    void setDirectionFromStick();
    void setAimFromStick();
};

extern JoystickController joystickController;
