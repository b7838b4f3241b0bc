#include "kit/Clock.h"

#include <chrono>

namespace {

const std::chrono::steady_clock::time_point programStart = std::chrono::steady_clock::now();
Clock::Source overrideSource = nullptr;

} // namespace

double Clock::now() {
    if (overrideSource) {
        return overrideSource();
    }
    const auto elapsed = std::chrono::steady_clock::now() - programStart;
    return std::chrono::duration<double>(elapsed).count();
}

double Clock::wallSeconds() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceEpoch).count();
}

void Clock::setSource(Source source) { overrideSource = source; }
