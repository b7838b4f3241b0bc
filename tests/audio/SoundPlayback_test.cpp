// What the callers rely on: effects play once from their start at the volume
// asked, music loops from its start for ever, also while the game loop does
// not call update, and stopAll silences everything.

#include "LoopbackSupport.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr double kLow = 440.0;
constexpr double kHigh = 880.0;
constexpr double kSilence = 1e-4; // peak level that counts as nothing heard

// Half a low tone, then half a high one: where playback starts and whether
// it wrapped round can be told from the frequency heard.
std::string writeTwoTones(LoopbackSound& audio, const std::string& name, double half) {
    std::string path = audio.path(name);
    writeTone(path, {44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, {{kLow, half}, {kHigh, half}}});
    return path;
}

TEST(SoundPlayback, EffectPlaysOnceFromItsStartEveryTimeAtTheVolumeAsked) {
    LoopbackSound audio;
    std::string path = writeTwoTones(audio, "effect.wav", 0.2);

    audio.sound.playSound(path, 1.0f);
    auto first = audio.render(1.0);
    EXPECT_NEAR(measuredFrequency(first, 0.02, 0.18), kLow, 2.0);
    EXPECT_NEAR(measuredFrequency(first, 0.22, 0.38), kHigh, 4.0);
    EXPECT_LT(peak(first, 0.41, 1.0), kSilence) << "an effect must not repeat";
    double loud = peak(first, 0.0, 0.4);
    ASSERT_GT(loud, 0.1);

    // The decoded file is kept; playing it again starts over, and is quiet
    // from its very first samples.
    audio.sound.playSound(path, 0.25f);
    auto second = audio.render(0.5);
    EXPECT_NEAR(measuredFrequency(second, 0.0, 0.18), kLow, 2.0);
    EXPECT_NEAR(peak(second, 0.0, 0.4) / loud, 0.25, 0.01);
    EXPECT_LE(peak(second, 0.0, 0.01), loud * 0.26);
}

// The time the high half of a two-tone loop starts after `from`: the first
// 10 ms window, stepped by half a millisecond, that sounds the high tone.
double highToneStart(const std::vector<float>& mix, double from) {
    for (double t = from; t < from + 0.1; t += 0.0005) {
        if (measuredFrequency(mix, t, t + 0.01) > (kLow + kHigh) / 2) {
            return t;
        }
    }
    return -1.0;
}

struct LoopCase {
    const char* name;
    int format;
};

// The shipped music is Ogg Vorbis: a decoder that pads the last block or
// rewinds to other than the first frame would put a gap in the loop or
// stretch it, a little more every pass.
const LoopCase kLoops[] = {
    {"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
    {"ogg_vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
};

class MusicLoop : public testing::TestWithParam<LoopCase> {};

TEST_P(MusicLoop, LoopsFromItsStartPastItsEndWithoutAGapOrDrift) {
    LoopbackSound audio;
    std::string path = audio.path(std::string("loop.") + GetParam().name);
    writeTone(path, {44100, GetParam().format, 1, {{kLow, 0.15}, {kHigh, 0.15}}});
    audio.sound.playMusic(path, 1.0f);
    auto mix = audio.render(1.5);
    const double firstSwitch = highToneStart(mix, 0.1);
    EXPECT_NEAR(firstSwitch, 0.15, 0.01);
    for (int pass = 0; pass < 5; ++pass) {
        double start = pass * 0.3;
        SCOPED_TRACE(testing::Message() << "pass " << pass);
        EXPECT_NEAR(measuredFrequency(mix, start + 0.02, start + 0.13), kLow, 2.0);
        EXPECT_NEAR(measuredFrequency(mix, start + 0.17, start + 0.28), kHigh, 4.0);
        if (pass > 0) {
            EXPECT_NEAR(highToneStart(mix, start + 0.1) - firstSwitch, start, 0.002)
                << "the loop is not 0.3 s long";
        }
    }
    for (int window = 0; window < 150; ++window) {
        double t = window * 0.01;
        ASSERT_GT(peak(mix, t, t + 0.01), 0.1) << "gap in the music at " << t << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, MusicLoop, testing::ValuesIn(kLoops),
                         [](const auto& info) { return std::string(info.param.name); });

// The menu does not call update: the music is fed by the sound system's own
// thread. Rendered at the pace of a real device, longer than the second of
// music queued ahead.
TEST(SoundPlayback, MusicKeepsPlayingWhileUpdateIsNotCalled) {
    LoopbackSound audio;
    audio.sound.playMusic(writeTwoTones(audio, "menu.wav", 0.15), 1.0f);
    std::vector<float> mix;
    constexpr double kChunk = 0.05;
    while (mix.size() < static_cast<std::size_t>(2.5 * kMixRate)) {
        auto chunk = audio.render(kChunk, false);
        mix.insert(mix.end(), chunk.begin(), chunk.end());
        std::this_thread::sleep_for(std::chrono::duration<double>(kChunk));
    }
    for (int window = 0; window < 50; ++window) {
        double t = window * kChunk;
        ASSERT_GT(peak(mix, t, t + 0.05), 0.1) << "music stopped at " << t << " s";
    }
}

TEST(SoundPlayback, StopAllSilencesEverythingAndMusicThenStartsNormally) {
    LoopbackSound audio;
    std::string music = writeTwoTones(audio, "music.wav", 1.0);
    std::string effect = audio.path("effect.wav");
    writeTone(effect, {48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, {{660.0, 3.0}}});
    audio.sound.playMusic(music, 1.0f);
    audio.sound.playSound(effect, 1.0f);
    audio.sound.playSound(effect, 0.5f);
    ASSERT_GT(peak(audio.render(0.2), 0.0, 0.2), 0.1);

    audio.sound.stopAll();
    auto stopped = audio.render(1.5); // long enough for a refill or a loop
    EXPECT_LT(peak(stopped, 0.0, 1.5), kSilence);

    audio.sound.playMusic(music, 1.0f);
    auto restarted = audio.render(0.3);
    EXPECT_NEAR(measuredFrequency(restarted, 0.0, 0.3), kLow, 2.0);
    EXPECT_NEAR(toneAmplitude(restarted, 0.0, 0.3, 660.0), 0.0, 0.01);
}

} // namespace
