// Frames per second of the world display list under the software renderer:
// N textured sprites with drop shadows (a third of them translucent), sorted
// and drawn each frame, against the bare cost of a frame (clear and present)
// measured in the same run. Run under Xvfb with LIBGL_ALWAYS_SOFTWARE=1.

#include "display/Display.h"
#include "display/Sprite.h"
#include "kit/Random.h"
#include "kit/RenderDevice.h"
#include "kit/Texture.h"
#include "kit/Window.h"
#include "resources/OrbTexture.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

struct BenchWindow {
    static WindowSettings settings() {
        WindowSettings s;
        s.width = 800;
        s.height = 600;
        s.vsync = false;
        return s;
    }
    BenchWindow() : window(settings()), device(window) {
        Ref<Camera2D> camera(new Camera2D);
        camera->set(-0.5f, 9.7f, -0.5f, 7.5f, -1.0f, 1.0f); // the arena
        display.worldList().setCamera(camera);
    }
    Window window;
    RenderDevice device;
};

BenchWindow& benchWindow() {
    static BenchWindow instance;
    return instance;
}

// A 32 x 32 disc with a soft edge, like the game's ship and particle pictures.
Ref<OrbTexture> discTexture() {
    Image disc;
    disc.width = disc.height = 32;
    disc.channels = 4;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const float dx = (x - 15.5f) / 16.0f;
            const float dy = (y - 15.5f) / 16.0f;
            const float inside = 1.0f - (dx * dx + dy * dy);
            const auto alpha = static_cast<std::uint8_t>(inside > 0 ? inside * 255 : 0);
            disc.pixels.insert(disc.pixels.end(), {200, 220, 255, alpha});
        }
    }
    return Ref<OrbTexture>(new OrbTexture("disc", Texture::fromImage("disc", disc)));
}

float between(float a, float b) {
    return a + (b - a) * static_cast<float>(Random::next()) / Random::kMax;
}

void BM_EmptyFrame(benchmark::State& state) {
    benchWindow();
    for (auto _ : state) {
        display.beginFrame();
        display.render();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_WorldSprites(benchmark::State& state) {
    benchWindow();
    Random::seed(7);
    const Ref<OrbTexture> disc = discTexture();
    std::vector<std::unique_ptr<Sprite>> sprites;
    for (int i = 0; i < state.range(0); ++i) {
        auto sprite = std::make_unique<Sprite>();
        sprite->setSize(0.3f, 0.3f);
        sprite->centreOrigin();
        sprite->setPose(between(0, 9.2f), between(0, 7), between(0, 6.28f));
        sprite->setDepth(between(-0.5f, 0.5f));
        sprite->setShadow(true);
        if (i % 3 == 0) {
            sprite->setTexture(disc); // translucent: the texture carries alpha
        } else {
            sprite->setColour(between(0.3f, 1), between(0.3f, 1), between(0.3f, 1), 1);
        }
        sprites.push_back(std::move(sprite));
    }
    for (auto _ : state) {
        display.beginFrame();
        for (const auto& sprite : sprites) {
            sprite->addTo(display.worldList());
        }
        display.render();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WorldSprites)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
