// The player's music and effects volumes: each scales its own kind of sound,
// for what is already playing (heard as it changes) and for what starts later.

#include "LoopbackSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr double kMusicTone = 440.0;
constexpr double kEffectTone = 660.0;

} // namespace

TEST(SoundVolume, MusicAndEffectsVolumesScaleTheirOwnSoundsAtOnce) {
    LoopbackSound audio;
    const std::string music = audio.path("music.wav");
    const std::string effect = audio.path("effect.wav");
    writeTone(music, {44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, {{kMusicTone, 2.0}}});
    writeTone(effect, {44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, {{kEffectTone, 3.0}}});
    audio.sound.playMusic(music, 0.8f);
    audio.sound.playSound(effect, 0.5f);
    const auto full = audio.render(0.3);
    const double musicFull = toneAmplitude(full, 0.05, 0.3, kMusicTone);
    const double effectFull = toneAmplitude(full, 0.05, 0.3, kEffectTone);
    ASSERT_GT(musicFull, 0.05);
    ASSERT_GT(effectFull, 0.05);

    // Both already playing: the music drops to a quarter, the effect stays.
    audio.sound.setMusicVolume(0.25f);
    const auto quieter = audio.render(0.3);
    EXPECT_NEAR(toneAmplitude(quieter, 0.05, 0.3, kMusicTone) / musicFull, 0.25, 0.02);
    EXPECT_NEAR(toneAmplitude(quieter, 0.05, 0.3, kEffectTone) / effectFull, 1.0, 0.02);

    // Effects at a half: the playing one and one started afterwards.
    audio.sound.setEffectsVolume(0.5f);
    audio.sound.stopAll();
    audio.sound.playSound(effect, 0.5f);
    const auto later = audio.render(0.3);
    EXPECT_NEAR(toneAmplitude(later, 0.05, 0.3, kEffectTone) / effectFull, 0.5, 0.02);

    // Out of range: held at 0 and 1.
    audio.sound.setMusicVolume(-3.0f);
    audio.sound.setEffectsVolume(7.0f);
    EXPECT_EQ(audio.sound.musicVolume(), 0.0f);
    EXPECT_EQ(audio.sound.effectsVolume(), 1.0f);
}
