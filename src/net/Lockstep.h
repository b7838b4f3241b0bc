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
// Inputs are sent in batches: each batch holds the sender's steps not yet
// sent and its last `kRedundancy` steps (one lost packet costs nothing), and every
// `kFullWindowEvery`th batch all the steps the other side has not yet
// acknowledged (a longer loss is mended in a few frames). Each batch
// acknowledges the steps of the other side held so far, so what was
// acknowledged is never sent again.
//
// `receive` checks a batch against the game before taking any of it: the
// right sender, no step beyond what the sender can have made yet, nothing
// acknowledged that was never sent, no step that contradicts one already
// held. A batch that fails is refused whole.

#include "net/NetMessage.h"
#include "net/StepInput.h"

#include <cstdint>
#include <map>
#include <string>

namespace net {

class Lockstep {
public:
    enum class Role { Host, Joiner };

    static constexpr std::size_t kRedundancy = 4;
    static constexpr std::uint32_t kFullWindowEvery = 8;
    // Neither side can be further ahead of the other than the longest delay.
    static constexpr std::uint64_t kMostAhead = 2 * kLongestInputDelay;

    Lockstep(Role role, std::uint64_t startStep, std::uint32_t inputDelay);

    Role role() const { return role_; }
    std::uint64_t executed() const { return executed_; }
    // All the other side's inputs are held up to this step.
    std::uint64_t held() const { return held_; }
    std::uint32_t inputDelay() const { return inputDelay_; }
    void setInputDelay(std::uint32_t steps);

    // The input delay for a round trip (milliseconds, with its variance):
    // the round trip in steps, and margins for jitter and the frames between
    // a step and its sending.
    static std::uint32_t delayFor(std::uint32_t roundTripMs, std::uint32_t varianceMs);

    // The joiner: its controls now, for every step up to the delay not yet given.
    void produce(const ControllerInput& controls);
    // The inputs of the next step are all there.
    bool ready() const;
    // Steps of the other side held beyond the next one.
    std::uint64_t heldAhead() const;
    // Inputs of the other side's own making have come (the host holds the
    // joiner's first steps at rest from the start).
    bool heardFrom() const { return held_ > rested_; }
    // Runs the next step: its frame record. The host passes its input for it.
    FrameInput advance(const StepInput& hostInput = {});

    // The next batch to send; `entries` is empty when there is nothing to say.
    Inputs outgoing();
    // True when the batch was taken; else `problem` says why it was refused.
    bool receive(const Inputs& inputs, std::string& problem);

private:
    StepInput rest() const { return StepInput{}; }
    void forgetOurs();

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
    std::uint32_t batches_ = 0;
};

} // namespace net
