// Replays: how fast a recorded game is checked, and what recording costs the
// game. Runs without a window or sound, as `corvantis --verify` does.
//
// BM_VerifyThreeMinuteGame plays the three-minute golden replay
// (tests/replays/last_stand.cvreplay) back unseen, checking every digest;
// items_per_second is steps a second, and times_real_time how many times
// faster than the game was played.
//
// BM_RecordHeavySceneFrame is the work the recorder adds to one displayed
// frame of the heavy scene (100 enemies, 200 shots, 20 explosions) at one
// step a frame: reading the controls, packing the frame, and every 60th frame
// the world's digest. Its time against the heavy frame's (play_bench) is
// recording's share of a frame.

#include "../tests/support/GameContent.h"
#include "HeavyScene.h"
#include "kit/Random.h"
#include "main/ReplayCheck.h"
#include "replay/ReplayReader.h"
#include "replay/ReplayWriter.h"
#include "world/FrameControls.h"
#include "world/PlayState.h"
#include "world/RulesDigest.h"
#include "world/WorldDigest.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr float kStep = 1.0f / 60.0f;

void loadUnseen() {
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        readContentUnseen(CORVANTIS_RUN_DIR);
    }
}

void BM_VerifyThreeMinuteGame(benchmark::State& state) {
    loadUnseen();
    const std::string path = std::string(CORVANTIS_SOURCE_DIR) + "/tests/replays/last_stand.cvreplay";
    std::uint64_t steps = 0;
    bool verified = true;
    for (auto _ : state) {
        ReplayReader reader;
        if (!reader.open(path, rulesDigest())) {
            state.SkipWithError(reader.error().c_str());
            return;
        }
        steps = reader.steps();
        playState.watch(std::make_unique<ReplayPlayback>(std::move(reader), path));
        ReplayPlayback& playback = *playState.playback();
        playState.leave();
        entityRegistry.clear();
        playState.enter();
        playReplayUnseen();
        verified = verified && !playback.firstDifference();
    }
    if (!verified) {
        state.SkipWithError("the golden replay did not verify");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(steps));
    state.counters["game_seconds"] = static_cast<double>(steps) / 60.0;
    state.counters["times_real_time"] = benchmark::Counter(
        static_cast<double>(steps) / 60.0 * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
    playState.watch(nullptr);
}
BENCHMARK(BM_VerifyThreeMinuteGame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_RecordHeavySceneFrame(benchmark::State& state) {
    loadUnseen();
    playState.watch(nullptr);
    playState.leave();
    entityRegistry.clear();
    Random::seed(1);
    playState.enter();
    playState.toggleMenu();
    heavy_scene::topUpScene();
    ReplayWriter writer(1, 102, rulesDigest());
    std::uint64_t frames = 0;
    for (auto _ : state) {
        FrameInput input = readFrameControls();
        input.steps = 1;
        input.stepSeconds = kStep;
        input.players[0].aim.x += static_cast<float>(frames % 7) * 0.01f; // the mouse moves
        std::vector<std::uint64_t> digests;
        if (++frames % 60 == 0) {
            digests.push_back(worldDigest(gameWorld));
        }
        writer.add(input, digests);
    }
    state.counters["entities"] = static_cast<double>(entityRegistry.size());
    playState.leave();
    entityRegistry.clear();
}
BENCHMARK(BM_RecordHeavySceneFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
