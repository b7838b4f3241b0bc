#pragma once
// Lockstep: the inputs of a network game, step by step, on one side.
//
// Both sides run every step with the same inputs: the host's for its own
// ship and for all its frame clock and keys decide, and the joiner's for the
// second ship. A step runs only once both are there (`ready`). The host
// makes its input as it runs a step, so it never waits on itself; the
// joiner makes its inputs `inputDelay` steps ahead of the step it runs, so
// that they reach the host before the host needs them. The joiner's first
// `inputDelay` steps after the start are at rest on both sides.
//
// Inputs are sent in batches, and `outgoing` decides when one goes and what
// it holds, by the time the caller passes. A batch goes at once when there
// are steps never sent; it holds them and the last `kRedundancy` steps again
// (one lost packet costs nothing). While this side waits (its next step is
// not ready, or the other side's acknowledgement has not moved for
// `kAckLateSeconds` with steps of ours out), every batch starts from the
// other side's acknowledgement, and one goes every step time even with
// nothing new. Whichever way a loss went, one side is soon left waiting
// (the one that lacks steps stalls, and the one whose steps go unacknowledged
// sees its acknowledgement stand), so the loss mends a one-way trip and a
// step time after the network comes back and that side waits.
// With nothing new and nothing waited for, a batch goes every
// `kQuietSeconds`, so that the acknowledgements keep moving. Each batch
// acknowledges the steps of the other side held so far, so what was
// acknowledged is never sent again.
//
// `receive` checks a batch against the game before taking any of it: the
// right sender, no step beyond what the sender can have made yet, nothing
// acknowledged that was never sent, no step that contradicts one already
// held. A batch that fails is refused whole.

#include "net/NetMessage.h"
#include "net/RoundTrip.h"
#include "net/StepInput.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace net {

class Lockstep {
public:
    enum class Role { Host, Joiner };

    static constexpr std::size_t kRedundancy = 4;
    static constexpr double kStepSeconds = 1.0 / 60.0;
    // An acknowledgement moves with every batch of an honest side that runs
    // (about one a step); standing this long, a batch or more was lost.
    static constexpr double kAckLateSeconds = 4.0 * kStepSeconds;
    static constexpr double kQuietSeconds = 0.1;
    // Neither side can be further ahead of the other than the longest delay.
    static constexpr std::uint64_t kMostAhead = 2 * kLongestInputDelay;

    Lockstep(Role role, std::uint64_t startStep, std::uint32_t inputDelay);

    Role role() const { return role_; }
    std::uint64_t executed() const { return executed_; }
    std::uint32_t inputDelay() const { return inputDelay_; }
    void setInputDelay(std::uint32_t steps);

    // The input delay for a round trip as `RoundTrip` measures it
    // (milliseconds, with its mean deviation): the steps made while it and
    // twice its deviation pass. The frames' waits on both sides are in the
    // measure already.
    static std::uint32_t delayFor(std::uint32_t roundTripMs, std::uint32_t varianceMs);
    // The joiner, each frame: the delay for the round trip measured so far
    // (the welcome's stands until there is one), plus the host's steps it
    // holds in hand, up to `mostHeld`: it runs those later than they came,
    // so its inputs for them go out later too.
    void followRoundTrip(std::uint64_t mostHeld);
    const RoundTrip& roundTrip() const { return roundTrip_; }

    // The joiner: its controls now, for every step up to the delay not yet given.
    void produce(const ControllerInput& controls);
    // The inputs of the next step are all there.
    bool ready() const;
    // Steps of the other side held beyond the next one.
    std::uint64_t heldAhead() const;
    // All the other side's inputs are held up to this step; ours made up to this one.
    std::uint64_t held() const { return held_; }
    std::uint64_t produced() const { return produced_; }
    // Inputs of the other side's own making have come (the host holds the
    // joiner's first steps at rest from the start).
    bool heardFrom() const { return held_ > rested_; }
    // Runs the next step: its frame record. The host passes its input for it.
    FrameInput advance(const StepInput& hostInput = {});

    // The batch to send at `now` (seconds, any clock that goes only forward),
    // if one is due.
    std::optional<Inputs> outgoing(double now);
    // True when the batch was taken; else `problem` says why it was refused.
    // `now` is when it arrived, on the clock `outgoing` is given.
    bool receive(const Inputs& inputs, double now, std::string& problem);

private:
    StepInput rest() const { return StepInput{}; }
    void forgetOurs();
    bool waiting(double now) const;

    Role role_;
    std::uint64_t executed_; // the last step run
    std::uint32_t inputDelay_;
    std::uint64_t produced_;                    // the last step of our own inputs made
    std::uint64_t peerAck_;                     // the other side holds all our inputs up to here
    std::uint64_t held_;                        // we hold all the other side's inputs up to here
    std::uint64_t rested_;                      // the steps held from the start
    std::map<std::uint64_t, StepInput> ours_;   // made, not yet acknowledged or run
    std::map<std::uint64_t, StepInput> theirs_; // held, not yet run
    std::uint64_t sentUpTo_;                    // our newest step in a batch so far
    double lastSentAt_ = -1.0e9;
    double ackSince_ = 0.0; // when peerAck_ last moved, or steps went out past it
    RoundTrip roundTrip_;
};

} // namespace net
