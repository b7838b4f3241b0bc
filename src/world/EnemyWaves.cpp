#include "world/EnemyWaves.h"

#include "display/HudObjects.h"
#include "entities/BlackHole.h"
#include "entities/EnemyShip.h"
#include "entities/RandomBetween.h"
#include "resources/TextureLookup.h"
#include "world/EntityRegistry.h"

namespace {

constexpr int kSpawnLimit = 100;
constexpr float kFirstInterval = 4.0f;      // seconds
constexpr float kDifficultyPeriod = 20.0f;  // seconds of play per shrink
constexpr float kIntervalStep = 0.5f;       // seconds taken off each time
constexpr float kShrinkWhileAtLeast = 1.0f; // so the shortest interval is 0.5 s

// How far from the black hole's centre an enemy may appear, and how fast it
// may drift and turn when it does.
constexpr double kSpawnReach = 1.0; // world units, in x and in y
constexpr double kMaxSpin = 3.0;    // radians per second
constexpr double kMaxDrift = 1.0;   // world units per second, per axis
constexpr double kMaxAngle = 1.0;   // radians
constexpr double kKinds = 4.0;

const char* const kEnemySections[] = {"Enemy", "Enemy2", "Enemy3", "Enemy4"};

WaveState waves;

// The kind from a draw in [0, 4]: each unit interval is one kind, the lower
// end belonging to the kind below (only 0 itself to the first).
const char* enemySection(float k) {
    if (k <= 1.0f) {
        return kEnemySections[0];
    }
    if (k <= 2.0f) {
        return kEnemySections[1];
    }
    if (k <= 3.0f) {
        return kEnemySections[2];
    }
    return kEnemySections[3];
}

} // namespace

void advanceWaves(float dt) {
    waves.spawnTimer += dt;
    waves.difficultyTimer += dt;
    if (waves.spawnTimer >= waves.spawnInterval) {
        if (waves.spawnCount >= kSpawnLimit) {
            // The timer is not reset: the picture is set again every step.
            showWinPicture();
        } else {
            spawnEnemy();
            ++waves.spawnCount;
            waves.spawnTimer = 0.0f; // the rest of the step is dropped
        }
    }
    if (waves.difficultyTimer >= kDifficultyPeriod && waves.spawnInterval >= kShrinkWhileAtLeast) {
        waves.difficultyTimer = 0.0f;
        waves.spawnInterval -= kIntervalStep;
    }
}

void resetWaves() {
    waves.spawnCount = 0;
    waves.spawnInterval = kFirstInterval;
}

void resetWaveTimers() {
    waves.spawnTimer = 0.0f;
    waves.difficultyTimer = 0.0f;
}

void spawnEnemy() {
    Ref<EnemyShip> enemy(new EnemyShip);
    // One statement per draw: the order of the draws is part of the game.
    const auto k = static_cast<float>(randomBetween(0.0, kKinds));
    enemy->configure(enemySection(k));
    const auto angle = static_cast<float>(randomBetween(0.0, kMaxAngle));
    const auto y = static_cast<float>(blackHole.y() + randomBetween(-kSpawnReach, kSpawnReach));
    const auto x = static_cast<float>(blackHole.x() + randomBetween(-kSpawnReach, kSpawnReach));
    const auto spin = static_cast<float>(randomBetween(-kMaxSpin, kMaxSpin));
    const auto vy = static_cast<float>(randomBetween(-kMaxDrift, kMaxDrift));
    const auto vx = static_cast<float>(randomBetween(-kMaxDrift, kMaxDrift));
    enemy->place(Vector3(x, y, angle), Vector3(vx, vy, spin));
    entityRegistry.add(enemy);
}

void showWinPicture() {
    winPicture.setOrigin(0.0f, 0.0f);
    winPicture.setSize(800.0f, 600.0f);
    winPicture.setTexture(getTexture("Win", "frame1"));
    winPicture.setPose(0.0f, 0.0f, 0.0f);
}

bool wavesOver() {
    return waves.spawnCount >= kSpawnLimit && waves.spawnTimer >= waves.spawnInterval;
}

WaveState& waveState() {
    return waves;
}

int spawnCount() {
    return waves.spawnCount;
}
float spawnInterval() {
    return waves.spawnInterval;
}
float spawnTimer() {
    return waves.spawnTimer;
}
float difficultyTimer() {
    return waves.difficultyTimer;
}
