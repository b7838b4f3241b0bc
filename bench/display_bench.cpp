// Frames per second of the world display list under Mesa's software renderer:
// the sprite scene of SpriteScene.h (textured, turned, blended sprites with
// drop shadows) added, sorted and drawn every frame, beside the bare cost of a
// frame (clear and present) measured in the same run. sdl2_renderer_bench
// draws the same scene through SDL2's renderer; scripts/bench runs both.
// Run under Xvfb with LIBGL_ALWAYS_SOFTWARE=1.

#include "SpriteScene.h"
#include "display/Display.h"
#include "display/Sprite.h"
#include "kit/RenderDevice.h"
#include "kit/Texture.h"
#include "kit/Window.h"
#include "resources/OrbTexture.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

struct BenchWindow {
    static WindowSettings settings() {
        WindowSettings s;
        s.width = scene::kWindowWidth;
        s.height = scene::kWindowHeight;
        s.vsync = false;
        return s;
    }
    BenchWindow() : window(settings()), device(window) {
        Ref<Camera2D> camera(new Camera2D);
        camera->set(0.0f, scene::kWindowWidth / scene::kPixelsPerUnit, 0.0f,
                    scene::kWindowHeight / scene::kPixelsPerUnit, -1.0f, 1.0f);
        display.worldList().setCamera(camera);
    }
    Window window;
    RenderDevice device;
};

BenchWindow& benchWindow() {
    static BenchWindow instance;
    return instance;
}

Ref<OrbTexture> discTexture() {
    Image disc;
    disc.width = disc.height = scene::kTexels;
    disc.channels = 4;
    disc.pixels = scene::discTexels();
    return Ref<OrbTexture>(new OrbTexture("disc", Texture::fromImage("disc", disc)));
}

void BM_EmptyFrame(benchmark::State& state) {
    benchWindow();
    for (auto _ : state) {
        display.beginFrame();
        display.render();
    }
    scene::countFrames(state);
}

// The scene as the game draws it: trilinear mip-mapped textures. With
// `bilinear` the disc is sampled as SDL2's renderer samples it, bilinear from
// level 0 only, to tell the cost of the filter from the cost of the rest.
void drawSprites(benchmark::State& state, bool bilinear) {
    benchWindow();
    const Ref<OrbTexture> disc = discTexture();
    if (bilinear) {
        glBindTexture(GL_TEXTURE_2D, disc->texture()->glName());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    std::vector<std::unique_ptr<Sprite>> sprites;
    for (const scene::SpritePose& pose : scene::sprites(static_cast<int>(state.range(0)))) {
        auto sprite = std::make_unique<Sprite>();
        sprite->setSize(scene::kSpriteSize, scene::kSpriteSize);
        sprite->centreOrigin();
        sprite->setPose(pose.x, pose.y, pose.angle);
        sprite->setDepth(pose.depth);
        sprite->setColour(pose.r, pose.g, pose.b, 1.0f);
        sprite->setTexture(disc);
        sprite->setShadow(true);
        sprites.push_back(std::move(sprite));
    }
    for (auto _ : state) {
        display.beginFrame();
        for (const auto& sprite : sprites) {
            sprite->addTo(display.worldList());
        }
        display.render();
    }
    scene::countFrames(state);
}

void BM_Sprites(benchmark::State& state) {
    drawSprites(state, false);
}
void BM_SpritesBilinear(benchmark::State& state) {
    drawSprites(state, true);
}

} // namespace

BENCHMARK(BM_EmptyFrame)->Apply(scene::emptyFrameRuns);
BENCHMARK(BM_Sprites)->Apply(scene::spriteRuns);
BENCHMARK(BM_SpritesBilinear)->Apply(scene::spriteRuns);
