/*
 * Drives StateMachine with a scripted clock and with states that log their calls, then compares
 * the log with the expected order. The clock moves 1.5 steps of 1/60 s per reading, which fixes
 * how many updates fall into a frame. A running state requests the stop itself, from update or
 * draw. No event source is set here, so the expected logs hold no event entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "app/StateMachine.h"
#include "kit/Clock.h"

namespace {

// At namespace scope because the clock's lambda captures nothing; SetUp rewinds it, so a test's
// frames do not depend on the tests before it.
double drivenTime = 0.0;

// Records every call; asks the machine to stop in the frame and at the call given.
class RecordingState : public GameState {
public:
    RecordingState(StateMachine& machine, std::vector<std::string>& log, std::string name)
        : machine_(machine), log_(log), name_(std::move(name)) {}

    // -1 never matches frame_, which counts up from 0, so a state left at the default does not
    // stop the machine.
    int stopInFrame = -1;
    std::string stopAt = "draw";
    bool redrawEveryFrame = true;
    bool alwaysRedraw = false;

    void handleEvent(const InputEvent&) override { log_.push_back(name_ + ".event"); }
    void render() override { log_.push_back(name_ + ".render"); }
    void update(float dt) override {
        // Turns dt into a whole number that compares well as text: 1/60 s times 6000 is 100, and
        // adding 0.5 keeps a product of 99.99 from being cut to 99.
        log_.push_back(name_ + ".update " + std::to_string(static_cast<int>(dt * 6000.0f + 0.5f)));
        stopIfDue("update");
    }
    void draw(float) override {
        log_.push_back(name_ + ".draw");
        if (redrawEveryFrame || frame_ == 0) {
            requestRedraw();
        }
        setRedrawAlways(alwaysRedraw);
        stopIfDue("draw");
        // Raised only at the end of draw, so the updates of a frame see the same number as its
        // draw. enter does not reset it.
        ++frame_;
    }
    void enter() override { log_.push_back(name_ + ".enter"); }
    void leave() override { log_.push_back(name_ + ".leave"); }

private:
    void stopIfDue(const std::string& call) {
        if (frame_ == stopInFrame && call == stopAt) {
            machine_.requestStop();
        }
    }

    StateMachine& machine_;
    std::vector<std::string>& log_;
    std::string name_;
    int frame_ = 0;
};

class StateMachineTest : public testing::Test {
protected:
    void SetUp() override {
        drivenTime = 0.0;
        // Every reading of the clock is 1.5 steps after the previous one, so
        // frames alternate between one and two steps.
        Clock::setSource([] { return drivenTime += 1.5 / 60.0; });
    }
    void TearDown() override { Clock::setSource(nullptr); }

    StateMachine machine;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(StateMachineTest, UnregisteredStartIdReturnsAtOnce) {
    RecordingState state(machine, log, "s");
    machine.addState(0, &state);
    machine.run(1);
    EXPECT_EQ(log, Log{});
}

TEST_F(StateMachineTest, EnterFramesThenLeaveAfterStopRequest) {
    RecordingState state(machine, log, "s");
    state.stopInFrame = 2;
    machine.addState(0, &state);
    machine.run(0);
    // Steps are 1/60 s at full speed: 100 in units of 1/6000 s.
    EXPECT_EQ(log, (Log{"s.enter",                                          //
                        "s.update 100", "s.draw", "s.render",               // 1.5 steps
                        "s.update 100", "s.update 100", "s.draw", "s.render", // 1.5 + 0.5
                        "s.update 100", "s.draw", "s.render",               // the stopping frame ends
                        "s.leave"}));
}

// Two steps are due in frame 1, and the second still runs although the first has already asked for
// the stop.
TEST_F(StateMachineTest, StopDuringAStepStillDrawsAndRendersThatFrame) {
    RecordingState state(machine, log, "s");
    state.stopInFrame = 1;
    state.stopAt = "update";
    machine.addState(0, &state);
    machine.run(0);
    EXPECT_EQ(log, (Log{"s.enter", "s.update 100", "s.draw", "s.render", "s.update 100",
                        "s.update 100", "s.draw", "s.render", "s.leave"}));
}

TEST_F(StateMachineTest, RenderOnlyWhenRequestedOrAlways) {
    RecordingState once(machine, log, "once");
    once.redrawEveryFrame = false;
    once.stopInFrame = 2;
    machine.addState(0, &once);
    machine.run(0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "once.render"), 1);

    // Without this the first run's "once.enter" would still be in the log and the check that the
    // state was replaced would fail.
    log.clear();
    RecordingState always(machine, log, "always");
    always.redrawEveryFrame = false;
    always.alwaysRedraw = true;
    always.stopInFrame = 2;
    machine.addState(0, &always); // replaces the first state under id 0
    machine.run(0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "always.render"), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "once.enter"), 0);
}
