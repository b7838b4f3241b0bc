// The whole game, played from a script, computes the same bits every time:
// the default content, a seeded generator, the scripted pilot with both
// weapons, a second player joining on the joystick and leaving again, and
// slow-motion steps, for a few thousand steps. The digest at the end is the
// game's own digest of everything a saved world holds (stateDigest): every
// entity's body with its impulses, hit points, weapon, timers, flags and
// team, the registry's queues, the waves, the shake, the controllers, the
// next entity id and the generator.
//
// With CORVANTIS_DIGEST_FILE set, the digest is also written there:
// tests/e2e/determinism.sh compares the digests of separate runs, among them
// runs under other processor features (glibc picks its libm code paths by
// them).

#include "Pilot.h"
#include "PlaySupport.h"
#include "entities/ParticleEmitter.h"
#include "entities/Projectile.h"
#include "world/EntityRegistry.h"
#include "world/GameWorld.h"
#include "world/PlayState.h"
#include "world/WorldDigest.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

constexpr int kSteps = 4000;
constexpr int kBigShotsEvery = 500; // steps; the big shot is held for a fifth of it
constexpr int kPlayer2Joins = 900;
constexpr int kPlayer2Leaves = 2600;
constexpr int kSlowFrom = 1800; // slow-motion steps: a quarter of the length
constexpr int kSlowUntil = 2200;
constexpr float kSlowScale = 0.25f;
constexpr int kJoystickFireButton = 5;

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

    const std::uint64_t digest = stateDigest(gameWorld);
    std::printf("determinism digest: %016" PRIx64 " (%d kills, %d deaths, %zu entities)\n", digest,
                figures.kills, figures.deaths, entityRegistry.size());
    if (const char* path = std::getenv("CORVANTIS_DIGEST_FILE")) {
        std::ofstream(path) << std::hex << digest << '\n';
    }
}

} // namespace
