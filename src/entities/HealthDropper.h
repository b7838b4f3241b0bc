#pragma once
// HealthDropper: the death of an enemy. The ship leaves the registry and
// drops one health item (section "Health") where it died, lying still, with
// a console trace; then its death sound plays (both through the world's
// effects).

#include "entities/Ship.h"

class HealthDropper : public virtual Ship {
public:
    void onDeath() override;
};
