#include "net/Lockstep.h"

#include <algorithm>

namespace net {

namespace {

constexpr std::uint64_t kStepsPerSecond = 60;
// The frame clock runs two steps in one frame and none in the next now and
// then (its rounding, or steps owed after a wait), so a step can run a frame
// off its time on either side: one step of margin covers it.
constexpr std::uint64_t kClockMargin = 1;

} // namespace

Lockstep::Lockstep(Role role, std::uint64_t startStep, std::uint32_t inputDelay)
    : role_(role), executed_(startStep),
      inputDelay_(std::clamp<std::uint32_t>(inputDelay, 1, kLongestInputDelay)),
      produced_(startStep), peerAck_(startStep), held_(startStep), rested_(startStep),
      sentUpTo_(startStep) {
    // The joiner's first steps rest: it is still catching up when the host
    // reaches them.
    const std::uint64_t rested = startStep + inputDelay_;
    if (role_ == Role::Host) {
        for (std::uint64_t step = startStep + 1; step <= rested; ++step) {
            theirs_[step] = rest();
        }
        held_ = rested;
        rested_ = rested;
    } else {
        produced_ = rested;
        peerAck_ = rested; // the host made them itself
        sentUpTo_ = rested;
    }
}

void Lockstep::setInputDelay(std::uint32_t steps) {
    inputDelay_ = std::clamp<std::uint32_t>(steps, 1, kLongestInputDelay);
}

std::uint32_t Lockstep::delayFor(std::uint32_t roundTripMs, std::uint32_t varianceMs) {
    // In whole numbers: ceil(ms × 60 / 1000), a step being 16.67 ms.
    const std::uint64_t ms = std::uint64_t{roundTripMs} + 2 * std::uint64_t{varianceMs};
    const std::uint64_t steps = (ms * kStepsPerSecond + 999) / 1000 + kClockMargin;
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(steps, 1, kLongestInputDelay));
}

void Lockstep::followRoundTrip(std::uint64_t mostHeld) {
    if (role_ != Role::Joiner || !roundTrip_.measured()) {
        return;
    }
    const std::uint32_t delay = delayFor(static_cast<std::uint32_t>(roundTrip_.ms()),
                                         static_cast<std::uint32_t>(roundTrip_.varianceMs()));
    setInputDelay(delay + static_cast<std::uint32_t>(std::min(heldAhead(), mostHeld)));
}

void Lockstep::produce(const ControllerInput& controls) {
    if (role_ != Role::Joiner) {
        return;
    }
    StepInput input;
    input.player = quantized(controls);
    while (produced_ < executed_ + inputDelay_) {
        ours_[++produced_] = input;
    }
}

bool Lockstep::ready() const {
    const std::uint64_t next = executed_ + 1;
    if (role_ == Role::Host) {
        return theirs_.contains(next);
    }
    return theirs_.contains(next) && next <= produced_;
}

std::uint64_t Lockstep::heldAhead() const {
    return held_ > executed_ + 1 ? held_ - executed_ - 1 : 0;
}

FrameInput Lockstep::advance(const StepInput& hostInput) {
    const std::uint64_t next = ++executed_;
    const auto theirs = theirs_.find(next);
    const StepInput other = theirs != theirs_.end() ? theirs->second : rest();
    if (theirs != theirs_.end()) {
        theirs_.erase(theirs);
    }
    if (role_ == Role::Host) {
        StepInput mine = hostInput;
        mine.player = quantized(hostInput.player);
        ours_[next] = mine;
        produced_ = next;
        forgetOurs();
        return stepFrame(mine, other.player);
    }
    const auto mine = ours_.find(next);
    const ControllerInput controls = mine != ours_.end() ? mine->second.player : ControllerInput{};
    forgetOurs();
    return stepFrame(other, controls);
}

bool Lockstep::waiting(double now) const {
    return !ready() || (peerAck_ < sentUpTo_ && now - ackSince_ > kAckLateSeconds);
}

std::optional<Inputs> Lockstep::outgoing(double now) {
    if (peerAck_ >= produced_) {
        return std::nullopt; // the other side holds all we made; a batch has at least a step
    }
    const bool fresh = produced_ > sentUpTo_;
    const bool waits = waiting(now);
    if (!fresh && now - lastSentAt_ < (waits ? kStepSeconds : kQuietSeconds)) {
        return std::nullopt;
    }
    Inputs batch;
    batch.fromHost = role_ == Role::Host;
    batch.ack = held_;
    std::uint64_t from = peerAck_ + 1;
    if (!waits) {
        const std::uint64_t repeated = produced_ >= kRedundancy ? produced_ - kRedundancy + 1 : 1;
        from = std::max(from, std::min(sentUpTo_ + 1, repeated));
    }
    batch.first = from;
    for (auto it = ours_.lower_bound(from);
         it != ours_.end() && batch.entries.size() < kMostInputsInBatch; ++it) {
        if (it->first != batch.first + batch.entries.size()) {
            break; // never happens: our own steps are made without gaps
        }
        batch.entries.push_back(it->second);
    }
    if (batch.entries.empty()) {
        return std::nullopt;
    }
    const std::uint64_t newest = batch.first + batch.entries.size() - 1;
    if (newest > sentUpTo_) {
        if (peerAck_ >= sentUpTo_) {
            ackSince_ = now; // nothing was out: the acknowledgement's wait starts here
        }
        roundTrip_.sent(newest, now);
        sentUpTo_ = newest;
    }
    lastSentAt_ = now;
    return batch;
}

bool Lockstep::receive(const Inputs& inputs, double now, std::string& problem) {
    if (inputs.fromHost != (role_ == Role::Joiner)) {
        problem = "inputs from the wrong side";
        return false;
    }
    if (inputs.ack > produced_) {
        problem = "an acknowledgement of inputs never sent";
        return false;
    }
    const std::uint64_t last = inputs.first + inputs.entries.size() - 1;
    if (last > executed_ + kMostAhead) {
        problem = "inputs too far ahead";
        return false;
    }
    for (std::size_t i = 0; i < inputs.entries.size(); ++i) {
        const auto held = theirs_.find(inputs.first + i);
        if (held != theirs_.end() && held->second != inputs.entries[i]) {
            problem = "inputs that contradict ones already sent";
            return false;
        }
    }
    for (std::size_t i = 0; i < inputs.entries.size(); ++i) {
        const std::uint64_t step = inputs.first + i;
        if (step > held_) {
            theirs_.emplace(step, inputs.entries[i]);
        }
    }
    while (theirs_.contains(held_ + 1)) {
        ++held_;
    }
    if (inputs.ack > peerAck_) {
        peerAck_ = inputs.ack;
        ackSince_ = now;
        roundTrip_.acknowledged(inputs.ack, now);
    }
    forgetOurs();
    return true;
}

void Lockstep::forgetOurs() {
    // Kept until the other side has them and (the joiner's) they have run.
    ours_.erase(ours_.begin(), ours_.upper_bound(std::min(peerAck_, executed_)));
}

} // namespace net
