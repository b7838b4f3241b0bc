#pragma once
// The sprite scene both drawing benchmarks draw, ours through the display list
// and SDL2's through SDL_Renderer: the same texture, size, positions, angles,
// depths and tints, made by the same generator, so that the two draw the same
// pixels' worth of work.
//
// An 800 x 600 window sees the box (0, 0) .. (8, 6): one world unit is 100
// pixels. Every sprite is a 32 x 32 pixel disc with a soft, translucent edge,
// turned by its angle, tinted, and casting the game's drop shadow (four black
// copies at alpha 0.2, stepped 3 pixels right and down each).

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace scene {

constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;
constexpr float kPixelsPerUnit = 100.0f;
constexpr int kTexels = 32;                             // texture side
constexpr float kSpriteSize = kTexels / kPixelsPerUnit; // world units
constexpr float kShadowStepPixels = 3.0f;               // 0.03 world units
constexpr int kShadowCopies = 4;
constexpr float kShadowAlpha = 0.2f;

struct SpritePose {
    float x, y;    // centre, world units
    float angle;   // radians, clockwise on screen
    float depth;   // -0.5 .. 0.5, larger is nearer
    float r, g, b; // tint
};

// The classic 15-bit generator, so that the scene never depends on a library.
class SceneRandom {
public:
    float between(float a, float b) {
        state_ = state_ * 214013u + 2531011u;
        return a + (b - a) * static_cast<float>((state_ >> 16) & 0x7FFFu) / 32767.0f;
    }

private:
    std::uint32_t state_ = 7;
};

// `count` sprites, all inside the window, in drawing order: farthest first,
// as the display list sorts its translucent array.
inline std::vector<SpritePose> sprites(int count) {
    SceneRandom random;
    std::vector<SpritePose> poses;
    const float half = kSpriteSize / 2.0f;
    for (int i = 0; i < count; ++i) {
        SpritePose pose;
        pose.x = random.between(half, 8.0f - half);
        pose.y = random.between(half, 6.0f - half);
        pose.angle = random.between(0.0f, 6.2831853f);
        // Distinct depths: equal ones would leave the display list's order open.
        pose.depth = -0.5f + static_cast<float>(i) / static_cast<float>(count);
        pose.r = random.between(0.3f, 1.0f);
        pose.g = random.between(0.3f, 1.0f);
        pose.b = random.between(0.3f, 1.0f);
        poses.push_back(pose);
    }
    return poses;
}

// kTexels x kTexels RGBA bytes, top row first: a light disc whose alpha falls
// from the centre to 0 at the rim, like the game's ship and particle pictures.
inline std::vector<std::uint8_t> discTexels() {
    std::vector<std::uint8_t> texels;
    const float centre = (kTexels - 1) / 2.0f;
    for (int y = 0; y < kTexels; ++y) {
        for (int x = 0; x < kTexels; ++x) {
            const float dx = (x - centre) / (kTexels / 2.0f);
            const float dy = (y - centre) / (kTexels / 2.0f);
            const float inside = 1.0f - (dx * dx + dy * dy);
            const auto alpha = static_cast<std::uint8_t>(inside > 0 ? inside * 255 : 0);
            texels.insert(texels.end(), {200, 220, 255, alpha});
        }
    }
    return texels;
}

// The runs both benchmarks make: an empty frame, and the scene at every size.
inline void emptyFrameRuns(benchmark::internal::Benchmark* runs) {
    runs->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
}

inline void spriteRuns(benchmark::internal::Benchmark* runs) {
    for (int count : {100, 500, 2000, 5000}) {
        runs->Arg(count);
    }
    runs->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
}

// Frames per second, as a rate of the iterations.
inline void countFrames(benchmark::State& state) {
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace scene
