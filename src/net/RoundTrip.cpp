/*
 * Pairs each step's first sending with the acknowledgement that covers it, through a queue in
 * ascending step order, and folds the time between into a smoothed mean and deviation.
 */
#include "net/RoundTrip.h"

#include <cmath>

namespace net {

namespace {

// Sends remembered for timing: a few seconds' worth.
constexpr std::size_t kMostTimedSends = 256;

} // namespace

void RoundTrip::sent(std::uint64_t step, double now) {
    if (!sentAt_.empty() && sentAt_.back().first >= step) {
        return;
    }
    sentAt_.emplace_back(step, now);
    if (sentAt_.size() > kMostTimedSends) {
        sentAt_.pop_front();
    }
}

void RoundTrip::acknowledged(std::uint64_t ack, double now) {
    double sentAt = -1.0;
    // One acknowledgement may cover several sends; the newest of them gives the sample.
    while (!sentAt_.empty() && sentAt_.front().first <= ack) {
        sentAt = sentAt_.front().second;
        sentAt_.pop_front();
    }
    if (sentAt < 0.0) {
        return;
    }
    const double sample = (now - sentAt) * 1000.0;
    if (ms_ < 0.0) {
        ms_ = sample;
        varianceMs_ = sample / 2.0;
        return;
    }
    // The deviation goes first, so that it is taken from the old mean: 80 and 40 held with a
    // sample of 120 give a deviation of 40, then a mean of 85.
    varianceMs_ += (std::abs(sample - ms_) - varianceMs_) / 4.0;
    ms_ += (sample - ms_) / 8.0;
}

} // namespace net
