// What running steps again costs a frame at the heavy scene (100 live
// enemies, 200 shots in flight, 20 explosions). The host's rollback session
// plays a frame of one step; before it, the joiner's inputs arrive `lag`
// steps behind the step the host has run, each unlike the one before, so
// that every prediction is wrong: every frame puts the world back and runs
// the lagging steps again. A lag of 6 steps is a one-way trip of 100 ms
// (a round trip of 200 ms); the local delay is 2.
//
// The time per frame is the whole frame (the new step, the steps run again
// and their snapshots); the counters give the time spent running again
// alone, its mean and 99th percentile over the frames, in milliseconds.
// The scene is made anew every 120 frames, outside the timing, as it thins
// out when nothing tops it up. Runs without a window, as a replay is checked;
// the explosions fade by the frames' time, as the game's drawing lets them.
// The re-run times are wall-clock times: on a busy machine they hold the
// waits for the processor too. The frame's processor time (this thread's
// clock, which stands still while the thread waits) is given beside them,
// its mean and 99th percentile, as an idle machine would show the frame.

#include "../tests/support/GameContent.h"
#include "HeavyScene.h"
#include "kit/Console.h"
#include "kit/Random.h"
#include "netgame/RollbackSession.h"
#include "world/EntityRegistry.h"
#include "world/GameWorld.h"
#include "world/PlayState.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t kLocalDelay = 2;
constexpr int kFramesPerScene = 120;

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

double percentile99(std::vector<double>& values) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(0.99 * static_cast<double>(values.size() - 1))];
}

double mean(const std::vector<double>& values) {
    double sum = 0.0;
    for (double v : values) {
        sum += v;
    }
    return sum / static_cast<double>(values.size());
}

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
    playState.player1()->trigger = true;
}

StepInput joinerAt(std::uint64_t step) {
    StepInput s;
    s.player.trigger = step % 2 == 0;
    s.player.direction = Vector2(step % 3 == 0 ? 1.0f : -1.0f, 0.0f);
    return s;
}

void BM_RerunPerFrame(benchmark::State& state) {
    const auto lag = static_cast<std::uint64_t>(state.range(0));
    ConsoleMute mute;
    std::unique_ptr<RollbackSession> session;
    std::uint64_t sent = 0;
    int frames = 0;
    StepInput host;
    host.settings = SimulationSettings{0.9f, 0.6f, 1.0f};
    std::vector<double> rerunMs;
    std::vector<double> frameCpuMs;
    double entitiesAtStart = 0.0;
    int scenes = 0;
    std::uint64_t stepsRerun = 0;
    for (auto _ : state) {
        if (frames++ % kFramesPerScene == 0) {
            state.PauseTiming();
            session.reset();
            heavyScene();
            session =
                std::make_unique<RollbackSession>(net::RollbackInputs::Side::Host, kLocalDelay);
            sent = session->inputs().held();
            entitiesAtStart += static_cast<double>(entityRegistry.size());
            ++scenes;
            state.ResumeTiming();
        }
        net::RollbackInputs& inputs = session->inputs();
        const std::uint64_t executed = inputs.executed();
        if (executed > lag && executed - lag > sent) {
            net::Inputs batch{false, inputs.produced(), sent + 1, {}};
            for (std::uint64_t step = sent + 1; step <= executed - lag; ++step) {
                batch.entries.push_back(joinerAt(step));
            }
            std::string problem;
            inputs.receive(batch, 0.0, problem);
            sent = executed - lag;
        }
        const double before = session->figures().rerunSeconds;
        const std::uint64_t rerunBefore = session->figures().stepsRerun;
        const double cpuBefore = threadCpuMs();
        session->frame(1, host);
        frameCpuMs.push_back(threadCpuMs() - cpuBefore);
        rerunMs.push_back((session->figures().rerunSeconds - before) * 1000.0);
        stepsRerun += session->figures().stepsRerun - rerunBefore;
        // The frame's drawing lets the explosions fade, as the game's does.
        entityRegistry.animateAll(1.0f / 60.0f);
    }
    session.reset();
    state.counters["rerun_ms_mean"] = mean(rerunMs);
    state.counters["rerun_ms_p99"] = percentile99(rerunMs);
    state.counters["frame_cpu_ms_mean"] = mean(frameCpuMs);
    state.counters["frame_cpu_ms_p99"] = percentile99(frameCpuMs);
    state.counters["steps_rerun_mean"] =
        static_cast<double>(stepsRerun) / static_cast<double>(rerunMs.size());
    state.counters["entities_at_start"] = entitiesAtStart / scenes;
}
BENCHMARK(BM_RerunPerFrame)->ArgName("lag")->Arg(2)->Arg(6)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace
