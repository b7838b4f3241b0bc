/*
 * Renders a sound system's output into memory and measures it. LoopbackSound passes its
 * LoopbackOutput to the sound system, then pulls the mix out in short steps, already folded to one
 * channel. Measurements over a time range turn seconds into clamped indices through frameAt, so an
 * empty mix measures as zero instead of reading out of bounds. writeTone produces the input files,
 * and ConsoleCapture holds descriptors 1 and 2 from construction until finish gives them back.
 */
#include "LoopbackSupport.h"

#include <AL/alext.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <numbers>
#include <unistd.h>

namespace {

// Key and value pairs ended by 0. Stereo and float must agree with the buffer
// LoopbackOutput::render passes, two floats per frame.
constexpr ALCint kLoopbackAttributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                          ALC_STEREO_SOFT,
                                          ALC_FORMAT_TYPE_SOFT,
                                          ALC_FLOAT_SOFT,
                                          ALC_FREQUENCY,
                                          kMixRate,
                                          ALC_HRTF_SOFT,
                                          ALC_FALSE,
                                          0};

// 44100 / 60 = 735 frames.
constexpr std::size_t kStepFrames = kMixRate / 60; // one fixed step of the game

// Negative times become 0 and times past the end become mix.size(), so the result is valid as an
// exclusive end but not always as an index.
std::size_t frameAt(const std::vector<float>& mix, double seconds) {
    auto frame = static_cast<std::size_t>(std::max(0.0, seconds) * kMixRate);
    return std::min(frame, mix.size());
}

} // namespace

ALCdevice* LoopbackOutput::open() {
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    // Extension functions are looked up at run time. render calls through this pointer unchecked,
    // so open must have succeeded first.
    render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (openLoopback == nullptr || render_ == nullptr) {
        ADD_FAILURE() << "OpenAL Soft has no loopback device";
        return nullptr;
    }
    device_ = openLoopback(nullptr);
    return device_;
}

const ALCint* LoopbackOutput::contextAttributes() const {
    return kLoopbackAttributes;
}

std::vector<float> LoopbackOutput::render(std::size_t frames) {
    std::vector<float> stereo(frames * 2);
    render_(device_, stereo.data(), static_cast<ALCsizei>(frames));
    std::vector<float> mono(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        // Samples are interleaved: frame i has left at 2i and right at 2i + 1. Averaging keeps a
        // tone that is equal in both channels at its own level.
        mono[i] = (stereo[2 * i] + stereo[2 * i + 1]) * 0.5f;
    }
    return mono;
}

LoopbackSound::LoopbackSound() {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    // Parameterized tests have slashes in their names, which would otherwise split the directory
    // name into nested ones.
    std::replace(name.begin(), name.end(), '/', '_');
    directory_ = testing::TempDir() + "corvantis-audio-" + name + "-" + std::to_string(getpid());
    std::filesystem::create_directories(directory_);
    sound.init(output_);
    EXPECT_TRUE(sound.active()) << "the loopback device did not open";
}

