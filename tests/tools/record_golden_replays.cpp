// Records the golden replays of tests/replays/ again: three scripted games
// of the default content, played through the play state exactly as the game
// plays a frame, recorded by the game's own recorder. A change in how the
// game plays makes the old recordings fail; when the change is intended,
// `scripts/record-golden-replays` runs this and the new files are committed.
//
//   record_golden_replays RUN_DIR OUT_DIR
//
// Each game must show what it is there for (kills, pickups, a death, the
// second player), or nothing is written and the exit code is 1.

#include "Pilot.h"
#include "entities/ParticleEmitter.h"
#include "kit/DeterministicMath.h"
#include "kit/Random.h"
#include "support/GameContent.h"
#include "world/EnemyWaves.h"
#include "world/EntityRegistry.h"
#include "world/JoystickController.h"
#include "world/KeyboardMouseController.h"
#include "world/PlayState.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kFramesPerSecond = 60;

// The clock's slow motion as the frame clock makes it: the scale falls by a
// tenth a frame while the key is held and rises by a fifth after, within
// [0.2, 1].
struct SlowMotion {
    float scale = 1.0f;
    float stepSeconds(bool held) {
        scale = held ? std::max(scale * 0.9f, 0.2f) : std::min(scale * 1.2f, 1.0f);
        return kStep * scale;
    }
};

// Frames as a real display hands them out: mostly one step, now and then
// none (drawn between two steps) or two (a late frame), one step a frame on
// the whole, so that a script's seconds are the game's.
std::uint32_t stepsOfFrame(int frame) {
    return frame % 7 == 3 ? 0u : frame % 7 == 5 ? 2u : 1u;
}

struct Seen {
    PilotFigures figures;
    int player2Frames = 0;
    int slowFrames = 0;
    int bigShotFrames = 0;
    bool died = false;
};

// The second player's stick, moved by the frame number alone: sweeping round,
// the fire button held half the time, the big shot a quarter.
void steerPlayer2(int frame) {
    if (!joystickController.ship || frame % 20 != 0) {
        return;
    }
    const float phase = static_cast<float>(frame % 360) / 360.0f;
    joystickController.direction = Vector2(phase * 2.0f - 1.0f, phase < 0.5f ? 0.5f : -0.5f);
    joystickController.target = Vector2(1.0f - phase * 2.0f, 0.8f);
    joystickController.heading =
        deterministic::atan2(-joystickController.target.x, joystickController.target.y);
    joystickController.ship->trigger = phase < 0.5f;
    joystickController.ship->bigShot = phase < 0.25f ? 1 : 0;
}

struct Script {
    const char* name;
    std::uint32_t seed;
    int seconds;
    // Called before every frame with the frame number; returns whether the
    // slow-motion key is held.
    std::function<bool(int frame, Pilot& pilot, Seen& seen)> act;
    // What the game must have shown.
    std::function<bool(const Seen& seen)> covered;
};

bool flyPlayer1(Pilot& pilot, Seen& seen) {
    const Ref<PlayerShip>& ship = playState.player1();
    if (!ship || ship->destroyed) {
        seen.died = seen.died || (ship && ship->destroyed);
        keyboardMouseController.direction = Vector2();
        return false;
    }
    pilot.fly(*ship);
    return true;
}

const Script kScripts[] = {
    {"duel", 11, 100,
     [](int frame, Pilot& pilot, Seen& seen) {
         const int second = frame / kFramesPerSecond;
         if (frame == 0 || frame == 40 * kFramesPerSecond || frame == 43 * kFramesPerSecond) {
             playState.toggleMenu(); // play starts; a pause of three seconds later on
         }
         if (flyPlayer1(pilot, seen) && second % 15 >= 11) {
             playState.player1()->bigShot = 1; // the big shot four seconds in fifteen
             ++seen.bigShotFrames;
         }
         const bool slow = second >= 25 && second < 30;
         seen.slowFrames += slow;
         return slow;
     },
     [](const Seen& seen) {
         return seen.figures.kills > 0 && seen.bigShotFrames > 0 && seen.slowFrames > 0;
     }},
    {"two_players", 23, 90,
     [](int frame, Pilot& pilot, Seen& seen) {
         if (frame == 0) {
             playState.toggleMenu();
         }
         if (frame == 8 * kFramesPerSecond || frame == 70 * kFramesPerSecond) {
             playState.togglePlayer2(); // joins, and leaves again
         }
         if (frame == 30 * kFramesPerSecond) {
             playState.togglePlayer2(); // leaves and joins back within one frame
             playState.togglePlayer2();
         }
         flyPlayer1(pilot, seen);
         steerPlayer2(frame);
         seen.player2Frames += playState.player2() != nullptr;
         return false;
     },
     [](const Seen& seen) { return seen.player2Frames > 0 && seen.figures.kills > 0; }},
    {"last_stand", 37, 180,
     [](int frame, Pilot& pilot, Seen& seen) {
         if (frame == 0) {
             playState.toggleMenu();
         }
         // Fights for a minute, then stops dodging and fires the big shot
         // only: the raiders wear the ship down.
         if (frame < 60 * kFramesPerSecond) {
             flyPlayer1(pilot, seen);
         } else if (flyPlayer1(pilot, seen)) {
             keyboardMouseController.direction = Vector2();
             playState.player1()->bigShot = 1;
         }
         return false;
     },
     [](const Seen& seen) { return seen.died && seen.figures.pickups > 0; }},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s RUN_DIR OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string runDir = argv[1];
    const std::string outDir = argv[2];
    readContentUnseen(runDir);

    const std::string scratch = outDir + "/.recording";
    std::filesystem::create_directories(scratch);
    playState.recorder().setEnabled(true);
    playState.recorder().setFolder(scratch);
    int failures = 0;
    bool first = true;
    for (const Script& script : kScripts) {
        Seen seen;
        Pilot pilot(seen.figures);
        if (first) {
            Random::seed(script.seed);
            playState.enter();
        } else {
            // A restarted game must record as well as a first one.
            Random::seed(script.seed);
            playState.restart();
        }
        first = false;
        SlowMotion slow;
        const int frames = script.seconds * kFramesPerSecond;
        for (int frame = 0; frame < frames; ++frame) {
            const bool held = script.act(frame, pilot, seen);
            if (held != keyboardMouseController.slowMotionHeld()) {
                keyboardMouseController.holdSlowMotion(held);
            }
            playState.playFrame(stepsOfFrame(frame), slow.stepSeconds(held));
            // The frame's drawing: particles fade, and the registry takes in
            // what the steps queued, as rendering does.
            if (!playState.menuShown()) {
                entityRegistry.animateAll(static_cast<float>(stepsOfFrame(frame)) * kStep);
            }
            entityRegistry.flush();
            pilot.account();
        }
        const std::string written = playState.recorder().finish();
        std::printf("%s: %d kills, %d pickups, %s, second player %d frames, %d slow frames, "
                    "%d big-shot frames, %d enemies spawned\n",
                    script.name, seen.figures.kills, seen.figures.pickups,
                    seen.died ? "the first player died" : "no death", seen.player2Frames,
                    seen.slowFrames, seen.bigShotFrames, spawnCount());
        if (!script.covered(seen) || written.empty()) {
            std::fprintf(stderr, "%s: the game did not show what it is for; not written\n",
                         script.name);
            ++failures;
            continue;
        }
        std::filesystem::rename(written, outDir + "/" + script.name + ".cvreplay");
    }
    playState.leave();
    entityRegistry.clear();
    std::filesystem::remove_all(scratch);
    return failures == 0 ? 0 : 1;
}
