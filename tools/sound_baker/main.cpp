// sound_baker: synthesises the default game's effects and music as WAV files.
//
//   sound_baker OUTDIR [--only NAME]
//
// Effects are mono, music loops stereo, all 16-bit PCM at 44100 Hz. Effects
// fade in and out over a few milliseconds, so they start and end without a
// click, and peak at -1.5 dBFS; music peaks at -3 dBFS and loops seamlessly.

#include "Effects.h"
#include "Music.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sndfile.h>
#include <string>

namespace {

constexpr double kEffectPeak = 0.84; // -1.5 dBFS

bool writeWav(const std::filesystem::path& path, const std::vector<const Buffer*>& channels) {
    std::filesystem::create_directories(path.parent_path());
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = static_cast<int>(channels.size());
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        std::printf("sound_baker: cannot create %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    size_t frames = channels[0]->size();
    std::vector<short> interleaved(frames * channels.size());
    for (size_t i = 0; i < frames; ++i) {
        for (size_t c = 0; c < channels.size(); ++c) {
            double v = std::clamp((*channels[c])[i], -1.0, 1.0);
            interleaved[i * channels.size() + c] = static_cast<short>(std::lround(v * 32767));
        }
    }
    bool ok = sf_writef_short(file, interleaved.data(), static_cast<sf_count_t>(frames)) ==
              static_cast<sf_count_t>(frames);
    return sf_close(file) == 0 && ok;
}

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
        if (!writeWav(outDir / recipe.file, {&sound})) {
            return 1;
        }
    }
    for (const MusicRecipe& recipe : musicRecipes()) {
        if (!wanted(recipe.file)) {
            continue;
        }
        StereoLoop loop = recipe.make();
        if (!writeWav(outDir / recipe.file, {&loop.left, &loop.right})) {
            return 1;
        }
    }
    return 0;
}
