// The replays screen through the real play state: it opens from the menu by
// F3, the menu's line and the pad's button, and lists the recorder's folder
// (games recorded here, and a damaged file) newest first; a chosen replay
// plays to its end as recorded, unrecorded, and the list comes back (on Esc
// too); deleting asks, then removes the file; a damaged file never plays.

#include "PlaySupport.h"
#include "app/SystemSettings.h"
#include "display/Display.h"
#include "kit/ImageCodec.h"
#include "kit/RawEvent.h"
#include "kit/RenderDevice.h"
#include "kit/UserFolders.h"
#include "player/PadActions.h"
#include "support/TempDir.h"
#include "support/TestWindow.h"
#include "world/PlayState.h"
#include "world/ReplaysScreen.h"

#include <SDL/SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

constexpr double kFrame = 1.0 / 60.0;

class ReplaysScreenTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // Taking the README's picture, the player's own folder (under the
        // script's scratch home), so that the picture shows where it is.
        if (std::getenv("CORVANTIS_PICTURES")) {
            folder_ = UserFolders::data() + "/replays";
            ASSERT_TRUE(UserFolders::makeFolders(folder_));
        }
        playState.recorder().setFolder(folder_);
        playState.recorder().setEnabled(true);
        // Two games, the second with the second player, then a damaged file
        // written last of all.
        enterWithSeed(11);
        record(120, false);
        record(200, true);
        writeFile(folder_ + "/2026-01-01_00-00-00.cvreplay",
                  std::vector<std::uint8_t>{'C', 'V', 'R', 'P', 3, 0, 0});
        ASSERT_EQ(files(), 3u);
        // The list orders by the time written: the damaged file newest.
        const auto now = std::filesystem::file_time_type::clock::now();
        int age = 3;
        std::filesystem::last_write_time(games_[0], now - std::chrono::minutes(age--));
        std::filesystem::last_write_time(games_[1], now - std::chrono::minutes(age--));
        std::filesystem::last_write_time(folder_ + "/2026-01-01_00-00-00.cvreplay",
                                         now - std::chrono::minutes(age));
    }
    void TearDown() override {
        if (playState.watchingFromList()) {
            playState.endWatching();
        }
        replaysScreen.close();
        playState.recorder().finish();
        playState.recorder().setEnabled(false);
        playState.recorder().setFolder({});
        PlayTest::TearDown();
    }

    // Plays `frames` frames of a game (the second player in or not), then
    // starts a new one: the game is saved.
    void record(int frames, bool second) {
        startPlay();
        if (second) {
            press(SDLK_F2);
        }
        press(SDLK_d);
        for (int i = 0; i < frames; ++i) {
            frame(kFrame);
        }
        // The raiders the summary carries are the ships' tallies together.
        playState.player1()->tally.raiders = 3;
        if (second) {
            playState.player2()->tally.raiders = 4;
        }
        frame(kFrame);
        const std::size_t before = files();
        playState.restart();
        ASSERT_EQ(files(), before + 1);
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            if (std::find(games_.begin(), games_.end(), entry.path().string()) == games_.end()) {
                games_.push_back(entry.path().string());
            }
        }
    }

    static void press(int code) {
        KeyboardEvent key;
        playState.handleEvent(keyEvent(key, true, code));
        playState.handleEvent(keyEvent(key, false, code));
    }

    std::size_t files() const {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            count += entry.is_regular_file();
        }
        return count;
    }

    static bool shows(const std::string& text) {
        for (const TextLabel* label : replaysScreen.labels()) {
            if (label->text().find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    TempDir dir_;
    std::string folder_ = dir_.path();
    std::vector<std::string> games_; // in the order recorded
};

void clickAt(float x, float y) {
    const RenderDevice* device = RenderDevice::current();
    Viewport v = display.overlayViewport();
    if ((v.width() <= 0.0f || v.height() <= 0.0f) && device) {
        v = {0.0f, 0.0f, static_cast<float>(device->width()), static_cast<float>(device->height())};
    }
    RawEvent raw;
    raw.type = RawEvent::MouseButtonDown;
    raw.state = 1;
    raw.button = SDL_BUTTON_LEFT;
    raw.x = static_cast<std::uint16_t>(std::lround(v.x0 + v.width() * x / 800.0f));
    raw.y = static_cast<std::uint16_t>(std::lround(v.y0 + v.height() * y / 600.0f));
    MouseButtonEvent click;
    click.assign(raw);
    playState.handleEvent(click);
}

} // namespace

TEST_F(ReplaysScreenTest, OpensFromTheMenuByKeyLineAndPadAndListsTheFolderNewestFirst) {
    struct Opener {
        const char* what;
        void (*open)();
    };
    const Opener openers[] = {
        {"F3", [] { press(SDLK_F3); }},
        {"the menu's line", [] { clickAt(700.0f, 60.0f); }},
        {"the pad's button",
         [] {
             JoystickButtonEvent button;
             playState.handleEvent(joyButtonEvent(button, true, kPadReplaysButton));
             playState.handleEvent(joyButtonEvent(button, false, kPadReplaysButton));
         }},
    };
    for (const Opener& opener : openers) {
        SCOPED_TRACE(opener.what);
        frame(kFrame);
        ASSERT_TRUE(playState.menuShown());
        ASSERT_FALSE(replaysScreen.isOpen());
        opener.open();
        ASSERT_TRUE(replaysScreen.isOpen());
        EXPECT_TRUE(playState.menuShown()) << "the screen took the event, not the game";
        frame(kFrame);

        const std::vector<ReplayEntry>& list = replaysScreen.entries();
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list[0].name, "2026-01-01_00-00-00.cvreplay");
        EXPECT_FALSE(list[0].playable());
        EXPECT_EQ(list[1].path, games_[1]);
        EXPECT_EQ(list[1].players, 2);
        EXPECT_EQ(list[1].raidersText(), "7");
        EXPECT_EQ(list[2].path, games_[0]);
        EXPECT_EQ(list[2].players, 1);
        EXPECT_EQ(list[2].raidersText(), "3");
        for (std::size_t i = 1; i < 3; ++i) {
            EXPECT_TRUE(list[i].playable()) << list[i].problem;
            EXPECT_EQ(list[i].networkText(), "no");
        }
        EXPECT_TRUE(shows("REPLAYS"));
        EXPECT_TRUE(shows(list[1].date));
        EXPECT_TRUE(shows("does not play"));
        if (const char* pictures = std::getenv("CORVANTIS_PICTURES")) {
            EXPECT_TRUE(writePng(shownFrame(), std::string(pictures) + "/replays.png"));
        } else {
            EXPECT_TRUE(shows("Kept in " + folder_));
        }
        press(SDLK_ESCAPE);
        EXPECT_FALSE(replaysScreen.isOpen());
        EXPECT_TRUE(playState.menuShown()) << "Esc leaves the screen, not the menu";
    }
}

