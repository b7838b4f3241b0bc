/*
 * Answers what an entity is by its run-time type, so callers need only an Entity pointer or
 * reference; a null pointer yields no tally.
 */
#include "entities/RunTally.h"

#include "entities/EnemyShip.h"
#include "entities/PlayerShip.h"

RunTally* runTallyOf(Entity* entity) {
    auto* ship = dynamic_cast<PlayerShip*>(entity);
    return ship ? &ship->tally : nullptr;
}

bool isRaider(const Entity& entity) {
    return dynamic_cast<const EnemyShip*>(&entity) != nullptr;
}

bool isStandingRaider(const Entity& entity) {
    const auto* enemy = dynamic_cast<const EnemyShip*>(&entity);
    return enemy && enemy->hitPoints > 0.0f;
}
