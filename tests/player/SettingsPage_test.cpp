// The settings screen's rows without the drawing: each change takes effect,
// is written to the player's file at once, and reset forgets them all; a
// hand-written file that shares a key or takes Tab can be mended there.

#include "PlayerFixture.h"
#include "app/KeyNames.h"
#include "audio/SoundSystem.h"
#include "main/StartUp.h"
#include "player/KeyActions.h"
#include "player/PadActions.h"
#include "player/SettingsPage.h"
#include "support/ConsoleCapture.h"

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

namespace {

// A player's file written by hand may give one key to two actions, or give
// an action Tab, which the settings screen keeps for itself. Both load as
// written; the screen then refuses the shared key to anyone, naming a
// holder (the action that has it too, even when the player presses an
// action's own key, so the player learns where else it is), and a free key
// given to one of the two mends it, leaving the file with what still
// differs from the game's own.
struct HandWrittenCase {
    const char* what;
    const char* file;
    std::size_t shared; // an action that holds the key
    std::size_t also;   // the other holder, or kKeyActions.size() for Tab
    const char* key;
    std::size_t refusedFor; // an action the key is then refused to
    const char* refusal;
    const char* mend; // a free key for `shared`
    const char* mended;
    const char* fileAfter;
};

constexpr std::size_t kUpRow = 0, kDownRow = 1, kLeftRow = 2, kRightRow = 3, kPauseRow = 5,
                      kQuitRow = 8, kNoAction = kKeyActions.size();

const HandWrittenCase kHandWritten[] = {
    {"W for move up and move down", "[keys]\ndown=W\n", kDownRow, kUpRow, "W", kUpRow,
     "W is already bound to Move down", "S", "Move down is now S", ""},
    {"D for left and right", "[keys]\nleft=D\n", kLeftRow, kRightRow, "D", kUpRow,
     "D is already bound to Move left", "Left", "Move left is now Left", "[keys]\nleft=Left\n"},
    {"Esc for pause and quit", "[keys]\nquit=Esc\n", kQuitRow, kPauseRow, "Esc", kPauseRow,
     "Esc is already bound to Quit", "F10", "Quit is now F10", ""},
    {"Tab for pause", "[keys]\npause=Tab\n", kPauseRow, kNoAction, "Tab", kUpRow,
     "Tab is already bound to Settings", "Esc", "Start / pause is now Esc", ""},
};

} // namespace

TEST_F(SettingsPageTest, AHandWrittenFileThatSharesAKeyOrTakesTabLoadsAndCanBeMended) {
    for (const HandWrittenCase& c : kHandWritten) {
        SCOPED_TRACE(c.what);
        playerSettings.forgetAll();
        writeUserFile(c.file);
        readSystemSettings();
        const std::int32_t code = keyCode(c.key);
        EXPECT_EQ(systemSettings.keys.*kKeyActions[c.shared].field, code);
        EXPECT_EQ(page.value(SettingsPage::kFirstKey + c.shared), c.key);
        if (c.also != kNoAction) {
            EXPECT_EQ(systemSettings.keys.*kKeyActions[c.also].field, code);
            EXPECT_EQ(page.value(SettingsPage::kFirstKey + c.also), c.key);
        }

        const KeyBindings loaded = systemSettings.keys;
        const auto sameKeys = [&loaded] {
            for (const KeyAction& action : kKeyActions) {
                if (systemSettings.keys.*action.field != loaded.*action.field) {
                    return false;
                }
            }
            return true;
        };
        page.select(SettingsPage::kFirstKey + c.refusedFor);
        page.beginCapture();
        page.capture(code);
        EXPECT_TRUE(page.messageIsError());
        EXPECT_EQ(page.message(), c.refusal);
        EXPECT_TRUE(sameKeys());
        EXPECT_EQ(userFileText(), c.file); // not written

        page.select(SettingsPage::kFirstKey + c.shared);
        page.beginCapture();
        page.capture(keyCode(c.mend));
        EXPECT_FALSE(page.messageIsError());
        EXPECT_EQ(page.message(), c.mended);
        EXPECT_EQ(systemSettings.keys.*kKeyActions[c.shared].field, keyCode(c.mend));
        EXPECT_EQ(settingLines(userFileText()), c.fileAfter);
    }
}

