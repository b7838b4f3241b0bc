// Pitch and speed: every file plays at its own pitch at the nominal 44100 Hz,
// whatever rate it was recorded at, and slow motion lowers all of it to two
// thirds and back.

#include "LoopbackSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr double kTone = 440.0;
constexpr double kSlowFrequency = 29400.0; // two thirds of 44100

struct FileCase {
    const char* name;
    int sampleRate;
    int format;
    int channels;
};

// A file recorded at another rate than 44100 Hz used to play faster or slower
// by that ratio: 440 Hz at 48000 came out at 404 Hz, at 22050 at 880 Hz.
const FileCase kFiles[] = {
    {"wav_44100", 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1},
    {"wav_48000", 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1},
    {"wav_22050", 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1},
    {"wav_float_stereo_44100", 44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2},
    {"ogg_vorbis_44100", 44100, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1},
    {"ogg_vorbis_stereo_22050", 22050, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2},
    {"flac_48000", 48000, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1},
    {"wav_quad_32000", 32000, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4},
};

class FilePitch : public testing::TestWithParam<FileCase> {
protected:
    std::string writeFile(double seconds) {
        const FileCase& file = GetParam();
        std::string path = audio.path(std::string(file.name) + ".snd");
        writeTone(path, {file.sampleRate, file.format, file.channels, {{kTone, seconds}}});
        return path;
    }

    LoopbackSound audio;
};

TEST_P(FilePitch, EffectPlaysAtItsOwnPitchAndSpeed) {
    audio.sound.playSound(writeFile(0.5), 1.0f);
    auto mix = audio.render(1.0);
    EXPECT_NEAR(measuredFrequency(mix, 0.05, 0.45), kTone, kTone * 0.005);
    EXPECT_NEAR(audibleUntil(mix, 0.01), 0.5, 0.02);
}

// Slow motion as the controls drive it: two thirds on the key's press, back
// on its release; a voice started during slow motion starts slowed too.
TEST_P(FilePitch, SlowMotionLowersEveryVoiceToTwoThirdsAndBack) {
    std::string path = writeFile(4.0);
    audio.sound.playMusic(path, 1.0f);
    auto normal = audio.render(0.3);
    EXPECT_NEAR(measuredFrequency(normal, 0.05, 0.3), kTone, kTone * 0.005);

    audio.sound.setFrequency(audio.sound.frequency() * 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(audio.sound.frequency(), kSlowFrequency);
    auto slow = audio.render(0.3);
    EXPECT_NEAR(measuredFrequency(slow, 0.0, 0.3), kTone * 2 / 3, kTone * 0.005);

    audio.sound.stopAll();
    audio.sound.playSound(path, 1.0f);
    auto started = audio.render(0.3);
    EXPECT_NEAR(measuredFrequency(started, 0.0, 0.3), kTone * 2 / 3, kTone * 0.005);

    audio.sound.setFrequency(audio.sound.frequency() * 1.5f);
    EXPECT_FLOAT_EQ(audio.sound.frequency(), 44100.0f);
    auto restored = audio.render(0.3);
    EXPECT_NEAR(measuredFrequency(restored, 0.0, 0.3), kTone, kTone * 0.005);
}

INSTANTIATE_TEST_SUITE_P(Files, FilePitch, testing::ValuesIn(kFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Slowed, a sound also lasts longer: its speed drops with its pitch.
TEST(SoundSpeed, EffectLastsOneAndAHalfTimesAsLongAtTwoThirds) {
    LoopbackSound audio;
    std::string path = audio.path("short.wav");
    writeTone(path, {44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, {{kTone, 0.4}}});
    audio.sound.setFrequency(kSlowFrequency);
    audio.sound.playSound(path, 1.0f);
    auto mix = audio.render(1.0);
    EXPECT_NEAR(audibleUntil(mix, 0.01), 0.6, 0.02);
}

} // namespace
