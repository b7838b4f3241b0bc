#pragma once
// JoystickController: steers the second player with a joystick.
//
// The layout of systemSettings.joystick, read at every event, says which
// axes and buttons do what; the game's own, counted from 1 as pads are
// labelled, is axes 1 and 2 to move, 3 and 4 to aim, buttons 6 and 8 to fire
// the normal shot and the rockets. The movement stick has the layout's dead zone (0.1 of its travel
// by default) and a quadratic response (half deflection gives a quarter of
// full speed); inside a radius of 0.3 of the aiming stick, or of the dead
// zone where that is larger, the ship keeps its last heading. Every
// attached joystick steers alike. One process-wide instance,
// `joystickController`; the play state gives it the second ship.

#include "world/ShipController.h"

class JoystickController : public ShipController {
public:
    bool handleEvent(const InputEvent& event) override;
};

extern JoystickController joystickController;
