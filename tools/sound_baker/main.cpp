// sound_baker: synthesises the default game's effects (WAV) and music (Ogg Vorbis).
//
//   sound_baker OUTDIR [--only NAME]
//
// Effects are mono 16-bit PCM, music loops stereo Ogg Vorbis, all at 44100 Hz. Effects
// fade in and out over a few milliseconds, so they start and end without a
// click, and peak at -1.5 dBFS; music peaks at -3 dBFS and loops seamlessly.

#include "Effects.h"
#include "Music.h"
#include "SoundWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr double kEffectPeak = 0.84; // -1.5 dBFS

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: sound_baker OUTDIR [--only NAME]\n");
        return 2;
    }
    std::filesystem::path outDir = argv[1];
    std::string only = argc >= 4 && std::string(argv[2]) == "--only" ? argv[3] : "";
    auto wanted = [&](const std::string& file) {
        return only.empty() || file.find(only) != std::string::npos;
    };
    for (const EffectRecipe& recipe : effectRecipes()) {
        if (!wanted(recipe.file)) {
            continue;
        }
        Buffer sound = recipe.make();
        removeDc(sound);
        fadeEnds(sound, 0.002, 0.02);
        normalise({&sound}, kEffectPeak);
        if (!writeSound(outDir / recipe.file, {&sound})) {
            return 1;
        }
    }
    for (const MusicRecipe& recipe : musicRecipes()) {
        if (!wanted(recipe.file)) {
            continue;
        }
        StereoLoop loop = recipe.make();
        if (!writeSound(outDir / recipe.file, {&loop.left, &loop.right})) {
            return 1;
        }
    }
    return 0;
}
