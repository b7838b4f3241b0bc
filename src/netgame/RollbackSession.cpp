#include "netgame/RollbackSession.h"

#include "world/GameWorld.h"
#include "world/PlayState.h"

#include <algorithm>
#include <cassert>
#include <chrono>

namespace {

// A frame runs at most this many steps, and owes at most this many after a
// wait: what a wait cost beyond it is let go, as the lockstep does.
constexpr std::int64_t kMostOwed = 8;
// The side this many steps ahead of the other lets one of its steps go, at
// most once in kSkipEvery frames: a step now and then is not felt, and the
// other side's frames close the gap meanwhile.
constexpr double kAheadTolerance = 1.5;
constexpr std::uint64_t kSkipEvery = 10;
// The side this many steps behind the other (a joiner that has just caught
// up with the host's game, which ran on meanwhile) runs a step more a frame
// while the other's inputs for it are there: the other need not wait at
// the end of its window for it, and nothing is run on a guess.
constexpr double kBehindTolerance = 3.0;

double secondsSince(std::chrono::steady_clock::time_point began) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

} // namespace

RollbackSession::RollbackSession(net::RollbackInputs::Side side, std::uint32_t localDelay,
                                 std::uint64_t window)
    : inputs_(side, playState.gameSteps(), localDelay, window),
      // Every step from the confirmed one to the last run, after a frame
      // that ran its most.
      ring_(inputs_.window() + kMostOwed + 2), confirmed_(playState.gameSteps()) {
    Kept& start = keptAt(confirmed_);
    start.step = confirmed_;
    gameWorld.save(start.snapshot);
    StepEffects& effects = gameWorld.effects();
    effects.setConfirming(false);
    effects.confirm(confirmed_);
}

RollbackSession::~RollbackSession() {
    gameWorld.effects().setConfirming(true);
}

const WorldSnapshot* RollbackSession::snapshotAfter(std::uint64_t step) const {
    const Kept& kept = ring_[step % ring_.size()];
    return kept.step == step && step >= confirmed_ && step <= inputs_.executed() ? &kept.snapshot
                                                                                 : nullptr;
}

void RollbackSession::frame(std::uint32_t steps, const StepInput& mine) {
    rollBack();
    owed_ += steps;
    ++framesSinceSkip_;
    if (owed_ > 0 && framesSinceSkip_ >= kSkipEvery && inputs_.advantage() > kAheadTolerance) {
        --owed_;
        ++figures_.stepsSkipped;
        framesSinceSkip_ = 0;
    } else if (owed_ > 0 && inputs_.advantage() < -kBehindTolerance &&
               inputs_.held() > inputs_.executed() + static_cast<std::uint64_t>(owed_)) {
        ++owed_;
        ++figures_.stepsCaughtUp;
    }
    pendingMenu_ = pendingMenu_ != mine.toggleMenu;
    pendingJoin_ += mine.player2Toggles;
    waiting_ = false;
    std::int64_t ran = 0;
    while (owed_ > 0 && ran < kMostOwed) {
        StepInput now = mine;
        now.toggleMenu = pendingMenu_;
        now.player2Toggles = static_cast<std::uint8_t>(std::min<std::uint32_t>(pendingJoin_, 255));
        if (inputs_.produce(now)) {
            pendingMenu_ = false;
            pendingJoin_ = 0;
        }
        if (!inputs_.canRun()) {
            waiting_ = true;
            break;
        }
        runStep();
        ++figures_.steps;
        --owed_;
        ++ran;
    }
    if (waiting_) {
        ++figures_.framesWaiting;
    }
    owed_ = std::min(owed_, kMostOwed);
    confirm();
}

void RollbackSession::runStep() {
    const FrameInput input = inputs_.advance();
    Kept& kept = keptAt(inputs_.executed());
    kept.step = inputs_.executed();
    kept.input = input;
    // Both sides act on every input as it comes to its step, the host's own
    // pause too: it may yet be run again. The host's clock follows its
    // slow-motion key, which stays as it holds it.
    kept.digests =
        playState.playInput(input, false, inputs_.side() == net::RollbackInputs::Side::Host);
    kept.raiders = playState.raidersDestroyed();
    gameWorld.save(kept.snapshot);
}

void RollbackSession::rollBack() {
    const std::optional<std::uint64_t> wrong = inputs_.firstWrong();
    if (!wrong) {
        return;
    }
    const auto began = std::chrono::steady_clock::now();
    const std::uint64_t from = *wrong - 1;
    const std::uint64_t to = inputs_.executed();
    Kept& base = keptAt(from);
    // Never fails: the first wrong step comes after the confirmed one, and
    // the ring keeps every step from there on.
    assert(base.step == from);
    gameWorld.restore(base.snapshot);
    inputs_.rewindTo(from);
    while (inputs_.executed() < to) {
        runStep();
    }
    const double seconds = secondsSince(began);
    ++figures_.rollbacks;
    figures_.stepsRerun += to - from;
    figures_.mostRerun = std::max(figures_.mostRerun, to - from);
    figures_.rerunSeconds += seconds;
    figures_.mostRerunSeconds = std::max(figures_.mostRerunSeconds, seconds);
}

void RollbackSession::confirm() {
    const std::uint64_t upTo = inputs_.confirmed();
    for (std::uint64_t step = confirmed_ + 1; step <= upTo; ++step) {
        const Kept& kept = keptAt(step);
        if (sink_) {
            sink_(kept.input, kept.digests, kept.raiders);
        }
    }
    confirmed_ = std::max(confirmed_, upTo);
    gameWorld.effects().confirm(confirmed_);
}

void RollbackSession::dropUnconfirmed() {
    if (inputs_.executed() == confirmed_) {
        return;
    }
    gameWorld.restore(keptAt(confirmed_).snapshot);
    inputs_.rewindTo(confirmed_);
    // No step after the confirmed one runs again as it was: what they played
    // stops, and a game going on alone hears its own steps there afresh.
    gameWorld.effects().abandonAfter(confirmed_);
    gameWorld.playEffects();
}
