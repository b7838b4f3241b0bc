#pragma once
// ReplayWriter: builds a replay file in memory, frame by frame, and writes
// it whole (to a temporary name, then renamed) when the game ends.
//
// Each frame stores only what changed since the frame before, so a frame in
// which nobody touches anything costs two bytes before packing. The world
// digests due in a frame (one after every 60th step) are handed in with it.
// The file names the build that wrote it (kit/BuildName).

#include "replay/FrameInput.h"
#include "replay/ReplaySummary.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class ReplayWriter {
public:
    // The game starts from the generator seeded with `seed` and gives its
    // first entity the id `firstEntityId`.
    ReplayWriter(std::uint32_t seed, std::int32_t firstEntityId, std::uint64_t rulesDigest);

    // How many digests `add` expects with a frame of `steps` steps: the
    // digests after steps 60, 120... that the frame runs, in order.
    std::uint64_t digestsDueIn(std::uint32_t steps) const;
    // Appends a frame; false (and nothing appended) when the number of
    // digests is not the number due.
    bool add(const FrameInput& frame, std::span<const std::uint64_t> digests);

    // The build named in the file: this one's unless a test writes another
    // build's file (cut to replay::kLongestBuild bytes).
    void setBuild(std::string build);
    const std::string& build() const { return build_; }

    // What the replays screen shows of the game without playing it; the
    // recorder keeps it up to date as the game goes.
    void setSummary(const ReplaySummary& summary) { summary_ = summary; }
    const ReplaySummary& summary() const { return summary_; }

    std::uint64_t steps() const { return steps_; }
    std::uint32_t seed() const { return seed_; }
    std::uint32_t frames() const { return frames_; }

    // The frames as recorded so far, unpacked: what a network host sends of
    // the frames it plays after sending the file.
    std::span<const std::uint8_t> body() const { return body_; }
    // The whole file: header, then the packed frames.
    std::vector<std::uint8_t> bytes() const;
    // False when the file cannot be written; `error` then says why.
    bool save(const std::string& path, std::string* error = nullptr) const;

private:
    std::uint32_t seed_;
    std::int32_t firstEntityId_;
    std::uint64_t rules_;
    std::string build_;
    ReplaySummary summary_;
    std::uint32_t frames_ = 0;
    std::uint64_t steps_ = 0;
    FrameInput last_; // what the reader will hold before the next frame
    std::vector<std::uint8_t> body_;
};
