// The frame loop with real window events: the state machine over a recording
// state. (The play state's keys are tested with the game's content, in play.)
#include "WindowTestSupport.h"
#include "app/EventSource.h"
#include "app/GameState.h"
#include "app/StateMachine.h"
#include "kit/Clock.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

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

class FrameLoopTest : public WindowTest {};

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
    EXPECT_EQ(state.log,
              (std::vector<std::string>{"enter", "Keyboard Event: Q (113) pressed ", "Quit Event",
                                        "update", "draw", "render", "leave"}));
    Clock::setSource(nullptr);
}
