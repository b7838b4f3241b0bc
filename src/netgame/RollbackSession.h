#pragma once
// RollbackSession: runs the shared game's steps at once on this side, and
// puts them right when the other side's inputs prove a prediction wrong.
//
// Each displayed frame (`frame`): if an input that arrived since the last
// frame differs from the one a step ran with, the world is put back to the
// snapshot saved after the step before the first wrong one, and the steps up
// to where the frame began run again with the inputs held now; then the
// frame's own steps run, the other side's part predicted where it is not
// there yet, as far as the window lets. The world is saved after every step
// into a ring of snapshots that covers every step not yet confirmed.
//
// What the confirmed steps ran with goes to the confirmed sink, with the
// replay's world digest after every 60th step, in step order and once each:
// a recording and the two sides' digest checks see confirmed steps only.
// The step effects are confirmed up to the same step (StepEffects holds
// lasting effects until then, and the frame stops sounds a correction
// undid).
//
// A side whose next step would run past the window waits; the side that
// runs ahead of the other (RollbackInputs::advantage) lets a step go now and
// then so that the two meet again.
//
// It drives the process-wide play state and world; while it lives they
// confirm effects on its word only. The net/ layer's RollbackInputs keeps
// the inputs; the caller carries its batches both ways.

#include "net/RollbackInputs.h"
#include "world/WorldSnapshot.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class RollbackSession {
public:
    // One confirmed step: its frame record, the world digests due in it and
    // the raiders the players had destroyed by its end.
    using ConfirmedSink = std::function<void(
        const FrameInput& frame, std::span<const std::uint64_t> digests, std::uint32_t raiders)>;

    struct Figures {
        std::uint64_t steps = 0;         // steps run the first time
        std::uint64_t rollbacks = 0;     // frames that put the world back
        std::uint64_t stepsRerun = 0;    // steps run again, all told
        std::uint64_t mostRerun = 0;     // the most in one frame
        std::uint64_t framesWaiting = 0; // frames that wanted a step and the window held it
        std::uint64_t stepsSkipped = 0;  // let go to let the other side catch up
        std::uint64_t stepsCaughtUp = 0; // run beyond the clock's to catch up with the other
        double rerunSeconds = 0.0;       // the time spent running steps again
        double mostRerunSeconds = 0.0;   // the most in one frame
    };

    // The world as it stands, at the play state's step, is where both sides
    // start.
    RollbackSession(net::RollbackInputs::Side side, std::uint32_t localDelay,
                    std::uint64_t window = net::RollbackInputs::kDefaultWindow);
    ~RollbackSession();
    RollbackSession(const RollbackSession&) = delete;
    RollbackSession& operator=(const RollbackSession&) = delete;

    net::RollbackInputs& inputs() { return inputs_; }
    const net::RollbackInputs& inputs() const { return inputs_; }
    void setConfirmedSink(ConfirmedSink sink) { sink_ = std::move(sink); }

    // One displayed frame: the clock granted `steps`; `mine` is this side's
    // input as its controls stand now. The host's toggles wait for the next
    // step its input is made for.
    void frame(std::uint32_t steps, const StepInput& mine);
    // The last frame wanted a step and the window held it.
    bool waiting() const { return waiting_; }
    // The world saved after `step`, while it is kept (the confirmed step to
    // the last one run); null otherwise.
    const WorldSnapshot* snapshotAfter(std::uint64_t step) const;
    const Figures& figures() const { return figures_; }
    // The last step both sides' inputs confirmed.
    std::uint64_t confirmed() const { return confirmed_; }
    // Puts the world back to the confirmed step: the steps run on prediction
    // after it are undone, as a game the other side has left never had them.
    void dropUnconfirmed();

private:
    struct Kept {
        std::uint64_t step = 0;
        WorldSnapshot snapshot;
        FrameInput input;
        std::vector<std::uint64_t> digests;
        std::uint32_t raiders = 0;
    };
    Kept& keptAt(std::uint64_t step) { return ring_[step % ring_.size()]; }
    void runStep();
    void rollBack();
    void confirm();

    net::RollbackInputs inputs_;
    std::vector<Kept> ring_;
    std::uint64_t confirmed_;
    std::int64_t owed_ = 0;
    std::uint64_t framesSinceSkip_ = 0; // frames since the last step let go
    bool waiting_ = false;
    bool pendingMenu_ = false;      // the host's pause key, not yet in an input
    std::uint32_t pendingJoin_ = 0; // the second ship's coming, likewise
    ConfirmedSink sink_;
    Figures figures_;
};
