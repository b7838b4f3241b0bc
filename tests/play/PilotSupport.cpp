/*
 * Steers a ship by adding pushes and pulls into one direction, and keeps score by comparing the
 * entity registry from one call to the next. The steering is worked out afresh each step and left
 * in the global keyboardMouseController and the ship's trigger, for the world update that follows.
 * The scoring carries ids and item references over between calls, so it belongs after each update.
 */
#include "Pilot.h"
#include "entities/BlackHole.h"
#include "entities/EnemyShip.h"
#include "entities/HealthItem.h"
#include "world/EntityRegistry.h"
#include "world/KeyboardMouseController.h"

#include <algorithm>
#include <cmath>

namespace {

// How the pilot flies.
constexpr float kHoleWary = 2.6f;      // keeps this far from the black hole
constexpr float kEnemyWary = 1.8f;     // backs off from enemies this close
constexpr float kWallWary = 0.8f;      // turns back this far from a wall
constexpr float kHealWhenBelow = 0.8f; // fraction of full hit points

Vector2 positionOf(Entity& entity) {
    return entity.body()->position;
}

float length(Vector2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// A push away from `from` that grows as the distance falls below `wary`.
Vector2 repel(Vector2 at, Vector2 from, float wary) {
    const Vector2 away = at - from;
    const float d = length(away);
    // Too close there is no usable direction, and dividing by d would blow up.
    if (d >= wary || d < 1e-4f) {
        return {};
    }
    // With wary 1.8 and d 0.9 the push is 0.9 / 1.8 * 3 = 1.5; it nears 3 as d shrinks.
    return away / d * ((wary - d) / wary) * 3.0f;
}

} // namespace

void Pilot::fly(PlayerShip& ship) {
    const Vector2 at = positionOf(ship);
    Vector2 steer;
    Entity* nearestEnemy = nullptr;
    float enemyDistance = 1e9f;
    Entity* nearestHealth = nullptr;
    float healthDistance = 1e9f;
    for (const auto& entry : entityRegistry) {
        Entity& entity = *entry.second;
        if (dynamic_cast<EnemyShip*>(&entity)) {
            const float d = length(positionOf(entity) - at);
            if (d < enemyDistance) {
                enemyDistance = d;
                nearestEnemy = &entity;
            }
            steer += repel(at, positionOf(entity), kEnemyWary);
        } else if (dynamic_cast<HealthItem*>(&entity)) {
            const Vector2 item = positionOf(entity);
            // Items next to the black hole are not worth the trip.
            if (length(item - Vector2(blackHole.x(), blackHole.y())) < kHoleWary) {
                continue;
            }
            const float d = length(item - at);
            if (d < healthDistance) {
                healthDistance = d;
                nearestHealth = &entity;
            }
        }
    }
    steer += repel(at, Vector2(blackHole.x(), blackHole.y()), kHoleWary) * 2.0f;
    // Each wall point shares the ship's other coordinate, so the push is square to the wall. This
    // one starts below x = -0.5 + 0.8 = 0.3.
    steer += repel(at, Vector2(-0.5f, at.y), kWallWary);
    steer += repel(at, Vector2(9.7f, at.y), kWallWary);
    steer += repel(at, Vector2(at.x, -0.5f), kWallWary);
    steer += repel(at, Vector2(at.x, 7.5f), kWallWary);
    // With a cap of 101, hurt means below 100 * 0.8 = 80.
    const bool hurt = ship.hitPoints < (ship.hitPointCap - 1.0f) * kHealWhenBelow;
    if (nearestHealth && hurt) {
        const Vector2 toward = positionOf(*nearestHealth) - at;
        // A pull of length 1, which a near hazard outweighs; the 0.1 floor prevents a division by
        // zero on top of the item.
        steer += toward / std::max(length(toward), 0.1f);
    }
    const float s = length(steer);
    // Only longer sums are cut to length 1, so a faint push stays a gentle move.
    keyboardMouseController.direction = s > 1.0f ? steer / s : steer;
    if (nearestEnemy) {
        keyboardMouseController.target = positionOf(*nearestEnemy);
        ship.trigger = true;
        ship.bigShot = 0;
    } else {
        ship.trigger = false;
    }
}

void Pilot::account() {
    std::set<EntityId> enemiesNow;
    for (const auto& entry : entityRegistry) {
        if (dynamic_cast<EnemyShip*>(entry.second.get())) {
            enemiesNow.insert(entry.first);
        } else if (auto* item = dynamic_cast<HealthItem*>(entry.second.get())) {
            // The reference keeps the item readable after the registry drops it, for the ttl check
            // below.
            items_.emplace(entry.first, Ref<HealthItem>(item));
        }
    }
    // On the first call enemies_ is empty, so nothing counts as a kill.
    for (EntityId id : enemies_) {
        figures_.kills += enemiesNow.count(id) == 0;
    }
    enemies_ = enemiesNow;
    for (auto it = items_.begin(); it != items_.end();) {
        if (entityRegistry.find(it->first)) {
            ++it;
            continue;
        }
        figures_.pickups += it->second->ttl > 0.0f;
        it = items_.erase(it);
    }
}

Ref<PlayerShip> respawnPlayer() {
    Ref<PlayerShip> ship(new PlayerShip);
    ship->configure("Player1");
    ship->place(Vector3(3.0f, 3.0f, 0.0f), Vector3(0.0f, 0.0f, 3.0f));
    entityRegistry.add(ship);
    // playUntilBattle starts from this ship, so its next call finds the respawned one.
    keyboardMouseController.ship = ship;
    targetShip = ship;
    return ship;
}
