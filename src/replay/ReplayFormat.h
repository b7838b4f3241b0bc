#pragma once
// The layout of a replay file, shared by the writer and the reader; the
// format itself is described in docs/replay-format.md. Everything is
// little-endian; floats are stored by their IEEE bits.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace replay {

constexpr char kMagic[4] = {'C', 'V', 'R', 'P'};
// Version 2 names the build that recorded the file; version 3 adds a summary
// of the game for the replays screen (raiders destroyed, a network game or
// not), so that listing the replays reads headers instead of playing every
// game again. Versions 1 and 2, which lack these, are still read.
constexpr std::uint32_t kVersion = 3;
constexpr std::uint32_t kOldestVersion = 1;
constexpr std::uint32_t kFirstVersionWithSummary = 3;
// The fields both versions share, before version 2's build name and the
// header's checksum.
constexpr std::size_t kHeaderFields = 48;
constexpr std::size_t kVersion1HeaderSize = kHeaderFields + 4;
// A build name is printable ASCII of at most this many bytes.
constexpr std::size_t kLongestBuild = 64;
// The summary of version 3: raiders destroyed (u32) and its flags (u8).
constexpr std::size_t kSummarySize = 5;
constexpr std::uint8_t kSummaryNetworkGame = 1u << 0;
constexpr std::uint8_t kSummaryFlagsUsed = 0x01;
// The header from version 2 on: the fields, the name's length (u8), the name,
// from version 3 the summary, then the checksum.
constexpr std::size_t headerSize(std::size_t buildLength, std::uint32_t version = kVersion) {
    return kHeaderFields + 1 + buildLength +
           (version >= kFirstVersionWithSummary ? kSummarySize : 0) + 4;
}
// A world digest follows the frame in which step 60, 120, 180... ran.
constexpr std::uint64_t kDigestEvery = 60;
// Files above this are refused unread; a game of ten hours takes a few
// megabytes.
constexpr std::size_t kLargestFile = 64u << 20;
// Nor may the frames unpack to more than this: zlib packs at most about
// 1032 to 1, so the bound also follows from the file's size.
constexpr std::size_t kLargestBody = 256u << 20;
constexpr std::size_t kMostPackingRatio = 1032;

// A recording may hold at most a day of play, so that checking any file
// ends in minutes; nobody joins and leaves more often than this in a frame.
constexpr std::uint64_t kMostSteps = 60ull * 60 * 60 * 24;
constexpr std::uint32_t kMostToggles = 16;

// Frame flags.
constexpr std::uint8_t kStepSecondsFollow = 1u << 0;
constexpr std::uint8_t kPlayer1Follows = 1u << 1;
constexpr std::uint8_t kPlayer2Follows = 1u << 2;
constexpr std::uint8_t kSlowMotion = 1u << 3;
constexpr std::uint8_t kTogglePlayer2 = 1u << 4; // a count of toggles follows
constexpr std::uint8_t kToggleMenu = 1u << 5;
constexpr std::uint8_t kSettingsFollow = 1u << 6;
constexpr std::uint8_t kFrameFlagsUsed = 0x7f;
// Controller flags.
constexpr std::uint8_t kDirectionFollows = 1u << 0;
constexpr std::uint8_t kAimFollows = 1u << 1;
constexpr std::uint8_t kTrigger = 1u << 2;
constexpr std::uint8_t kBigShot = 1u << 3;
constexpr std::uint8_t kHeadingFollows = 1u << 4;
constexpr std::uint8_t kControllerFlagsUsed = 0x1f;

// How many digests fall due while `steps` more steps run after `before`.
inline std::uint64_t digestsDue(std::uint64_t before, std::uint64_t steps) {
    return (before + steps) / kDigestEvery - before / kDigestEvery;
}

inline void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}
inline void putU64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    putU32(out, static_cast<std::uint32_t>(v));
    putU32(out, static_cast<std::uint32_t>(v >> 32));
}
inline std::uint32_t getU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline std::uint64_t getU64(const std::uint8_t* p) {
    return getU32(p) | static_cast<std::uint64_t>(getU32(p + 4)) << 32;
}

} // namespace replay
