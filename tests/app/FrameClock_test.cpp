/*
 * Checks how a frame clock turns real time into fixed steps of 1/60 second, and how its time scale
 * moves. The fixture replaces the time source with a variable, so a test moves time on by hand and
 * then ticks. Time left over from one tick counts in the next, so the rows of each table depend on
 * those before them.
 */
#include <gtest/gtest.h>

#include "app/FrameClock.h"
#include "kit/Clock.h"

namespace {

double drivenTime = 0.0;

class FrameClockTest : public testing::Test {
protected:
    void SetUp() override {
        drivenTime = 100.0;
        Clock::setSource([] { return drivenTime; });
    }
    // Puts the source back, so that later tests do not run on the driven time.
    void TearDown() override { Clock::setSource(nullptr); }

    // Moves the driven clock on by a number of (possibly fractional) steps and ticks.
    static void tickAfter(FrameClock& clock, double steps) {
        drivenTime += steps / 60.0;
        clock.tick();
    }
};

} // namespace

TEST_F(FrameClockTest, StepsAndAccumulator) {
    FrameClock clock;
    struct Frame {
        double seconds;     // real time since the previous tick
        int steps;          // steps the tick grants
        double accumulator; // what is left, seconds
    };
    // The third row: 0.0033 s left plus 0.100 s is 0.1033 s, which holds 6 steps and leaves 0.0033
    // s again.
    for (const Frame& f : {
             Frame{0.010, 0, 0.010},
             Frame{0.010, 1, 0.020 - 1.0 / 60},
             Frame{0.100, 6, 0.120 - 7.0 / 60},
             Frame{0.000, 0, 0.120 - 7.0 / 60},
             Frame{10.0, 600, 10.120 - 607.0 / 60}, // a stall runs every missed step
         }) {
        drivenTime += f.seconds;
        clock.tick();
        EXPECT_EQ(clock.stepsThisFrame(), f.steps) << f.seconds;
        EXPECT_NEAR(clock.accumulator(), f.accumulator, 1e-9) << f.seconds;
        EXPECT_FLOAT_EQ(clock.frameTime(), static_cast<float>(f.seconds)) << f.seconds;
    }
}

TEST_F(FrameClockTest, FirstTickCountsTheTimeSinceConstruction) {
    FrameClock clock;
    drivenTime += 1.5; // settings, window creation, enter
    clock.tick();
    EXPECT_EQ(clock.stepsThisFrame(), 90);
    EXPECT_EQ(clock.frameTime(), 1.5f);
}

TEST_F(FrameClockTest, ScaleChangesOnlyInFramesWithAnEvenStepCount) {
    FrameClock clock;
    clock.setTimeScaleFactor(0.9f);
    EXPECT_EQ(clock.scaledStep(), static_cast<float>(1.0 / 60));
    float expected = 1.0f;
    struct Frame {
        double steps;
        bool changes;
    };
    // With the leftovers the ticks grant 2, 1, 0, 1, 4 and 3 steps; zero counts as even.
    for (const Frame& f : {Frame{2.5, true}, Frame{1.0, false}, Frame{0.4, true}, Frame{1.0, false},
                           Frame{4.0, true}, Frame{3.0, false}}) {
        tickAfter(clock, f.steps);
        if (f.changes) {
            expected *= 0.9f;
        }
        EXPECT_EQ(clock.timeScale(), expected) << clock.stepsThisFrame() << " steps";
        EXPECT_EQ(clock.scaledStep(), static_cast<float>(expected * (1.0 / 60)));
    }
}

TEST_F(FrameClockTest, SlowMotionFloorIsOvershotByOneFactorForOneFrame) {
    FrameClock clock;
    clock.setTimeScaleFactor(0.9f);
    // Leaves half a step over, so rounding cannot turn the 2 steps of each later tick into 1 or 3.
    tickAfter(clock, 2.5);
    for (int frame = 0; frame < 40; ++frame) {
        tickAfter(clock, 2.0);
        ASSERT_EQ(clock.stepsThisFrame(), 2);
        EXPECT_GE(clock.timeScale(), 0.2f * 0.9f);
    }
    EXPECT_EQ(clock.timeScale(), 0.2f * 0.9f); // clamped to 0.2, then slowed once more
    tickAfter(clock, 1.0);
    EXPECT_EQ(clock.timeScale(), 0.2f); // an odd frame only clamps
}

// The ticks grant 0, 1 and 2 steps: the scale goes to 1.2, is clamped to 1 by the odd frame, then
// rises again.
TEST_F(FrameClockTest, SpeedingUpOvershootsOneByOneFactorForOneFrame) {
    FrameClock clock;
    clock.setTimeScaleFactor(1.2f);
    tickAfter(clock, 0.5);
    EXPECT_EQ(clock.timeScale(), 1.2f);
    tickAfter(clock, 1.0);
    EXPECT_EQ(clock.timeScale(), 1.0f);
    tickAfter(clock, 2.0);
    EXPECT_EQ(clock.timeScale(), 1.2f);
}
