// What a rollback costs: saving the world of the heavy scene (100 live
// enemies, 200 shots in flight, 20 explosions: 343 entities), running 10
// steps, and restoring it, which makes again every entity the steps
// removed and lets go of every one they made; and saving and restoring
// alone. Runs without a window: the default content's settings, no texture
// loaded, silent, as a replay is checked. The counters give the snapshot's
// size and the registry's entities.
//
// The Muted runs silence the console: items and dying enemies print trace
// lines from inside the step, each flushed at once, and those writes take
// about half of a step of this scene. A rolled-back step is not to print
// them again, so the muted figure is what a rollback will cost once the
// step's effects leave it through their own channel.

#include "../tests/support/GameContent.h"
#include "HeavyScene.h"
#include "kit/Console.h"
#include "kit/Random.h"
#include "world/EntityRegistry.h"
#include "world/GameWorld.h"
#include "world/PlayState.h"
#include "world/WorldSnapshot.h"

#include <benchmark/benchmark.h>
#include <optional>

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kRolledBackSteps = 10;

// The heavy scene in play: the first player, the arena, the black hole and
// the 340 the scene adds.
void heavyScene() {
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        readContentUnseen(CORVANTIS_RUN_DIR);
    }
    playState.leave();
    entityRegistry.clear();
    Random::seed(1);
    playState.enter();
    playState.toggleMenu();
    heavy_scene::topUpScene();
}

void report(benchmark::State& state, const WorldSnapshot& snapshot) {
    state.counters["snapshot_bytes"] = static_cast<double>(snapshot.bytes.size());
    state.counters["entities"] = static_cast<double>(entityRegistry.size());
}

void BM_SaveStepsRestore(benchmark::State& state) {
    heavyScene();
    std::optional<ConsoleMute> mute;
    if (state.range(0) != 0) {
        mute.emplace();
    }
    WorldSnapshot snapshot;
    for (auto _ : state) {
        gameWorld.save(snapshot);
        for (int i = 0; i < kRolledBackSteps; ++i) {
            playState.update(kStep);
        }
        gameWorld.restore(snapshot);
    }
    report(state, snapshot);
}
BENCHMARK(BM_SaveStepsRestore)->ArgName("muted")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Save(benchmark::State& state) {
    heavyScene();
    WorldSnapshot snapshot;
    for (auto _ : state) {
        gameWorld.save(snapshot);
        benchmark::DoNotOptimize(snapshot.bytes.data());
    }
    report(state, snapshot);
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);

// Onto the world it was saved from: every entity kept and overwritten.
void BM_Restore(benchmark::State& state) {
    heavyScene();
    WorldSnapshot snapshot;
    gameWorld.save(snapshot);
    for (auto _ : state) {
        gameWorld.restore(snapshot);
    }
    report(state, snapshot);
}
BENCHMARK(BM_Restore)->Unit(benchmark::kMicrosecond);

// The 10 steps alone, restored outside the timing: what the rollback adds
// to them is the difference.
void BM_StepsAlone(benchmark::State& state) {
    heavyScene();
    std::optional<ConsoleMute> mute;
    if (state.range(0) != 0) {
        mute.emplace();
    }
    WorldSnapshot snapshot;
    gameWorld.save(snapshot);
    for (auto _ : state) {
        for (int i = 0; i < kRolledBackSteps; ++i) {
            playState.update(kStep);
        }
        state.PauseTiming();
        gameWorld.restore(snapshot);
        state.ResumeTiming();
    }
    report(state, snapshot);
}
BENCHMARK(BM_StepsAlone)->ArgName("muted")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
