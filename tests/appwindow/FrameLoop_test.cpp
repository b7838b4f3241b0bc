// The frame loop with real window events: the state machine over a recording
// state, and the play state's keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "app/EventSource.h"
#include "app/GameState.h"
#include "app/StateMachine.h"
#include "app/SystemSettings.h"
#include "kit/Clock.h"
#include "world/PlayState.h"

namespace {

// The play state as the game runs it, counting its frames. After the third
// frame it queues a window quit event as a backstop, so a run that no test
// event stops ends in the fourth frame.
class CountingPlayState : public PlayState {
public:
    int frames = 0;
    void draw(float frameSeconds) override {
        if (++frames == kBackstopFrame) {
            pushEvent(quitEvent());
        }
        PlayState::draw(frameSeconds);
    }
    static constexpr int kBackstopFrame = 3;
};

class FrameLoopTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        systemSettings.keys = KeyBindings{};
        systemSettings.keys.pause = SDLK_ESCAPE;
        systemSettings.keys.quit = SDLK_F10;
        systemSettings.keys.screenshot = SDLK_F12;
    }
    void TearDown() override { systemSettings.keys = KeyBindings{}; }

    // Runs a play state until it stops and returns the number of frames that ran.
    static int framesUntilPlayStateStops() {
        CountingPlayState state;
        stateMachine.setEventSource(&eventSource);
        stateMachine.addState(0, &state);
        stateMachine.run(0);
        return state.frames;
    }
};

class StoppingState : public GameState {
public:
    explicit StoppingState(StateMachine& machine) : machine_(machine) {}
    std::vector<std::string> log;

    void handleEvent(const InputEvent& event) override {
        if (event.isKeyboard() || event.isQuit()) { // not the window system's focus noise
            log.push_back(event.describe());
        }
        if (event.isKeyboard()) {
            machine_.requestStop();
        }
    }
    void render() override { log.push_back("render"); }
    void update(float) override { log.push_back("update"); }
    void draw(float) override {
        log.push_back("draw");
        requestRedraw();
    }
    void enter() override { log.push_back("enter"); }
    void leave() override { log.push_back("leave"); }

private:
    StateMachine& machine_;
};

constexpr int kUnstopped = CountingPlayState::kBackstopFrame + 1;

} // namespace

TEST_F(FrameLoopTest, StopRequestedDuringAnEventLetsTheFrameFinish) {
    // Each clock reading is one and a half steps after the previous one, so
    // the frame grants one step.
    static double drivenTime = 0.0;
    Clock::setSource([] { return drivenTime += 1.5 / 60.0; });
    StateMachine machine;
    StoppingState state(machine);
    EventSource source;
    machine.setEventSource(&source);
    machine.addState(7, &state);
    pushEvent(keyEvent(true, SDLK_q));
    pushEvent(quitEvent()); // queued before the frame began: handled in the same batch
    machine.run(7);
    EXPECT_EQ(state.log, (std::vector<std::string>{"enter", "Keyboard Event: Q (113) pressed ",
                                                   "Quit Event", "update", "draw", "render",
                                                   "leave"}));
    Clock::setSource(nullptr);
}

TEST_F(FrameLoopTest, PlayStateStopsOnTheQuitKeyPressedOrReleased) {
    pushEvent(keyEvent(true, SDLK_F10));
    EXPECT_EQ(framesUntilPlayStateStops(), 1);
    pushEvent(keyEvent(false, SDLK_F10));
    EXPECT_EQ(framesUntilPlayStateStops(), 1);
}

TEST_F(FrameLoopTest, PlayStateStopsOnTheWindowsQuitEvent) {
    pushEvent(quitEvent());
    EXPECT_EQ(framesUntilPlayStateStops(), 1);
}

TEST_F(FrameLoopTest, OtherKeysDoNotStopThePlayState) {
    pushEvent(keyEvent(true, SDLK_ESCAPE)); // pause
    pushEvent(keyEvent(true, SDLK_F12));    // screenshot
    pushEvent(keyEvent(true, SDLK_a));
    EXPECT_EQ(framesUntilPlayStateStops(), kUnstopped);
}

TEST_F(FrameLoopTest, AKeyBoundToPauseAndQuitPausesAndNeverQuits) {
    systemSettings.keys.pause = SDLK_F10;
    pushEvent(keyEvent(true, SDLK_F10));
    pushEvent(keyEvent(false, SDLK_F10));
    EXPECT_EQ(framesUntilPlayStateStops(), kUnstopped);
}

TEST_F(FrameLoopTest, UnboundKeysMatchNothing) {
    systemSettings.keys = KeyBindings{}; // every binding 0, as with no sysconfig.ini
    pushEvent(keyEvent(true, SDLK_F10));
    pushEvent(keyEvent(true, SDLK_ESCAPE));
    EXPECT_EQ(framesUntilPlayStateStops(), kUnstopped);
}
