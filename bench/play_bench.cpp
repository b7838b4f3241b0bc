// Frames per second of the whole game under the software renderer, with the
// default content in an 800 x 600 window with 4 samples and no vsync: the
// menu, play at the start, and a crowded scene (100 live raiders and a dozen
// explosions), each a real frame of the play state (clock, steps, draw,
// render), against an empty frame (clear and present) measured in the same
// run. items_per_second is frames per second of wall-clock time (the
// software renderer draws on threads of its own). Run under Xvfb with
// LIBGL_ALWAYS_SOFTWARE=1 and SDL_AUDIODRIVER=dummy.

#include "WindowManager.h"
#include "config/IniDocument.h"
#include "display/Display.h"
#include "entities/BlackHole.h"
#include "entities/EnemyShip.h"
#include "entities/ParticleEmitter.h"
#include "entities/RandomBetween.h"
#include "kit/Random.h"
#include "resources/FileSystem.h"
#include "resources/FontManager.h"
#include "resources/TextureManager.h"
#include "world/EnemyWaves.h"
#include "world/EntityRegistry.h"
#include "world/PlayState.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

namespace {

constexpr int kCrowd = 100;
constexpr int kExplosions = 12;

void loadGame() {
    static bool loaded = false;
    if (loaded) {
        return;
    }
    loaded = true;
    const std::string run = CORVANTIS_RUN_DIR;
    gameSettings = IniDocument(run + "/config.ini");
    particleSettings = IniDocument(run + "/particle.ini");
    fileSystem.mount(run + "/data.zip");
    textureManager.setFileSystem(&fileSystem);
    fontManager.setFileSystem(&fileSystem);
    // The default content's 4 samples; CORVANTIS_SAMPLES=0 measures without
    // multisampling.
    const char* samples = std::getenv("CORVANTIS_SAMPLES");
    windowManager.create(800, 600, samples ? std::atoi(samples) : 4, 0, 0);
}

// A fresh game, menu shown.
void newGame() {
    loadGame();
    playState.leave();
    entityRegistry.clear();
    Random::seed(1);
    playState.enter();
    playState.clock().tick();
}

void runFrames(benchmark::State& state) {
    for (auto _ : state) {
        playState.run(nullptr);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hud_fps"] = playState.frameRateAverage();
}

int count(bool (*kind)(Entity&)) {
    int n = 0;
    for (const auto& entry : entityRegistry) {
        n += kind(*entry.second);
    }
    return n;
}

bool isEnemy(Entity& e) {
    return dynamic_cast<EnemyShip*>(&e) != nullptr;
}
bool isEffect(Entity& e) {
    return dynamic_cast<ParticleEmitter*>(&e) != nullptr;
}

// Keeps the scene at 100 raiders and a dozen explosions: raiders that die
// and explosions that fade are replaced before the next frame.
void topUpCrowd() {
    for (int n = count(isEnemy); n < kCrowd; ++n) {
        spawnEnemy();
    }
    for (int n = count(isEffect); n < 2 * kExplosions; n += 2) {
        const Vector3 at(static_cast<float>(randomBetween(0.5, 9.0)),
                         static_cast<float>(randomBetween(0.5, 7.0)), 0.0f);
        spawnEffect("Ship Explode", at, Vector3());
        spawnEffect("Shockwave", at, Vector3());
    }
    entityRegistry.flush();
}

void BM_EmptyFrame(benchmark::State& state) {
    loadGame();
    for (auto _ : state) {
        display.beginFrame();
        display.render();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_Menu(benchmark::State& state) {
    newGame();
    runFrames(state);
}
BENCHMARK(BM_Menu)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_PlayStart(benchmark::State& state) {
    newGame();
    playState.toggleMenu();
    runFrames(state);
}
BENCHMARK(BM_PlayStart)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_HundredRaidersAndADozenExplosions(benchmark::State& state) {
    newGame();
    playState.toggleMenu();
    for (auto _ : state) {
        state.PauseTiming();
        topUpCrowd();
        state.ResumeTiming();
        playState.run(nullptr);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hud_fps"] = playState.frameRateAverage();
    state.counters["entities"] = static_cast<double>(entityRegistry.size());
}
BENCHMARK(BM_HundredRaidersAndADozenExplosions)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

} // namespace