LoopbackSound::~LoopbackSound() {
    // Members are destroyed in reverse order, output_ before sound, so the sound system is shut
    // down while its output still exists.
    sound.shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

std::vector<float> LoopbackSound::render(double seconds, bool pump) {
    std::vector<float> mix;
    // Without a device there may be no render function to call.
    if (!sound.active()) {
        return mix;
    }
    auto frames = static_cast<std::size_t>(seconds * kMixRate);
    while (mix.size() < frames) {
        // The last step is cut to what remains: 1000 frames are rendered as 735 and then 265.
        auto chunk = output_.render(std::min(kStepFrames, frames - mix.size()));
        mix.insert(mix.end(), chunk.begin(), chunk.end());
        if (pump) {
            sound.update();
        }
    }
    return mix;
}

void writeTone(const std::string& path, const ToneFile& tone) {
    SF_INFO info{};
    info.samplerate = tone.sampleRate;
    info.channels = tone.channels;
    info.format = tone.format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
    std::vector<float> frames;
    double phase = 0.0;
    for (const ToneSegment& segment : tone.segments) {
        auto count = static_cast<std::size_t>(segment.seconds * tone.sampleRate);
        for (std::size_t i = 0; i < count; ++i) {
            auto value =
                static_cast<float>(segment.hertz > 0 ? tone.amplitude * std::sin(phase) : 0.0);
            // The phase runs on across segments instead of restarting, so a change from one tone
            // to another makes no jump in the wave. A silent segment adds nothing to it.
            phase += 2.0 * std::numbers::pi * segment.hertz / tone.sampleRate;
            frames.insert(frames.end(), static_cast<std::size_t>(tone.channels), value);
        }
    }
    // In blocks: libvorbis runs out of stack when given minutes of audio at once.
    constexpr std::size_t kBlockFrames = 4096;
    const auto channels = static_cast<std::size_t>(tone.channels);
    const std::size_t total = frames.size() / channels;
    for (std::size_t at = 0; at < total; at += kBlockFrames) {
        auto count = static_cast<sf_count_t>(std::min(kBlockFrames, total - at));
        ASSERT_EQ(sf_writef_float(file, frames.data() + at * channels, count), count);
    }
    sf_close(file);
}

double measuredFrequency(const std::vector<float>& mix, double from, double to) {
    // Upward zero crossings, placed between samples by linear interpolation.
    std::size_t begin = frameAt(mix, from), end = frameAt(mix, to);
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (std::size_t i = begin + 1; i < end; ++i) {
        if (mix[i - 1] < 0.0f && mix[i] >= 0.0f) {
            // Samples of -0.25 at index 10 and 0.75 at index 11 put the crossing at 10 + 0.25 =
            // 10.25.
            double t = (i - 1) + mix[i - 1] / (mix[i - 1] - mix[i]);
            if (crossings == 0) {
                first = t;
            }
            last = t;
            ++crossings;
        }
    }
    if (crossings < 2) {
        return 0.0;
    }
    // Crossings enclose one period fewer than their number: 5 crossings over 400 samples give 4 *
    // 44100 / 400 = 441 Hz.
    return (crossings - 1) * kMixRate / (last - first);
}

double rms(const std::vector<float>& mix, double from, double to) {
    std::size_t begin = frameAt(mix, from), end = frameAt(mix, to);
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i) {
        sum += double(mix[i]) * mix[i];
    }
    return end > begin ? std::sqrt(sum / double(end - begin)) : 0.0;
}

double peak(const std::vector<float>& mix, double from, double to) {
    std::size_t begin = frameAt(mix, from), end = frameAt(mix, to);
    double highest = 0.0;
    for (std::size_t i = begin; i < end; ++i) {
        highest = std::max(highest, double(std::fabs(mix[i])));
    }
    return highest;
}

double toneAmplitude(const std::vector<float>& mix, double from, double to, double hertz) {
    std::size_t begin = frameAt(mix, from), end = frameAt(mix, to);
    if (end <= begin) {
        return 0.0;
    }
    double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hertz / kMixRate);
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t i = begin; i < end; ++i) {
        // Each sample drives a resonator tuned to hertz; only the last two states are needed
        // afterwards.
        double s0 = mix[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // A sine of amplitude A over N samples leaves a magnitude near A * N / 2, so 2 / N scales it
    // back. Rounding can push a power near zero below it, hence the clamp before the root.
    return 2.0 * std::sqrt(std::max(0.0, power)) / double(end - begin);
}

double audibleUntil(const std::vector<float>& mix, double threshold) {
    // Counting i one past the sample lets the unsigned loop stop at 0 and gives the sample's end:
    // a last loud sample at index 22049 returns 22050 / 44100 = 0.5.
    for (std::size_t i = mix.size(); i > 0; --i) {
        if (std::fabs(mix[i - 1]) > threshold) {
            return double(i) / kMixRate;
        }
    }
    return 0.0;
}

ConsoleCapture::ConsoleCapture() {
    // Text still buffered from before would otherwise be flushed into the capture later.
    std::fflush(stdout);
    std::fflush(stderr);
    file_ = std::tmpfile();
    for (int fd : {1, 2}) {
        saved_[fd - 1] = dup(fd);
        dup2(fileno(file_), fd);
    }
}

ConsoleCapture::~ConsoleCapture() {
    finish();
}

std::string ConsoleCapture::finish() {
    // A null file_ marks a finished capture, so the destructor does nothing after an explicit
    // finish, and a second call returns an empty string.
    if (file_ == nullptr) {
        return {};
    }
    // Buffered text must go out while the descriptors still lead to the file.
    std::fflush(stdout);
    std::fflush(stderr);
    for (int fd : {1, 2}) {
        dup2(saved_[fd - 1], fd);
        close(saved_[fd - 1]);
    }
    std::string text;
    // The duplicated descriptors share the file's offset, which the writes left at the end.
    std::rewind(file_);
    char block[512];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file_)) > 0) {
        text.append(block, got);
    }
    std::fclose(file_);
    file_ = nullptr;
    return text;
}
