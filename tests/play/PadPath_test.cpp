// A player with only a pad, through the game's real loop: the pad plugged in
// while the menu shows is found, opens the settings, changes a row and goes
// back, starts the game, brings the second player in (who steers) and out,
// pauses, starts a new game and quits. The pad is SDL 2's virtual joystick
// (VirtualPad), read by the game as any pad; its buttons are the game's
// own layout: 1 settings and set, 2 back, 10 start / pause, 9 second
// player, 4 new game, 3 quit (counted from 1, as the pad is labelled).

#include "PlaySupport.h"
#include "app/EventSource.h"
#include "app/StateMachine.h"
#include "app/SystemSettings.h"
#include "kit/RenderDevice.h"
#include "kit/Window.h"
#include "player/PlayerSettings.h"
#include "player/SettingsPage.h"
#include "player/SettingsScreen.h"
#include "support/VirtualPad.h"
#include "world/JoystickController.h"
#include "world/PlayState.h"

#include <SDL/SDL.h>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kPadFindingFrames = 120;
constexpr int kBackstopFrame = 30; // a quit the pad did not bring comes then

// Stops the run at the backstop frame when nothing else has.
class CountingPlayState : public PlayState {
public:
    int frames = 0;
    void draw(float frameSeconds) override {
        if (++frames == kBackstopFrame) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        PlayState::draw(frameSeconds);
    }
};

class PadPath : public PlayTest {
protected:
    void SetUp() override {
        std::string why;
        if (!VirtualPad::available(&why)) {
            GTEST_SKIP() << "no virtual pad: " << why;
        }
        PlayTest::SetUp();
        // The settings the pad changes go to a player's file of the test's own.
        playerSettings.load(std::string(CORVANTIS_RUN_DIR) + "/sysconfig.ini",
                            PlayerSettings::userFilePath());
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        } // the window's focus and exposure noise
    }
    void TearDown() override {
        pad_.reset();
        frame(); // the pad is let go
        settingsScreen.close();
        std::filesystem::remove(PlayerSettings::userFilePath());
        PlayTest::TearDown();
    }

    // One frame of the game with the window's events, as the game runs it,
    // less the window's focus changes: another test's window on the same X
    // server may take the focus, which would pause the game under the test.
    static void frame() {
        eventSource.beginEvents();
        while (eventSource.pollEvent()) {
            if (!eventSource.current().isActive()) {
                playState.handleEvent(eventSource.current());
            }
        }
        eventSource.endEvents();
        playState.run(nullptr);
    }

    void plugIn() {
        const int before = RenderDevice::current()->window().joysticks().count();
        pad_ = std::make_unique<VirtualPad>();
        for (int i = 0; i < kPadFindingFrames; ++i) {
            frame();
            if (RenderDevice::current()->window().joysticks().count() > before) {
                return;
            }
            SDL_Delay(10);
        }
        FAIL() << "the pad is not found";
    }

    // Button `number` counted from 1, pressed and released over two frames.
    void press(int number) {
        pad_->setButton(number - 1, true);
        frame();
        pad_->setButton(number - 1, false);
        frame();
    }
    void hat(std::uint8_t direction) {
        pad_->setHat(0, direction);
        frame();
        pad_->setHat(0, 0);
        frame();
    }

    std::unique_ptr<VirtualPad> pad_;
};

constexpr std::uint8_t kHatUp = 1, kHatRight = 2;

} // namespace

TEST_F(PadPath, FromTheMenuThroughTheSettingsToPlayPauseANewGameAndQuit) {
    plugIn();
    ASSERT_TRUE(playState.menuShown());

    press(1);
    ASSERT_TRUE(settingsScreen.isOpen()) << "button 1 does not open the settings";
    hat(kHatUp); // from the first row round to the last ones
    hat(kHatUp);
    hat(kHatUp);
    EXPECT_EQ(settingsScreen.page().selected(), SettingsPage::kDeadZone);
    hat(kHatRight);
    EXPECT_FLOAT_EQ(systemSettings.joystick.deadZone, 0.15f);
    press(2);
    EXPECT_FALSE(settingsScreen.isOpen()) << "button 2 does not go back";
    EXPECT_TRUE(playState.menuShown());

    press(10);
    EXPECT_FALSE(playState.menuShown()) << "the pad does not start the game";
    press(9);
    ASSERT_TRUE(playState.player2()) << "the pad does not bring the second player in";
    pad_->setAxis(0, 32767);
    frame();
    EXPECT_FLOAT_EQ(joystickController.direction.x, 1.0f) << "the pad's player does not steer";
    pad_->setAxis(0, 0);
    frame();
    playState.runSteps(30, kStep);
    press(9);
    EXPECT_FALSE(playState.player2()) << "the pad does not let the second player go";
    press(10);
    EXPECT_TRUE(playState.menuShown()) << "the pad does not pause";

    ASSERT_GT(playState.gameSteps(), 0u);
    press(4);
    EXPECT_EQ(playState.gameSteps(), 0u) << "the pad does not start a new game";
    EXPECT_TRUE(playState.menuShown());

    // Quit: the state machine's run ends with the frame that reads it.
    pad_->setButton(2, true);
    CountingPlayState state;
    stateMachine.setEventSource(&eventSource);
    stateMachine.addState(0, &state);
    stateMachine.run(0);
    stateMachine.addState(0, &playState);
    EXPECT_EQ(state.frames, 1) << "the pad does not quit from the menu";
}

// Mid-fight the new-game button is nobody's: a thumb slipping onto it must
// not end the game.
TEST_F(PadPath, ANewGameWaitsForTheMenu) {
    plugIn();
    startPlay();
    playState.runSteps(10, kStep);
    press(4);
    EXPECT_EQ(playState.gameSteps(), 10u);
    EXPECT_FALSE(playState.menuShown());
}
