#pragma once
// A sound or music file being read through libsndfile (WAV, Ogg Vorbis, FLAC,
// Opus, AIFF and the other formats it knows), delivered as 16-bit samples in
// one or two interleaved channels at the file's own sample rate. Files with
// more than two channels are mixed down to one.
//
// Only regular files are opened: a named pipe or a device given as a sound
// path would block the game until something wrote to it.

#include <cstdint>
#include <memory>
#include <sndfile.h>
#include <string>
#include <vector>

class SoundFile {
public:
    // nullptr when the path is not a regular file or libsndfile cannot read it.
    static std::unique_ptr<SoundFile> open(const std::string& path);
    ~SoundFile();

    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    int channels() const { return outputChannels_; } // 1 or 2
    int sampleRate() const { return sampleRate_; }   // frames per second

    // Reads up to `frames` frames into `out` (frames × channels() samples);
    // returns the number read, 0 at the end of the file or on a decoding error.
    std::size_t read(std::int16_t* out, std::size_t frames);

    // Back to the first frame; false when the file cannot seek.
    bool rewind();

    // The rest of the file, interleaved.
    std::vector<std::int16_t> readAll();

private:
    SoundFile(SNDFILE* file, int fileChannels, int sampleRate);

    SNDFILE* file_;
    int fileChannels_;
    int outputChannels_;
    int sampleRate_;
    std::vector<float> decoded_; // scratch: one read's frames as the file holds them
};
