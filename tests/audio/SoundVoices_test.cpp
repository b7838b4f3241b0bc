// A hundred voices. When all are busy a new effect takes the voice of the
// effect that started longest ago; the music is never cut off.

#include "LoopbackSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr double kMusic = 220.0;
constexpr double kFirst = 660.0;
constexpr double kLater = 990.0;
constexpr double kHeard = 0.05;   // amplitude of a tone that plays
constexpr double kAbsent = 0.005; // amplitude of a tone that does not

TEST(SoundVoices, NewEffectTakesTheOldestEffectsVoiceNeverTheMusics) {
    LoopbackSound audio;
    auto write = [&](const std::string& name, double hertz) {
        std::string path = audio.path(name);
        writeTone(path, {44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, {{hertz, 3.0}}, 0.3});
        return path;
    };
    std::string music = write("music.wav", kMusic);
    std::string first = write("first.wav", kFirst);
    std::string later = write("later.wav", kLater);
    std::string quiet = write("quiet.wav", 0.0); // plays, but adds nothing to the mix

    audio.sound.playMusic(music, 1.0f);
    audio.sound.playSound(first, 1.0f);
    for (int i = 2; i < SoundSystem::kVoices; ++i) {
        audio.sound.playSound(quiet, 1.0f);
    }
    auto full = audio.render(0.2);
    EXPECT_GT(toneAmplitude(full, 0.0, 0.2, kMusic), kHeard);
    EXPECT_GT(toneAmplitude(full, 0.0, 0.2, kFirst), kHeard);

    // The 101st sound: the first effect is the oldest and gives way.
    audio.sound.playSound(later, 1.0f);
    auto taken = audio.render(0.2);
    EXPECT_GT(toneAmplitude(taken, 0.0, 0.2, kMusic), kHeard);
    EXPECT_LT(toneAmplitude(taken, 0.0, 0.2, kFirst), kAbsent);
    EXPECT_GT(toneAmplitude(taken, 0.0, 0.2, kLater), kHeard);

    // Another 99 effects displace every effect, the newest last; the music stays.
    for (int i = 1; i < SoundSystem::kVoices; ++i) {
        audio.sound.playSound(quiet, 1.0f);
    }
    auto replaced = audio.render(0.2);
    EXPECT_GT(toneAmplitude(replaced, 0.0, 0.2, kMusic), kHeard);
    EXPECT_LT(toneAmplitude(replaced, 0.0, 0.2, kLater), kAbsent);
}

} // namespace
