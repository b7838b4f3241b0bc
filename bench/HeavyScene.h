#pragma once
// The benchmarks' heavy scene: the play state kept at 100 live enemies, 200
// shots in flight and 20 explosions, topped up before every frame.

#include "entities/EnemyShip.h"
#include "entities/ParticleEmitter.h"
#include "entities/Projectile.h"
#include "entities/RandomBetween.h"
#include "world/EnemyWaves.h"
#include "world/EntityRegistry.h"
#include "world/GameWorld.h"

#include <cmath>

namespace heavy_scene {

constexpr int kEnemies = 100;
constexpr int kShots = 200;
constexpr int kExplosions = 20;
constexpr float kShotSpeed = 4.0f; // world units per second

inline int count(bool (*kind)(Entity&)) {
    int n = 0;
    for (const auto& entry : entityRegistry) {
        n += kind(*entry.second);
    }
    return n;
}

inline bool isEnemy(Entity& e) {
    return dynamic_cast<EnemyShip*>(&e) != nullptr;
}
inline bool isEffect(Entity& e) {
    return dynamic_cast<ParticleEmitter*>(&e) != nullptr;
}
inline bool isShot(Entity& e) {
    return dynamic_cast<Projectile*>(&e) != nullptr;
}

// Keeps the scene at 100 enemies, 200 shots and 20 explosions: enemies that
// die, shots that end and explosions that fade are replaced before the next
// frame. Half the shots are the player's, half the enemies', flying every way.
inline void topUpScene() {
    for (int n = count(isEnemy); n < kEnemies; ++n) {
        spawnEnemy();
    }
    for (int n = count(isShot); n < kShots; ++n) {
        Ref<Projectile> shot(new Projectile);
        shot->enterWorld(gameWorld);
        shot->configure(n % 2 == 0 ? "Normal Shot" : "Enemy Normal Shot");
        const auto angle = static_cast<float>(randomBetween(0.0, 6.2831853));
        const Vector3 at(static_cast<float>(randomBetween(0.5, 9.0)),
                         static_cast<float>(randomBetween(0.5, 7.0)), angle);
        shot->place(at, Vector3(-std::sin(angle) * kShotSpeed, std::cos(angle) * kShotSpeed, 0.0f));
        entityRegistry.add(shot);
    }
    for (int n = count(isEffect); n < 2 * kExplosions; n += 2) {
        const Vector3 at(static_cast<float>(randomBetween(0.5, 9.0)),
                         static_cast<float>(randomBetween(0.5, 7.0)), 0.0f);
        spawnEffect(gameWorld, "Ship Explode", at, Vector3());
        spawnEffect(gameWorld, "Shockwave", at, Vector3());
    }
    entityRegistry.flush();
}

} // namespace heavy_scene
