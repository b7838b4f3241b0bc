#pragma once
// RollbackInputs: the inputs of a rolled-back network game, on one side.
//
// Each side runs its steps at once. Its own input for a step is made
// `localDelay` steps ahead (0 to kLongestLocalDelay), so that it has a
// head start on the wire; the other side's input, until it comes, is
// predicted by repeating the newest one held before that step. The held
// state repeats (controls, step length, slow motion, settings); what happens
// once (the menu toggled, the second ship's coming) is never predicted.
// The first `localDelay` steps after the start rest on both sides.
//
// At most `window` steps may run past the last step whose inputs are all
// held; past that the side waits (`canRun`). A step's input that arrives and
// differs from the one the step ran with makes that step the first wrong
// one: the driver puts the world back to before it (`rewindTo`) and runs the
// steps again, which then take the inputs held and predict the rest anew.
// A step is confirmed once both inputs of it and of every step before it
// are held and it ran with them.
//
// Both sides are alike, the host and the joiner; only what the host alone
// decides travels in the host's entries. Batches are the lockstep's
// (net::Inputs, the same wire and checks): each holds the steps never sent
// and the last few again, starts from the other side's acknowledgement while
// this side waits or its acknowledgement stands, and acknowledges the other
// side's steps held so far.
//
// Time sync: `advantage` estimates how many steps this side runs ahead of
// the other (the other's newest input, less its delay, plus the half round
// trip it has run since); the side ahead slows a little, so that neither
// runs far on prediction.

#include "net/NetMessage.h"
#include "net/RoundTrip.h"
#include "net/StepInput.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace net {

class RollbackInputs {
public:
    enum class Side { Host, Joiner };

    static constexpr std::uint32_t kLongestLocalDelay = net::kLongestLocalDelay;
    static constexpr std::uint64_t kDefaultWindow = 12;
    // The widest window a game may ask for: the snapshots kept grow with it.
    static constexpr std::uint64_t kWidestWindow = 30;
    static constexpr std::size_t kRedundancy = 4;
    static constexpr double kStepSeconds = 1.0 / 60.0;
    // As the lockstep's: an acknowledgement standing this long lost a batch.
    static constexpr double kAckLateSeconds = 4.0 * kStepSeconds;
    static constexpr double kQuietSeconds = 0.1;

    RollbackInputs(Side side, std::uint64_t startStep, std::uint32_t localDelay,
                   std::uint64_t window = kDefaultWindow);

    Side side() const { return side_; }
    std::uint32_t localDelay() const { return localDelay_; }
    std::uint64_t window() const { return window_; }
    std::uint64_t executed() const { return executed_; }
    std::uint64_t produced() const { return produced_; }
    // All the other side's inputs are held up to this step.
    std::uint64_t held() const { return held_; }
    // The newest step of the other side's seen, held or not.
    std::uint64_t newestSeen() const { return newestSeen_; }

    // This side's input, made now, for every step up to the next one to run
    // plus the delay that has none yet. The host's toggles go with the first
    // of those steps only; the joiner's carries only its controls. False
    // when no step was left to give it to (the caller keeps the toggles).
    bool produce(const StepInput& mine);
    // The next step's own input is made and it lies within the window.
    bool canRun() const;
    // Runs the next step: its frame record, the other side's part held or
    // predicted.
    FrameInput advance();
    // The earliest step run with a prediction an arrived input proved wrong.
    std::optional<std::uint64_t> firstWrong() const { return firstWrong_; }
    // The world was put back to the end of `step` (not before the confirmed
    // step): the steps after it run again with `advance`.
    void rewindTo(std::uint64_t step);
    // Steps run with both sides' real inputs, with none wrong before them.
    std::uint64_t confirmed() const;

    // Steps this side runs ahead of the other, as well as it can tell.
    double advantage() const;
    const RoundTrip& roundTrip() const { return roundTrip_; }

    // The batch to send at `now` (seconds, a clock that only goes forward).
    std::optional<Inputs> outgoing(double now);
    // True when the batch was taken; else `problem` says why it was refused,
    // and nothing of it was taken.
    bool receive(const Inputs& inputs, double now, std::string& problem);

private:
    const StepInput* theirsAt(std::uint64_t step) const;
    StepInput predicted(std::uint64_t step) const;
    bool waiting(double now) const;
    void forget();

    Side side_;
    std::uint32_t localDelay_;
    std::uint64_t window_;
    std::uint64_t executed_; // the last step run
    std::uint64_t produced_; // our own inputs made up to here
    std::uint64_t held_;     // the other side's, all held up to here
    std::uint64_t newestSeen_;
    std::uint64_t peerAck_; // the other side holds ours up to here
    std::optional<std::uint64_t> firstWrong_;
    std::map<std::uint64_t, StepInput> ours_;   // kept until acknowledged and confirmed
    std::map<std::uint64_t, StepInput> theirs_; // held, kept until confirmed
    std::map<std::uint64_t, StepInput> used_;   // what steps past `held_` ran with
    std::uint64_t sentUpTo_;
    double lastSentAt_ = -1.0e9;
    double ackSince_ = 0.0;
    RoundTrip roundTrip_;
};

} // namespace net