// The pad's rows: a button row steps past the buttons other pad actions
// have (and, for the menu's actions, past button 1, which opens the
// settings there), down to none; the file counts from 1 as the screen does.
TEST_F(SettingsPageTest, PadRowsStepPastTakenButtonsAndAreWrittenCountedFromOne) {
    const std::size_t pause = SettingsPage::kFirstPad + 6;
    EXPECT_EQ(page.label(pause), "Pad start / pause");
    EXPECT_EQ(page.value(pause), "Button 10");
    page.select(pause);
    // 9 is the second player's, 8 the rockets', 6 fire, 4 and 3 new game
    // and quit, 1 the settings'.
    const std::int32_t expected[] = {6, 4, 1, -1, -1};
    for (std::int32_t index : expected) {
        page.step(-1);
        EXPECT_EQ(systemSettings.joystick.pause, index);
    }
    EXPECT_EQ(page.value(pause), "(none)");
    EXPECT_EQ(settingLines(userFileText()), "[joystick]\npause=0\n");
    page.step(1);
    EXPECT_EQ(systemSettings.joystick.pause, 1);
    EXPECT_EQ(settingLines(userFileText()), "[joystick]\npause=2\n");

    const std::size_t aimX = SettingsPage::kFirstPad + 2;
    page.select(aimX);
    page.step(1); // axis 4 is aim up / down's: on to 5
    EXPECT_EQ(page.value(aimX), "Axis 5");
    EXPECT_EQ(settingLines(userFileText()), "[joystick]\naimX=5\npause=2\n");
}

TEST_F(SettingsPageTest, APadRowTakesTheNextButtonUnlessAnotherPadActionHasIt) {
    const std::size_t fire = SettingsPage::kFirstPad + 4;
    page.select(fire);
    page.activate();
    ASSERT_TRUE(page.capturingPad());
    EXPECT_EQ(page.value(fire), "...");
    page.capturePad(true, 2); // an axis: not for a button row
    EXPECT_TRUE(page.capturingPad());
    page.capturePad(false, 3);
    EXPECT_FALSE(page.capturing());
    EXPECT_TRUE(page.messageIsError());
    EXPECT_EQ(page.message(), "Button 4 is already Pad new game");
    EXPECT_EQ(systemSettings.joystick.fire, 5);

    page.activate();
    page.capturePad(false, 0); // fire may have button 1: it acts in play only
    EXPECT_EQ(systemSettings.joystick.fire, 0);
    EXPECT_EQ(page.message(), "Pad fire is Button 1 now");
    EXPECT_EQ(settingLines(userFileText()), "[joystick]\nfire=1\n");
}

TEST_F(SettingsPageTest, TheDeadZoneStepsWithinZeroToAHalfAndResetBringsTheLayoutBack) {
    page.select(SettingsPage::kDeadZone);
    EXPECT_EQ(page.value(SettingsPage::kDeadZone), "0.10");
    page.step(1);
    EXPECT_FLOAT_EQ(systemSettings.joystick.deadZone, 0.15f);
    EXPECT_EQ(settingLines(userFileText()), "[joystick]\ndeadzone=0.15\n");
    for (int i = 0; i < 20; ++i) {
        page.step(1);
    }
    EXPECT_FLOAT_EQ(systemSettings.joystick.deadZone, 0.5f);
    for (int i = 0; i < 8; ++i) {
        page.step(-1);
    }
    EXPECT_EQ(page.value(SettingsPage::kDeadZone), "0.10");
    EXPECT_EQ(settingLines(userFileText()), "") << "the game's own dead zone is no change";

    page.select(SettingsPage::kFirstPad);
    page.unbind();
    EXPECT_EQ(systemSettings.joystick.moveX, -1);
    page.select(SettingsPage::kReset);
    page.activate();
    EXPECT_EQ(systemSettings.joystick, JoystickLayout{});
    EXPECT_EQ(settingLines(userFileText()), "");
}

// A hand-written [joystick] section: what is no pad's axis or button, or a
// dead zone beyond a half, is told in one line each and the game's own is
// used; the rest is taken.
TEST_F(SettingsPageTest, ABadPadValueInThePlayersFileIsToldAndTheGamesOwnUsed) {
    writeUserFile("[joystick]\nfire=40\naimX=-2\ndeadzone=0.9\nquit=2\n");
    captureConsole();
    readSystemSettings();
    const std::string console = capturedConsole();
    const JoystickLayout& layout = systemSettings.joystick;
    EXPECT_EQ(layout.fire, 5);
    EXPECT_EQ(layout.aimX, 2);
    EXPECT_FLOAT_EQ(layout.deadZone, 0.1f);
    EXPECT_EQ(layout.quit, 1);
    EXPECT_NE(console.find("[joystick] fire = 40 is not a button from 0 to 16; the game's own is "
                           "used."),
              std::string::npos)
        << console;
    EXPECT_NE(console.find("[joystick] aimX = -2 is not an axis from 0 to 8"), std::string::npos)
        << console;
    EXPECT_NE(console.find("[joystick] deadzone = 0.9 is out of range (0 to 0.5)"),
              std::string::npos)
        << console;
    EXPECT_NE(console.find(userFile()), std::string::npos) << "the line names the player's file";
}
