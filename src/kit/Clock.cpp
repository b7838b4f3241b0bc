#include "kit/Clock.h"

#include <chrono>

namespace {

// A function-local start time: process-wide objects read the clock during
// static initialisation, possibly before a namespace-scope start time of this
// file would have been set, and time would then run backwards once it is.
std::chrono::steady_clock::time_point programStart() {
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}

Clock::Source overrideSource = nullptr;

} // namespace

double Clock::now() {
    if (overrideSource) {
        return overrideSource();
    }
    const auto elapsed = std::chrono::steady_clock::now() - programStart();
    return std::chrono::duration<double>(elapsed).count();
}

double Clock::wallSeconds() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceEpoch).count();
}

void Clock::setSource(Source source) { overrideSource = source; }
