// Frames per second of the whole game under the software renderer, with the
// default content in an 800 x 600 window with 4 samples and no vsync: the
// menu, play at the start, and a heavy scene (100 live enemies, 200 shots in
// flight and 20 explosions), each a real frame of the play state (clock,
// steps, draw, render), against an empty frame (clear and present) measured
// in the same run. The heavy scene also reports the bytes of the textures the
// game holds, which the memory figure of scripts/bench is measured against. items_per_second is
// frames per second of wall-clock time (the software renderer draws on threads of its own). Run
// under Xvfb with LIBGL_ALWAYS_SOFTWARE=1 and SDL_AUDIODRIVER=dummy.

#include "../tests/support/GameContent.h"
#include "HeavyScene.h"
#include "WindowManager.h"
#include "config/IniDocument.h"
#include "display/Display.h"
#include "kit/Random.h"
#include "resources/FileSystem.h"
#include "resources/FontManager.h"
#include "resources/TextureManager.h"
#include "world/EntityRegistry.h"
#include "world/PlayState.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

namespace {

void loadGame() {
    static bool loaded = false;
    if (loaded) {
        return;
    }
    loaded = true;
    readContentSettings(CORVANTIS_RUN_DIR);
    mountContentData(CORVANTIS_RUN_DIR);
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

int bytesPerTexel(Texture::Format format) {
    switch (format) {
    case Texture::Format::Luminance:
    case Texture::Format::Alpha:
        return 1;
    case Texture::Format::RGB:
        return 3;
    case Texture::Format::RGBA:
        return 4;
    }
    return 4;
}

// The texels of every texture the caches hold, level 0, as decoded.
double loadedTextureBytes() {
    double bytes = 0.0;
    auto add = [&bytes](const Texture* texture) {
        if (texture) {
            bytes += static_cast<double>(texture->width()) * texture->height() *
                     bytesPerTexel(texture->format());
        }
    };
    textureManager.forEach([&add](const std::string&, const Ref<OrbTexture>& texture) {
        add(texture ? texture->texture().get() : nullptr);
    });
    fontManager.forEach([&add](const std::string&, const Ref<FontResource>& font) {
        add(font && font->font() ? font->font()->texture().get() : nullptr);
    });
    return bytes;
}

void BM_HeavyScene(benchmark::State& state) {
    newGame();
    playState.toggleMenu();
    for (auto _ : state) {
        state.PauseTiming();
        heavy_scene::topUpScene();
        state.ResumeTiming();
        playState.run(nullptr);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hud_fps"] = playState.frameRateAverage();
    state.counters["entities"] = static_cast<double>(entityRegistry.size());
    state.counters["texture_bytes"] = loadedTextureBytes();
}
BENCHMARK(BM_HeavyScene)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

} // namespace
