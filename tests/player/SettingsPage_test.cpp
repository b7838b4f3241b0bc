// The settings screen's rows without the drawing: each change takes effect,
// is written to the player's file at once, and reset forgets them all.

#include "PlayerFixture.h"
#include "app/KeyNames.h"
#include "main/StartUp.h"
#include "audio/SoundSystem.h"
#include "player/SettingsPage.h"

#include <gtest/gtest.h>

namespace {

class SettingsPageTest : public PlayerFolderTest {
protected:
    void SetUp() override {
        PlayerFolderTest::SetUp();
        readSystemSettings();
    }
    void TearDown() override {
        soundSystem.setMusicVolume(1.0f);
        soundSystem.setEffectsVolume(1.0f);
        PlayerFolderTest::TearDown();
    }

    SettingsPage page;
};

} // namespace

TEST_F(SettingsPageTest, VolumeStepsAreHeardAtOnceAndWritten) {
    page.select(SettingsPage::kMusic);
    page.step(-1);
    page.step(-1);
    page.step(1);
    EXPECT_FLOAT_EQ(systemSettings.music_volume, 0.9f);
    EXPECT_FLOAT_EQ(soundSystem.musicVolume(), 0.9f);
    EXPECT_EQ(page.value(SettingsPage::kMusic), "90%");
    EXPECT_EQ(settingLines(userFileText()), "[sound]\nmusic=0.9\n");

    page.select(SettingsPage::kEffects);
    page.step(1); // already full: stays
    EXPECT_EQ(systemSettings.effects_volume, 1.0f);
    EXPECT_EQ(settingLines(userFileText()), "[sound]\nmusic=0.9\n");
}

TEST_F(SettingsPageTest, ShakeStepsWithinZeroToTwo) {
    page.select(SettingsPage::kShake);
    for (int i = 0; i < 30; ++i) {
        page.step(1);
    }
    EXPECT_FLOAT_EQ(systemSettings.shake_scale, 2.0f);
    for (int i = 0; i < 30; ++i) {
        page.step(-1);
    }
    EXPECT_EQ(systemSettings.shake_scale, 0.0f);
    EXPECT_EQ(settingLines(userFileText()), "[system]\nshake_scale=0.0\n");
}

TEST_F(SettingsPageTest, WindowOptionsAskForANewWindowAndSamplesGoRound) {
    page.select(SettingsPage::kFullscreen);
    EXPECT_FALSE(page.takeVideoChange());
    page.activate();
    EXPECT_EQ(systemSettings.fullscreen, 1);
    EXPECT_TRUE(page.takeVideoChange());
    EXPECT_FALSE(page.takeVideoChange()); // once per change

    page.select(SettingsPage::kSamples);
    page.activate(); // 4 -> 8
    EXPECT_EQ(systemSettings.samples, 8);
    page.activate(); // 8 -> off
    EXPECT_EQ(systemSettings.samples, 0);
    EXPECT_EQ(page.value(SettingsPage::kSamples), "Off");
    EXPECT_TRUE(page.takeVideoChange());
    EXPECT_EQ(settingLines(userFileText()), "[video]\nfullscreen=1\nsamples=0\n");
}

TEST_F(SettingsPageTest, ATakenKeyIsRefusedAndNothingIsWritten) {
    page.select(SettingsPage::kFirstKey); // move up
    page.activate();
    ASSERT_TRUE(page.capturing());
    page.capture(keyCode("S"));
    EXPECT_FALSE(page.capturing());
    EXPECT_TRUE(page.messageIsError());
    EXPECT_EQ(page.message(), "S is already bound to Move down");
    EXPECT_EQ(systemSettings.keys.up, 119);
    EXPECT_FALSE(std::filesystem::exists(userFile()));
}

TEST_F(SettingsPageTest, RebindUnbindAndResetToDefaults) {
    page.select(SettingsPage::kFirstKey);
    page.beginCapture();
    page.capture(keyCode("Up"));
    EXPECT_EQ(systemSettings.keys.up, 273);
    page.select(SettingsPage::kFirstKey + 5); // start / pause
    page.unbind();
    EXPECT_EQ(systemSettings.keys.pause, 0);
    EXPECT_EQ(page.value(SettingsPage::kFirstKey + 5), "(none)");
    page.select(SettingsPage::kVsync);
    page.activate();
    page.takeVideoChange();
    EXPECT_EQ(settingLines(userFileText()), "[keys]\npause=\nup=Up\n[video]\nvsync=0\n");

    page.select(SettingsPage::kReset);
    page.activate();
    EXPECT_EQ(settingLines(userFileText()), "");
    EXPECT_EQ(systemSettings.keys.up, 119);
    EXPECT_EQ(systemSettings.keys.pause, 27);
    EXPECT_EQ(systemSettings.vsync, 1);
    EXPECT_TRUE(page.takeVideoChange()); // vsync went back: a new window
}

TEST_F(SettingsPageTest, TheBackRowClosesAndMovingWrapsAround) {
    page.select(SettingsPage::kMusic);
    page.move(-1);
    EXPECT_EQ(page.selected(), SettingsPage::kBack);
    EXPECT_TRUE(page.activate());
    page.move(1);
    EXPECT_EQ(page.selected(), SettingsPage::kMusic);
}
