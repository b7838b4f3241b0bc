#pragma once
// ShipController: turns input events into a player ship's motion, aim and
// fire.
//
// Events set the raw inputs (`stick`, `target`) and from them the movement
// `direction` (length at most 1) and the `aim` vector; every fixed step
// `update` pushes the ship's body toward speed x direction with a force
// proportional to the velocity error, and gives the ship `heading` as its
// aim angle. The inputs are never reset: they carry over when the controller
// gets another ship and while the menu is shown. Without a ship a controller
// consumes no event and pushes nothing.
//
// Units: world units, seconds, radians; the direction of an angle a is
// (-sin a, cos a).

#include "entities/PlayerShip.h"
#include "kit/Ref.h"
#include "kit/Vector2.h"

class InputEvent;

class ShipController {
public:
    ShipController() = default;
    ShipController(const ShipController&) = delete;
    ShipController& operator=(const ShipController&) = delete;
    virtual ~ShipController() = default;

    // True when the event was the controller's: nothing else may act on it.
    virtual bool handleEvent(const InputEvent& event) = 0;
    // Runs first in every update; the base keeps the aim as the events left it.
    virtual void updateAim(float dt);

    // One fixed step: aim, then push the body and set the ship's aim angle.
    void update(float dt);

    Ref<PlayerShip> ship;
    Vector2 aim;          // aiming vector, world units
    Vector2 direction;    // movement direction, length at most 1
    Vector2 stick;        // raw movement input
    Vector2 target;       // raw aiming input
    float heading = 0.0f; // radians: the ship's aim angle
    float speed = 6.0f;   // world units per second at full deflection
    float gain = 3.0f;    // force per unit of velocity error

protected:
    // Turns the heading toward `aim` unless the aim is too short to tell a
    // direction (the ship keeps its heading then).
    void setHeadingFromAim();
};
