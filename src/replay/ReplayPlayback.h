#pragma once
// ReplayPlayback: a recorded game being played back, in the window at its
// recorded speed or unseen as fast as it goes. It hands out the recorded
// frames and compares the world digests the game computes again with the
// recorded ones, remembering the first step at which they differ.

#include "replay/ReplayReader.h"

#include <cstdint>
#include <optional>
#include <string>

class ReplayPlayback {
public:
    explicit ReplayPlayback(ReplayReader reader, std::string name);

    // The next recorded frame, or null after the last.
    const ReplayFrame* pending() const { return hasPending_ ? &pending_ : nullptr; }
    void consume();
    // More frames after the last (see ReplayReader::appendFrames); the first
    // of them is pending next when all before it were consumed.
    bool appendFrames(const std::uint8_t* data, std::size_t size, std::uint32_t frames,
                      std::string& problem);

    // The world's digest after step `step` (60, 120...) of the game: compared
    // with the recorded one due there.
    void check(std::uint64_t step, std::uint64_t digest);

    // The first step whose digest differed, if one did.
    std::optional<std::uint64_t> firstDifference() const { return firstDifference_; }
    // One line saying where and how the game went another way.
    std::string differenceLine() const;
    std::uint64_t lastDigest() const { return lastDigest_; }
    const std::string& name() const { return name_; }
    const ReplayReader& reader() const { return reader_; }

private:
    ReplayReader reader_;
    std::string name_;
    ReplayFrame pending_;
    bool hasPending_ = false;
    std::size_t digestInFrame_ = 0; // digests of the pending frame checked so far
    std::uint64_t lastDigest_ = 0;
    std::optional<std::uint64_t> firstDifference_;
    std::uint64_t recordedThere_ = 0;
    std::uint64_t computedThere_ = 0;
};
