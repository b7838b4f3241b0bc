// The player's settings over the game's own: read at start-up after the
// game's sysconfig.ini, key by key; written with only what differs.

#include "PlayerFixture.h"
#include "config/IniDocument.h"
#include "main/StartUp.h"
#include "support/ConsoleCapture.h"

#include <gtest/gtest.h>

namespace {

using PlayerSettingsTest = PlayerFolderTest;

std::string readSettingsCapturingConsole() {
    captureConsole();
    readSystemSettings();
    return capturedConsole();
}

} // namespace

TEST_F(PlayerSettingsTest, WithoutAPlayerFileTheGameFileAloneCountsAndNothingIsPrinted) {
    EXPECT_EQ(readSettingsCapturingConsole(), "");
    EXPECT_EQ(systemSettings.keys.up, 119);
    EXPECT_EQ(systemSettings.samples, 4);
    EXPECT_EQ(systemSettings.shake_scale, 1.0f);
    // The game's file names no volumes: full volume.
    EXPECT_EQ(systemSettings.music_volume, 1.0f);
    EXPECT_EQ(systemSettings.effects_volume, 1.0f);
    EXPECT_EQ(playerSettings.changeCount(), 0u);
}

TEST_F(PlayerSettingsTest, PlayerValuesWinKeyByKeyAndAnUnboundActionStaysUnbound) {
    writeUserFile("[keys]\nup=Up\npause=\n[sound]\nmusic=0.4\n[video]\nfullscreen=1\n");
    EXPECT_EQ(readSettingsCapturingConsole(), "");
    const SystemSettings& s = systemSettings;
    EXPECT_EQ(s.keys.up, 273);
    EXPECT_EQ(s.keys.pause, 0); // empty in the player's file: no key, not the game's Esc
    EXPECT_EQ(s.keys.down, 115);
    EXPECT_EQ(s.keys.quit, 291);
    EXPECT_EQ(s.fullscreen, 1);
    EXPECT_EQ(s.samples, 4);
    EXPECT_EQ(s.width, 800);
    EXPECT_FLOAT_EQ(s.music_volume, 0.4f);
    EXPECT_EQ(s.effects_volume, 1.0f);
}

TEST_F(PlayerSettingsTest, BadLinesOfThePlayerFileArePrintedAndTheirKeysKeepTheGameValues) {
    writeUserFile("[keys]\n"
                  "up Up\n"     // no '=': reported, up keeps W
                  "down=Down\n" // good: kept
                  "[video\n"    // no ']': warned, then no '=' either
                  "[system]\n"
                  "shake_scale=1.5\n");
    EXPECT_EQ(readSettingsCapturingConsole(), "Error: Can't find delimiter to split line around\n"
                                              "Warning: Possibly missing ] for intended header.\n"
                                              "Error: Can't find delimiter to split line around\n");
    EXPECT_EQ(systemSettings.keys.up, 119);
    EXPECT_EQ(systemSettings.keys.down, 274);
    EXPECT_EQ(systemSettings.samples, 4);
    EXPECT_EQ(systemSettings.shake_scale, 1.5f);
}

TEST_F(PlayerSettingsTest, AnUnreadablePlayerFileIsOneLineAndTheGameValues) {
    std::filesystem::create_directories(userFile()); // a folder where the file should be
    EXPECT_EQ(readSettingsCapturingConsole(), "Error opening output file\n");
    EXPECT_EQ(systemSettings.keys.up, 119);
}

TEST_F(PlayerSettingsTest, OnlyChangedKeysAreWrittenAndTheGameFileIsUntouched) {
    const auto shippedBefore = readFile("sysconfig.ini");
    readSystemSettings();
    playerSettings.set("keys", "up", "Up");
    playerSettings.set("keys", "down", "S"); // the game's own value: no change
    playerSettings.set("keys", "pause", ""); // unbound
    playerSettings.set("sound", "music", "0.4");
    playerSettings.set("system", "shake_scale", "0.5");
    playerSettings.set("system", "shake_scale", "1.0"); // back to the game's value
    ASSERT_TRUE(playerSettings.save());

    EXPECT_EQ(settingLines(userFileText()), "[keys]\npause=\nup=Up\n[sound]\nmusic=0.4\n");
    EXPECT_EQ(readFile("sysconfig.ini"), shippedBefore);

    // Read back at the next start: the same changes and nothing else.
    systemSettings = SystemSettings{};
    EXPECT_EQ(readSettingsCapturingConsole(), "");
    EXPECT_EQ(playerSettings.changeCount(), 3u);
    EXPECT_EQ(systemSettings.keys.up, 273);
    EXPECT_EQ(systemSettings.keys.pause, 0);
    EXPECT_FLOAT_EQ(systemSettings.music_volume, 0.4f);
}

TEST_F(PlayerSettingsTest, KeysThePlayerAddedByHandSurviveTheNextSave) {
    writeUserFile("[video]\nwidth=1024\n");
    readSystemSettings();
    EXPECT_EQ(systemSettings.width, 1024);
    playerSettings.set("keys", "quit", "Q");
    ASSERT_TRUE(playerSettings.save());
    EXPECT_EQ(settingLines(userFileText()), "[keys]\nquit=Q\n[video]\nwidth=1024\n");
}

TEST_F(PlayerSettingsTest, TheGameFileIsNeverWrittenEvenWhenItIsThePlayerFile) {
    const auto before = readFile("sysconfig.ini");
    PlayerSettings settings;
    settings.load("sysconfig.ini", "sysconfig.ini");
    settings.set("keys", "up", "Up");
    std::string error;
    EXPECT_FALSE(settings.save(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readFile("sysconfig.ini"), before);
}

TEST_F(PlayerSettingsTest, AFolderThatCannotBeMadeFailsTheSaveWithAReason) {
    writeFile(home_ / "corvantis", "a file where the folder should be");
    readSystemSettings();
    playerSettings.set("keys", "up", "Up");
    std::string error;
    EXPECT_FALSE(playerSettings.save(&error));
    EXPECT_NE(error.find("corvantis"), std::string::npos) << error;
}
