#pragma once
// ReplayReader: opens a replay file, checks all of it, then hands out its
// frames one at a time.
//
// Opening reads the header, unpacks the frames and decodes every one of them
// before the first is handed out, so a truncated, damaged, foreign or
// other-version file, or one recorded with other rules, is refused at once
// with one line naming the file and the reason: `replay "<file>": <reason>`.
// Every count in the file is checked against the bytes that are really there,
// and nothing is allocated beyond the file and its unpacked frames (bounded
// by the file's size and by kLargestBody), so no input crashes, hangs or
// exhausts memory.

#include "replay/FrameInput.h"
#include "replay/ReplaySummary.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ReplayFrame {
    FrameInput input;
    // The world digests recorded after steps 60, 120... that this frame ran.
    std::vector<std::uint64_t> digests;
};

class ReplayReader {
public:
    // False when the file cannot be used; error() then holds the line. With
    // `rulesDigest`, a file recorded under other rules is refused too.
    bool open(const std::string& path, std::optional<std::uint64_t> rulesDigest);
    // The same for bytes already in memory; `name` stands for the file in
    // the error line.
    bool openBytes(std::vector<std::uint8_t> bytes, const std::string& name,
                   std::optional<std::uint64_t> rulesDigest);

    // The next frame, in recording order; false after the last.
    bool next(ReplayFrame& frame);
    // Frames that follow the last one held, as the writer's own records (a
    // network host sends what it plays after the file so): `frames` whole
    // records, decoded and checked before any is taken. False, with
    // `problem` set and nothing taken, when they do not decode to exactly
    // that or would make the recording longer than a file may be.
    bool appendFrames(const std::uint8_t* data, std::size_t size, std::uint32_t frames,
                      std::string& problem);

    std::uint32_t seed() const { return seed_; }
    std::int32_t firstEntityId() const { return firstEntityId_; }
    std::uint64_t rulesDigest() const { return rules_; }
    std::uint32_t version() const { return version_; }
    // The build that recorded the file; empty for a version 1 file, which
    // does not say.
    const std::string& build() const { return build_; }
    // The game's summary; none in files before version 3.
    const std::optional<ReplaySummary>& summary() const { return summary_; }
    std::uint32_t frames() const { return frames_; }
    std::uint64_t steps() const { return steps_; }
    const std::string& error() const { return error_; }

private:
    bool fail(const std::string& name, const std::string& reason);
    bool decodeAll(const std::string& name);

    struct Cursor {
        std::size_t at = 0;
        std::uint64_t steps = 0;
        FrameInput last;
    };
    // Decodes one frame at the cursor; an empty reason means success.
    std::string decode(Cursor& cursor, ReplayFrame& frame) const;

    std::uint32_t version_ = 0;
    std::string build_;
    std::optional<ReplaySummary> summary_;
    std::uint32_t seed_ = 0;
    std::int32_t firstEntityId_ = 0;
    std::uint64_t rules_ = 0;
    std::uint32_t frames_ = 0;
    std::uint64_t steps_ = 0;
    std::vector<std::uint8_t> body_;
    Cursor cursor_;
    Cursor end_; // after the last frame held
    std::string error_;
};
