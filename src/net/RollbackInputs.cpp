#include "net/RollbackInputs.h"

#include <algorithm>

namespace net {

namespace {

constexpr double kStepsPerMs = 60.0 / 1000.0;

// What the host alone decides, cleared from an input that is not the host's
// and from one repeated as a prediction: toggles happen once.
StepInput withoutToggles(StepInput input) {
    input.toggleMenu = false;
    input.player2Toggles = 0;
    return input;
}

} // namespace

RollbackInputs::RollbackInputs(Side side, std::uint64_t startStep, std::uint32_t localDelay,
                               std::uint64_t window)
    : side_(side), localDelay_(std::min(localDelay, kLongestLocalDelay)),
      window_(std::clamp<std::uint64_t>(window, 1, kWidestWindow)), executed_(startStep),
      produced_(startStep), held_(startStep), newestSeen_(startStep), peerAck_(startStep),
      sentUpTo_(startStep) {
    // The first steps rest on both sides: nobody's input can be there yet.
    for (std::uint64_t step = startStep + 1; step <= startStep + localDelay_; ++step) {
        ours_[step] = StepInput{};
        theirs_[step] = StepInput{};
    }
    produced_ = held_ = newestSeen_ = peerAck_ = sentUpTo_ = startStep + localDelay_;
}

bool RollbackInputs::produce(const StepInput& mine) {
    StepInput input = side_ == Side::Host ? mine : StepInput{};
    input.player = quantized(mine.player);
    const std::uint64_t before = produced_;
    while (produced_ < executed_ + 1 + localDelay_) {
        ours_[++produced_] = input;
        input = withoutToggles(input);
    }
    return produced_ > before;
}

bool RollbackInputs::canRun() const {
    const std::uint64_t next = executed_ + 1;
    return next <= produced_ && next <= held_ + window_;
}

const StepInput* RollbackInputs::theirsAt(std::uint64_t step) const {
    const auto found = theirs_.find(step);
    return found != theirs_.end() ? &found->second : nullptr;
}

StepInput RollbackInputs::predicted(std::uint64_t step) const {
    auto before = theirs_.lower_bound(step);
    if (before == theirs_.begin()) {
        return StepInput{};
    }
    return withoutToggles(std::prev(before)->second);
}

FrameInput RollbackInputs::advance() {
    const std::uint64_t step = ++executed_;
    const auto mine = ours_.find(step);
    const StepInput own = mine != ours_.end() ? mine->second : StepInput{};
    StepInput other;
    if (const StepInput* real = theirsAt(step)) {
        other = *real;
    } else {
        other = predicted(step);
    }
    if (step > held_) {
        used_[step] = other;
    }
    if (firstWrong_ && *firstWrong_ <= step) {
        firstWrong_.reset(); // the rewind runs it again
    }
    return side_ == Side::Host ? stepFrame(own, other.player) : stepFrame(other, own.player);
}

void RollbackInputs::rewindTo(std::uint64_t step) {
    executed_ = std::max(step, confirmed());
    used_.erase(used_.upper_bound(executed_), used_.end());
}

std::uint64_t RollbackInputs::confirmed() const {
    std::uint64_t upTo = std::min(held_, executed_);
    if (firstWrong_) {
        upTo = std::min(upTo, *firstWrong_ - 1);
    }
    return upTo;
}

double RollbackInputs::advantage() const {
    // The other side sends a batch after its frame's steps, when it has
    // made its inputs up to the last step it ran plus its delay; it has run
    // on for half a round trip since.
    const double theirs = static_cast<double>(newestSeen_) - static_cast<double>(localDelay_) +
                          roundTrip_.ms() * 0.5 * kStepsPerMs;
    return static_cast<double>(executed_) - theirs;
}

bool RollbackInputs::waiting(double now) const {
    return !canRun() || (peerAck_ < sentUpTo_ && now - ackSince_ > kAckLateSeconds);
}

std::optional<Inputs> RollbackInputs::outgoing(double now) {
    if (peerAck_ >= produced_) {
        return std::nullopt;
    }
    const bool fresh = produced_ > sentUpTo_;
    const bool waits = waiting(now);
    if (!fresh && now - lastSentAt_ < (waits ? kStepSeconds : kQuietSeconds)) {
        return std::nullopt;
    }
    Inputs batch;
    batch.fromHost = side_ == Side::Host;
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
            ackSince_ = now;
        }
        roundTrip_.sent(newest, now);
        sentUpTo_ = newest;
    }
    lastSentAt_ = now;
    return batch;
}

bool RollbackInputs::receive(const Inputs& inputs, double now, std::string& problem) {
    if (inputs.fromHost != (side_ == Side::Joiner)) {
        problem = "inputs from the wrong side";
        return false;
    }
    if (inputs.ack > produced_) {
        problem = "an acknowledgement of inputs never sent";
        return false;
    }
    // The other side runs at most a window past what it holds of ours, and
    // makes its inputs at most its delay (and the step it is about to run)
    // ahead of that.
    const std::uint64_t last = inputs.first + inputs.entries.size() - 1;
    if (last > produced_ + window_ + kLongestLocalDelay + 1) {
        problem = "inputs too far ahead";
        return false;
    }
    for (std::size_t i = 0; i < inputs.entries.size(); ++i) {
        const StepInput* held = theirsAt(inputs.first + i);
        if (held && *held != inputs.entries[i]) {
            problem = "inputs that contradict ones already sent";
            return false;
        }
    }
    const std::uint64_t kept = confirmed();
    for (std::size_t i = 0; i < inputs.entries.size(); ++i) {
        const std::uint64_t step = inputs.first + i;
        if (step <= kept || !theirs_.emplace(step, inputs.entries[i]).second) {
            continue; // confirmed, or held already
        }
        newestSeen_ = std::max(newestSeen_, step);
        const auto ran = used_.find(step);
        if (ran != used_.end() && ran->second != inputs.entries[i] &&
            (!firstWrong_ || step < *firstWrong_)) {
            firstWrong_ = step;
        }
    }
    while (theirsAt(held_ + 1)) {
        ++held_;
    }
    if (inputs.ack > peerAck_) {
        peerAck_ = inputs.ack;
        ackSince_ = now;
        roundTrip_.acknowledged(inputs.ack, now);
    }
    forget();
    return true;
}

void RollbackInputs::forget() {
    const std::uint64_t kept = confirmed();
    ours_.erase(ours_.begin(), ours_.upper_bound(std::min(peerAck_, kept)));
    // The newest confirmed input of the other side stays: predictions repeat it.
    theirs_.erase(theirs_.begin(), theirs_.lower_bound(kept));
    used_.erase(used_.begin(), used_.upper_bound(held_));
}

} // namespace net
