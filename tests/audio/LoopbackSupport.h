#pragma once
// Test support for the sound system: a SoundSystem playing into OpenAL Soft's
// loopback device, so the mix is rendered into memory and measured; test
// sound files written with libsndfile; and measurements on the rendered mix.

#include "audio/AudioOutput.h"
#include "audio/SoundSystem.h"

#include <cstddef>
#include <cstdio>
#include <sndfile.h>
#include <string>
#include <vector>

constexpr int kMixRate = 44100; // frames per second of the rendered mix

class LoopbackOutput : public AudioOutput {
public:
    ALCdevice* open() override;
    const ALCint* contextAttributes() const override;

    // Renders `frames` frames of the mix, returns (left + right) / 2.
    std::vector<float> render(std::size_t frames);

private:
    ALCdevice* device_ = nullptr;
    void(ALC_APIENTRY* render_)(ALCdevice*, ALCvoid*, ALCsizei) = nullptr;
};

// A fresh sound system on a loopback device, and a directory for its files.
class LoopbackSound {
public:
    LoopbackSound();
    ~LoopbackSound();

    SoundSystem sound;

    // Renders `seconds` of the mix. With `pump` the game's per-step update is
    // called after every 1/60 s, as the play state does; without, the music
    // depends on the sound system's own thread.
    std::vector<float> render(double seconds, bool pump = true);

    std::string path(const std::string& name) const { return directory_ + "/" + name; }

private:
    LoopbackOutput output_;
    std::string directory_;
};

// A piece of a test sound: a sine of `hertz` (0: silence) for `seconds`.
struct ToneSegment {
    double hertz;
    double seconds;
};

struct ToneFile {
    int sampleRate = 44100;
    int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    int channels = 1;
    std::vector<ToneSegment> segments;
    double amplitude = 0.5;
};

// Writes the file through libsndfile; fails the test if it cannot.
void writeTone(const std::string& path, const ToneFile& tone);

// Measurements over the mix samples [from, to) seconds.
double measuredFrequency(const std::vector<float>& mix, double from, double to);
double rms(const std::vector<float>& mix, double from, double to);
double peak(const std::vector<float>& mix, double from, double to);
// Amplitude of the sine component of the given frequency (Goertzel).
double toneAmplitude(const std::vector<float>& mix, double from, double to, double hertz);
// Time in seconds of the last sample louder than `threshold`; 0 if none is.
double audibleUntil(const std::vector<float>& mix, double threshold);

// Everything written to standard output and standard error while it lives,
// through the file descriptors, so output from libraries is caught too.
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    std::string finish();

private:
    int saved_[2] = {-1, -1};
    std::FILE* file_ = nullptr;
};
