// The player's settings over the game's own: read at start-up after the
// game's sysconfig.ini, key by key; written with only what differs.

#include "PlayerFixture.h"
#include "config/IniDocument.h"
#include "main/StartUp.h"
#include "net/NetMessage.h"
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

// The shake settings travel with every step of a network game: a value the
// other side's reader refuses would make every batch of the host's refused.
// Out of range in a player's file, each is one line and read as a value the
// reader takes; the others keep theirs.
TEST_F(PlayerSettingsTest, SettingsThatTravelAreBoundedOnLoadWithALine) {
    struct Case {
        const char* key;
        const char* text;
        float read;
        bool line;
    };
    const Case cases[] = {
        {"shake_scale", "1500", 1000.0f, true},  {"shake_scale", "-1000.5", -1000.0f, true},
        {"shake_decay", "1e39", 1000.0f, true},  {"shake_decay", "-1e39", -1000.0f, true},
        {"shake_smooth", "2000", 1000.0f, true}, {"shake_smooth", "-3e5", -1000.0f, true},
        {"shake_scale", "1000", 1000.0f, false}, // the bound itself is in range
        {"shake_smooth", "nan", 0.0f, false},    // no number: 0, as ever
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text);
        systemSettings = SystemSettings{};
        writeUserFile(std::string("[system]\nshake_decay=0.5\nshake_smooth=0.25\n") + c.key + "=" +
                      c.text + "\n");
        EXPECT_EQ(readSettingsCapturingConsole(),
                  !c.line ? std::string()
                          : "Warning: " + userFile() + ": [system] " + c.key + " = " + c.text +
                                " is out of range (-1000 to 1000); " +
                                (c.read > 0.0f ? "1000" : "-1000") + " is used.\n");
        const SystemSettings& s = systemSettings;
        const std::string key = c.key;
        EXPECT_EQ(s.shake_decay, key == "shake_decay" ? c.read : 0.5f);
        EXPECT_EQ(s.shake_smooth, key == "shake_smooth" ? c.read : 0.25f);
        EXPECT_EQ(s.shake_scale, key == "shake_scale" ? c.read : 1.0f);

        // The host's batch with these settings is one the joiner takes.
        net::Inputs batch;
        batch.fromHost = true;
        batch.first = 1;
        batch.entries.resize(1);
        batch.entries[0].settings =
            SimulationSettings{s.shake_decay, s.shake_smooth, s.shake_scale};
        const std::vector<std::uint8_t> bytes = net::writeMessage(batch);
        const net::ReadResult read = net::readMessage(bytes.data(), bytes.size());
        EXPECT_TRUE(read.message) << read.problem;
    }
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
