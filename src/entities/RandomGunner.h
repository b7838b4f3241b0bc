#pragma once
// RandomGunner: the firing part of an enemy. Every step it pulls the trigger
// with odds of one in ten, choosing the normal or the big enemy shot at even
// odds, and then handles the weapon as a player's ship does.

#include "entities/Ship.h"

class RandomGunner : public virtual Ship {
public:
    void shoot(float dt) override;
};
