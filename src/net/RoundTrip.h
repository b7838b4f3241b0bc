#pragma once
// RoundTrip: the round trip as a side's inputs see it, from sending a step to
// the other side's acknowledging it.
//
// It holds more than the wire's own time: the other side picks a batch up at
// the start of its next frame and acknowledges it at the end of that frame,
// and this side picks the acknowledgement up at the start of one of its own.
// A step's input meets just those waits on its way to being run, so the
// input delay needs no margin for frames beyond this figure. ENet's figure
// (its pings) holds none of them and eases in too slowly from its first guess.
//
// Times are seconds on any clock that only goes forward; figures are in
// milliseconds, smoothed as TCP does (an eighth of each sample for the mean,
// a quarter for the mean deviation).

#include <cstdint>
#include <deque>
#include <utility>

namespace net {

class RoundTrip {
public:
    // The newest step of a batch that carried it for the first time.
    void sent(std::uint64_t step, double now);
    // The other side holds all steps up to `ack`.
    void acknowledged(std::uint64_t ack, double now);

    bool measured() const { return ms_ >= 0.0; }
    double ms() const { return ms_ < 0.0 ? 0.0 : ms_; }
    double varianceMs() const { return varianceMs_; }

private:
    std::deque<std::pair<std::uint64_t, double>> sentAt_; // step, when
    double ms_ = -1.0;
    double varianceMs_ = 0.0;
};

} // namespace net
