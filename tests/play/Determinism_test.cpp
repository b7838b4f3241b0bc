// The whole game, played from a script, computes the same bits every time:
// the default content, a seeded generator, the scripted pilot with both
// weapons, a second player joining on the joystick and leaving again, and
// slow-motion steps, for a few thousand steps. The world's digest at the end
// covers every entity's body, hit points, timers and team, the particles,
// the waves, the shake and the generator.
//
// With CORVANTIS_DIGEST_FILE set, the digest is also written there:
// tests/e2e/determinism.sh compares the digests of separate runs, among them
// runs under other processor features (glibc picks its libm code paths by
// them).

#include "Pilot.h"
#include "PlaySupport.h"
#include "entities/Item.h"
#include "entities/ParticleEmitter.h"
#include "entities/Projectile.h"
#include "kit/Digest.h"
#include "kit/Random.h"
#include "physics/RigidBody.h"
#include "world/CameraShake.h"
#include "world/EnemyWaves.h"
#include "world/EntityRegistry.h"
#include "world/PlayState.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

constexpr int kSteps = 4000;
constexpr int kBigShotsEvery = 500; // steps; the big shot is held for a fifth of it
constexpr int kPlayer2Joins = 900;
constexpr int kPlayer2Leaves = 2600;
constexpr int kSlowFrom = 1800; // slow-motion steps: a quarter of the length
constexpr int kSlowUntil = 2200;
constexpr float kSlowScale = 0.25f;
constexpr int kJoystickFireButton = 5;

void addBody(Digest& digest, const RigidBody& body) {
    digest.addFloat(body.position.x);
    digest.addFloat(body.position.y);
    digest.addFloat(body.angle);
    digest.addFloat(body.velocity.x);
    digest.addFloat(body.velocity.y);
    digest.addFloat(body.angularVelocity);
}

// Entities by id, whatever order the registry's table holds them in.
std::uint64_t worldDigest() {
    Digest digest;
    digest.addU32(Random::state());
    digest.addI32(spawnCount());
    digest.addFloat(spawnInterval());
    digest.addFloat(spawnTimer());
    digest.addFloat(difficultyTimer());
    digest.addFloat(shakeAmount());
    digest.addFloat(shakeOffset().x);
    digest.addFloat(shakeOffset().y);
    std::vector<Entity*> entities;
    for (const auto& entry : entityRegistry) {
        entities.push_back(entry.second.get());
    }
    std::sort(entities.begin(), entities.end(),
              [](const Entity* a, const Entity* b) { return a->id < b->id; });
    for (Entity* entity : entities) {
        digest.addI32(entity->id);
        digest.addI32(entity->team());
        if (RigidBody* body = entity->body()) {
            addBody(digest, *body);
        }
        if (auto* ship = dynamic_cast<Ship*>(entity)) {
            digest.addFloat(ship->hitPoints);
            digest.addFloat(ship->cooldown);
            digest.addFloat(ship->aimAngle);
        } else if (auto* shot = dynamic_cast<Projectile*>(entity)) {
            digest.addFloat(shot->ttl);
        } else if (auto* item = dynamic_cast<Item*>(entity)) {
            digest.addFloat(item->ttl);
        } else if (auto* emitter = dynamic_cast<ParticleEmitter*>(entity)) {
            for (const Particle& particle : emitter->particles) {
                addBody(digest, particle.body);
                digest.addFloat(particle.life);
            }
        }
    }
    return digest.value();
}

// The second player's joystick, moved every 30 steps by the step number
// alone: both sticks sweep round, the fire button held half the time.
void steerPlayer2(int step) {
    if (step % 30 != 0) {
        return;
    }
    const float phase = static_cast<float>(step % 240) / 240.0f;
    const float axes[4] = {phase * 2.0f - 1.0f, phase < 0.5f ? 0.6f : -0.6f, 1.0f - phase * 2.0f,
                           0.8f};
    for (int axis = 0; axis < 4; ++axis) {
        JoystickAxisEvent event;
        playState.handleEvent(axisEvent(event, axis, axes[axis]));
    }
    JoystickButtonEvent fire;
    playState.handleEvent(joyButtonEvent(fire, phase < 0.5f, kJoystickFireButton));
}

// What the scripted game went through, so that the digest is known to cover
// the paths it is meant to: rockets, particle bursts, the second player.
struct Seen {
    int rockets = 0;
    int bursts = 0;
    int player2Steps = 0;
};

void look(Seen& seen) {
    for (const auto& entry : entityRegistry) {
        if (auto* shot = dynamic_cast<Projectile*>(entry.second.get())) {
            seen.rockets += shot->rocket == 1;
        } else if (dynamic_cast<ParticleEmitter*>(entry.second.get())) {
            ++seen.bursts;
        }
    }
    seen.player2Steps += playState.player2() != nullptr;
}

class Determinism : public PlayTest {};

// One game per process: a second game in the same process starts from other
// entity ids and from the attractor's centre where the first game left it,
// so only the first game of a process is comparable with another process's.
TEST_F(Determinism, AScriptedGameCoversTheSimulationAndGivesItsDigest) {
    constexpr std::uint32_t kSeed = 2024;
    enterWithSeed(kSeed);
    startPlay();
    PilotFigures figures;
    Pilot pilot(figures);
    Seen seen;
    Ref<PlayerShip> ship = playState.player1();
    for (int step = 0; step < kSteps; ++step) {
        if (!entityRegistry.find(ship->id)) {
            ++figures.deaths;
            ship = respawnPlayer();
        }
        if (step == kPlayer2Joins || step == kPlayer2Leaves) {
            playState.togglePlayer2();
        }
        pilot.fly(*ship);
        ship->bigShot = step % kBigShotsEvery < kBigShotsEvery / 5 ? 1 : 0;
        steerPlayer2(step);
        const bool slow = step >= kSlowFrom && step < kSlowUntil;
        playState.update(slow ? kStep * kSlowScale : kStep);
        pilot.account();
        look(seen);
    }
    EXPECT_GT(figures.kills, 0);
    EXPECT_GT(seen.rockets, 0);
    EXPECT_GT(seen.bursts, 0);
    EXPECT_EQ(seen.player2Steps, kPlayer2Leaves - kPlayer2Joins);

    const std::uint64_t digest = worldDigest();
    std::printf("determinism digest: %016" PRIx64 " (%d kills, %d deaths, %zu entities)\n", digest,
                figures.kills, figures.deaths, entityRegistry.size());
    if (const char* path = std::getenv("CORVANTIS_DIGEST_FILE")) {
        std::ofstream(path) << std::hex << digest << '\n';
    }
}

} // namespace
