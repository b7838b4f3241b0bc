#pragma once
// The fixed-step clock of a game state. Each `tick` measures the real time
// since the previous tick (Clock::now, seconds) and grants whole steps of
// 1/60 s; the remainder waits in the accumulator, so no time is lost or
// counted twice. There is no upper limit: after a stall every missed step
// runs in the next frame.
//
// Slow motion: `timeScale` scales every step and is multiplied by
// `timeScaleFactor` in each tick that grants an even number of steps
// (0, 2, 4, ...), after being clamped to [0.2, 1.0]. The value a frame's steps
// use may therefore lie one factor outside that range.

#include <cstdint>

class FrameClock {
public:
    FrameClock(); // both times are "now": the first tick counts all time since

    void tick();

    std::int32_t stepsThisFrame() const { return stepsThisFrame_; }
    float scaledStep() const { return static_cast<float>(timeScale_ * stepDuration_); }
    float frameTime() const { return static_cast<float>(currentTime_ - previousTime_); }
    float timeScale() const { return timeScale_; }
    double accumulator() const { return accumulator_; }

    float timeScaleFactor() const { return timeScaleFactor_; }
    void setTimeScaleFactor(float factor) { timeScaleFactor_ = factor; }

private:
    float timeScale_ = 1.0f;
    float timeScaleFactor_ = 1.0f; // 0.9 while slowing down, 1.2 while speeding up
    double stepsPerSecond_ = 60.0;
    double stepDuration_ = 1.0 / 60.0; // seconds
    double previousTime_;              // seconds since the program started
    double currentTime_;
    double accumulator_ = 0.0; // real time not yet consumed by steps, seconds
    std::int32_t stepsThisFrame_ = 0;
};
