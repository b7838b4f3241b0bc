// What finding pads costs the frame (kit/Joysticks): the watch after every
// frame's events when nothing was plugged (a call into SDL 2's live count),
// and a start-over of the joystick system as a plug or, on a plain SDL 1.2,
// the blind rescan each second while no pad is open does it. The joystick
// system alone is started, with no window: neither call touches video.
#include "kit/Joysticks.h"

#include <SDL/SDL.h>
#include <benchmark/benchmark.h>

namespace {

bool startJoysticks() {
    static const bool started = SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_NOPARACHUTE) == 0;
    return started;
}

void JoystickWatchNothingPlugged(benchmark::State& state) {
    if (!startJoysticks()) {
        state.SkipWithError("SDL's joystick system does not start");
        return;
    }
    Joysticks joysticks;
    joysticks.openAll();
    if (!joysticks.followsDevices()) {
        state.SkipWithError("no SDL 2 beneath: the watch only compares a clock");
        return;
    }
    double now = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(joysticks.watch(now));
        now += 1.0 / 60.0;
    }
    state.counters["rescans"] = joysticks.rescans();
}
BENCHMARK(JoystickWatchNothingPlugged);

void JoystickRescan(benchmark::State& state) {
    if (!startJoysticks()) {
        state.SkipWithError("SDL's joystick system does not start");
        return;
    }
    Joysticks joysticks;
    joysticks.openAll();
    joysticks.followDevices(false); // every watch a second apart rescans
    double now = 0.0;
    for (auto _ : state) {
        now += Joysticks::kBlindRescanSeconds;
        benchmark::DoNotOptimize(joysticks.watch(now));
    }
    state.counters["rescans"] = joysticks.rescans();
}
BENCHMARK(JoystickRescan)->Unit(benchmark::kMicrosecond);

} // namespace
