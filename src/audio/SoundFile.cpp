#include "audio/SoundFile.h"

#include <sys/stat.h>

namespace {

// Frames decoded per read when a whole file is loaded.
constexpr std::size_t kReadBlockFrames = 16384;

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
    // Lossy decoders overshoot full scale a little; without clipping the
    // conversion to 16 bits would wrap those samples round into loud clicks.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return std::unique_ptr<SoundFile>(new SoundFile(file, info.channels, info.samplerate));
}

SoundFile::SoundFile(SNDFILE* file, int fileChannels, int sampleRate)
    : file_(file), fileChannels_(fileChannels), outputChannels_(fileChannels <= 2 ? fileChannels : 1),
      sampleRate_(sampleRate) {}

SoundFile::~SoundFile() { sf_close(file_); }

std::size_t SoundFile::read(std::int16_t* out, std::size_t frames) {
    if (fileChannels_ <= 2) {
        sf_count_t got = sf_readf_short(file_, out, static_cast<sf_count_t>(frames));
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    mixdown_.resize(frames * static_cast<std::size_t>(fileChannels_));
    sf_count_t got = sf_readf_short(file_, mixdown_.data(), static_cast<sf_count_t>(frames));
    if (got <= 0) {
        return 0;
    }
    for (sf_count_t frame = 0; frame < got; ++frame) {
        int sum = 0;
        for (int channel = 0; channel < fileChannels_; ++channel) {
            sum += mixdown_[static_cast<std::size_t>(frame * fileChannels_ + channel)];
        }
        out[frame] = static_cast<std::int16_t>(sum / fileChannels_);
    }
    return static_cast<std::size_t>(got);
}

bool SoundFile::rewind() { return sf_seek(file_, 0, SEEK_SET) == 0; }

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
