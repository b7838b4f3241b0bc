/*
 * Steps through a reader's frames one ahead of the caller and checks the game's digests against
 * them. The caller runs the pending frame, passes its digests to check in step order, and then
 * calls consume; consuming earlier would compare them with the next frame's.
 */
#include "replay/ReplayPlayback.h"

#include <cinttypes>
#include <cstdio>

ReplayPlayback::ReplayPlayback(ReplayReader reader, std::string name)
    : reader_(std::move(reader)), name_(std::move(name)) {
    hasPending_ = reader_.next(pending_);
}

void ReplayPlayback::consume() {
    hasPending_ = reader_.next(pending_);
    digestInFrame_ = 0;
}

bool ReplayPlayback::appendFrames(const std::uint8_t* data, std::size_t size, std::uint32_t frames,
                                  std::string& problem) {
    if (!reader_.appendFrames(data, size, frames, problem)) {
        return false;
    }
    // The reader had run out, so the first new frame must be fetched here; otherwise the frame
    // still pending stays and the new ones follow it.
    if (!hasPending_) {
        consume();
    }
    return true;
}

void ReplayPlayback::check(std::uint64_t step, std::uint64_t digest) {
    lastDigest_ = digest;
    if (!hasPending_ || digestInFrame_ >= pending_.digests.size()) {
        return; // the reader checked the counts: only a caller's slip gets here
    }
    const std::uint64_t recorded = pending_.digests[digestInFrame_++];
    // Later differences are not stored, though each check still moves on to the next recorded
    // digest.
    if (recorded != digest && !firstDifference_) {
        firstDifference_ = step;
        recordedThere_ = recorded;
        computedThere_ = digest;
    }
}

std::string ReplayPlayback::differenceLine() const {
    if (!firstDifference_) {
        return {};
    }
    char digests[96];
    std::snprintf(digests, sizeof digests,
                  " (world digest %016" PRIx64 ", recorded %016" PRIx64 ")", computedThere_,
                  recordedThere_);
    return "replay \"" + name_ + "\": the game differs from the recording at step " +
           std::to_string(*firstDifference_) + digests;
}
