#pragma once
// TargetAimer: the aiming part of an enemy. Turns the turret at once toward
// targetShip's body, wherever that ship is (or where it died).

#include "entities/Ship.h"

class TargetAimer : public virtual Ship {
public:
    void aim(float dt) override;
};