TEST_F(ReplaysScreenTest, AChosenReplayPlaysToItsEndAsRecordedAndTheListComesBack) {
    press(SDLK_F3);
    press(SDLK_DOWN);
    ASSERT_EQ(replaysScreen.selected(), 1u);
    const std::uint64_t recorded = replaysScreen.entries()[1].steps;
    press(SDLK_RETURN);
    ASSERT_FALSE(replaysScreen.isOpen());
    ASSERT_NE(playState.playback(), nullptr);
    ASSERT_TRUE(playState.watchingFromList());

    KeyboardEvent tab;
    playState.handleEvent(keyEvent(tab, true, SDLK_TAB)); // fast-forward
    std::optional<std::uint64_t> difference;
    std::uint64_t played = 0;
    for (int i = 0; i < 2000 && playState.playback(); ++i) {
        difference = playState.playback()->firstDifference();
        played = playState.gameSteps();
        frame(kFrame);
    }
    playState.handleEvent(keyEvent(tab, false, SDLK_TAB));
    EXPECT_EQ(playState.playback(), nullptr) << "the replay did not end";
    EXPECT_FALSE(difference) << "the game went another way at step " << difference.value_or(0);
    EXPECT_GE(played + 8, recorded);
    EXPECT_TRUE(replaysScreen.isOpen());
    EXPECT_EQ(replaysScreen.selected(), 1u) << "the list came back on another replay";
    EXPECT_TRUE(playState.menuShown());
    EXPECT_EQ(files(), 3u) << "watching recorded a game";
    EXPECT_TRUE(playState.recorder().enabled());
    EXPECT_FLOAT_EQ(systemSettings.shake_decay, 0.9f);

    // Esc in the middle of one comes back too.
    press(SDLK_RETURN);
    ASSERT_TRUE(playState.watchingFromList());
    frame(kFrame);
    press(SDLK_ESCAPE);
    EXPECT_FALSE(playState.watchingFromList());
    EXPECT_TRUE(replaysScreen.isOpen());

    // Closed and opened again after a game was saved, the newest is chosen,
    // not the row the old list had chosen, which now holds another file.
    press(SDLK_ESCAPE);
    ASSERT_FALSE(replaysScreen.isOpen());
    record(60, false);
    press(SDLK_F3);
    ASSERT_EQ(replaysScreen.entries().size(), 4u);
    EXPECT_EQ(replaysScreen.selected(), 0u);
}

TEST_F(ReplaysScreenTest, DeletingAsksThenRemovesTheFileAndADamagedFileNeverPlays) {
    press(SDLK_F3);
    // The damaged file, first, does not play: a message, no playback.
    press(SDLK_RETURN);
    EXPECT_TRUE(replaysScreen.isOpen());
    EXPECT_EQ(playState.playback(), nullptr);
    EXPECT_NE(replaysScreen.message().find("does not play"), std::string::npos);

    press(SDLK_DOWN);
    press(SDLK_DELETE);
    EXPECT_TRUE(replaysScreen.deleteAsked());
    press(SDLK_UP); // anything else leaves the file be
    press(SDLK_DOWN);
    press(SDLK_DELETE);
    EXPECT_TRUE(std::filesystem::exists(games_[1]));
    press(SDLK_DELETE);
    EXPECT_FALSE(std::filesystem::exists(games_[1]));
    ASSERT_EQ(replaysScreen.entries().size(), 2u);
    EXPECT_EQ(replaysScreen.entries()[1].path, games_[0]);
    EXPECT_EQ(files(), 2u);
    frame(kFrame);
    EXPECT_TRUE(shows("Deleted"));
}
