#include "audio/SoundFile.h"

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

namespace {

// Frames decoded per read when a whole file is loaded.
constexpr std::size_t kReadBlockFrames = 16384;

// Samples are decoded as floats in [-1, 1] whatever the file holds: reading
// 16-bit values straight from a file of floats gives rounded, unscaled
// values (silence). Lossy decoders overshoot full scale a little; those
// samples are clipped, not wrapped round into clicks. NaN in a broken file
// becomes silence.
std::int16_t toSample(float value) {
    float scaled = std::round(value * 32767.0f);
    if (std::isnan(scaled)) {
        return 0;
    }
    return static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

} // namespace

std::unique_ptr<SoundFile> SoundFile::open(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return nullptr;
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        return nullptr;
    }
    if (info.channels <= 0 || info.samplerate <= 0) {
        sf_close(file);
        return nullptr;
    }
    return std::unique_ptr<SoundFile>(new SoundFile(file, info.channels, info.samplerate));
}

SoundFile::SoundFile(SNDFILE* file, int fileChannels, int sampleRate)
    : file_(file), fileChannels_(fileChannels),
      outputChannels_(fileChannels <= 2 ? fileChannels : 1), sampleRate_(sampleRate) {}

SoundFile::~SoundFile() {
    sf_close(file_);
}

std::size_t SoundFile::read(std::int16_t* out, std::size_t frames) {
    const auto fileChannels = static_cast<std::size_t>(fileChannels_);
    decoded_.resize(frames * fileChannels);
    sf_count_t got = sf_readf_float(file_, decoded_.data(), static_cast<sf_count_t>(frames));
    if (got <= 0) {
        return 0;
    }
    const auto count = static_cast<std::size_t>(got);
    if (fileChannels <= 2) {
        for (std::size_t i = 0; i < count * fileChannels; ++i) {
            out[i] = toSample(decoded_[i]);
        }
        return count;
    }
    for (std::size_t frame = 0; frame < count; ++frame) {
        float sum = 0.0f;
        for (std::size_t channel = 0; channel < fileChannels; ++channel) {
            sum += decoded_[frame * fileChannels + channel];
        }
        out[frame] = toSample(sum / static_cast<float>(fileChannels));
    }
    return count;
}

bool SoundFile::rewind() {
    return sf_seek(file_, 0, SEEK_SET) == 0;
}

std::vector<std::int16_t> SoundFile::readAll() {
    std::vector<std::int16_t> samples;
    const std::size_t channels = static_cast<std::size_t>(outputChannels_);
    for (;;) {
        std::size_t used = samples.size();
        samples.resize(used + kReadBlockFrames * channels);
        std::size_t got = read(samples.data() + used, kReadBlockFrames);
        samples.resize(used + got * channels);
        if (got == 0) {
            return samples;
        }
    }
}
