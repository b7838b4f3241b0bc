// The yardstick of display_bench: the same sprite scene (SpriteScene.h) drawn
// through SDL2's renderer with its OpenGL driver, batching on, one
// SDL_RenderCopyExF per quad, beside SDL2's own empty frame (clear and
// present). sdl12-compat is built on SDL2 and exports SDL 1.2's names, so the
// game's library and SDL2 cannot share a process: this binary links SDL2 only.

#include "SpriteScene.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

struct Sdl2Window {
    Sdl2Window() {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        // Naming a driver turns SDL's command batching off unless asked for.
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        if (SDL_Init(SDL_INIT_VIDEO) < 0) {
            std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
            std::exit(1);
        }
        window =
            SDL_CreateWindow("sdl2_renderer_bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             scene::kWindowWidth, scene::kWindowHeight, SDL_WINDOW_OPENGL);
        renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        SDL_RendererInfo info{};
        if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 ||
            SDL_strcmp(info.name, "opengl") != 0) {
            std::fprintf(stderr, "no OpenGL renderer: %s\n", SDL_GetError());
            std::exit(1);
        }
    }
    ~Sdl2Window() {
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
    }
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

Sdl2Window& sdl2Window() {
    static Sdl2Window instance;
    return instance;
}

SDL_Texture* discTexture(SDL_Renderer* renderer) {
    const std::vector<std::uint8_t> texels = scene::discTexels();
    // ABGR8888 is R, G, B, A in memory on a little-endian machine.
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                          scene::kTexels, scene::kTexels);
    SDL_UpdateTexture(texture, nullptr, texels.data(), scene::kTexels * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

void clearFrame(SDL_Renderer* renderer) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
}

void BM_EmptyFrame(benchmark::State& state) {
    SDL_Renderer* renderer = sdl2Window().renderer;
    for (auto _ : state) {
        clearFrame(renderer);
        SDL_RenderPresent(renderer);
    }
    scene::countFrames(state);
}

void BM_Sprites(benchmark::State& state) {
    SDL_Renderer* renderer = sdl2Window().renderer;
    SDL_Texture* disc = discTexture(renderer);
    const auto poses = scene::sprites(static_cast<int>(state.range(0)));
    const float side = static_cast<float>(scene::kTexels);
    const auto shadowAlpha = static_cast<Uint8>(scene::kShadowAlpha * 255.0f + 0.5f);
    for (auto _ : state) {
        clearFrame(renderer);
        // Shadows first, under every sprite, as the display list draws them.
        SDL_SetTextureColorMod(disc, 0, 0, 0);
        SDL_SetTextureAlphaMod(disc, shadowAlpha);
        for (const scene::SpritePose& pose : poses) {
            const double degrees = pose.angle * kDegreesPerRadian;
            for (int i = 1; i <= scene::kShadowCopies; ++i) {
                const float step = scene::kShadowStepPixels * static_cast<float>(i);
                const SDL_FRect rect{pose.x * scene::kPixelsPerUnit - side / 2 + step,
                                     pose.y * scene::kPixelsPerUnit - side / 2 + step, side, side};
                SDL_RenderCopyExF(renderer, disc, nullptr, &rect, degrees, nullptr, SDL_FLIP_NONE);
            }
        }
        SDL_SetTextureAlphaMod(disc, 255);
        for (const scene::SpritePose& pose : poses) {
            SDL_SetTextureColorMod(disc, static_cast<Uint8>(pose.r * 255.0f),
                                   static_cast<Uint8>(pose.g * 255.0f),
                                   static_cast<Uint8>(pose.b * 255.0f));
            const SDL_FRect rect{pose.x * scene::kPixelsPerUnit - side / 2,
                                 pose.y * scene::kPixelsPerUnit - side / 2, side, side};
            SDL_RenderCopyExF(renderer, disc, nullptr, &rect, pose.angle * kDegreesPerRadian,
                              nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyTexture(disc);
    scene::countFrames(state);
}

} // namespace

BENCHMARK(BM_EmptyFrame)->Apply(scene::emptyFrameRuns);
BENCHMARK(BM_Sprites)->Apply(scene::spriteRuns);
