#include "app/FrameClock.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/Clock.h"

namespace {

constexpr float kSlowestScale = 0.2f;
constexpr float kFastestScale = 1.0f;

} // namespace

FrameClock::FrameClock() : previousTime_(Clock::now()), currentTime_(previousTime_) {}

void FrameClock::tick() {
    previousTime_ = currentTime_;
    currentTime_ = Clock::now();
    accumulator_ += currentTime_ - previousTime_;

    // Converting a double beyond the int range is undefined; a stall that long
    // (over a year of steps) runs the most steps an int holds and keeps the rest.
    const double limit = std::numeric_limits<std::int32_t>::max();
    const auto n = static_cast<std::int32_t>(
        std::clamp(std::floor(accumulator_ * stepsPerSecond_), -limit, limit));
    stepsThisFrame_ = n;
    accumulator_ -= n * stepDuration_;

    if (timeScale_ < kSlowestScale) {
        timeScale_ = kSlowestScale;
    }
    if (timeScale_ > kFastestScale) {
        timeScale_ = kFastestScale;
    }
    if (n % 2 == 0 && timeScale_ >= kSlowestScale && timeScale_ <= kFastestScale) {
        timeScale_ *= timeScaleFactor_;
    }
}
