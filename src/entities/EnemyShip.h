#pragma once
// EnemyShip: one Ship assembled from three parts that each override one of
// the ship's slots: aim from TargetAimer, shoot from RandomGunner, onDeath
// from HealthDropper. Everything else is Ship's. The wave spawner creates,
// configures ("Enemy" to "Enemy4") and places them.

#include "entities/HealthDropper.h"
#include "entities/RandomGunner.h"
#include "entities/TargetAimer.h"

class EnemyShip : public TargetAimer, public RandomGunner, public HealthDropper {
public:
    EntityKind kind() const override { return EntityKind::EnemyShip; }
};
