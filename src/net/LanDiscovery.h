#pragma once
// The wire of finding games on the local network: a query that a joiner's
// browser broadcasts to the game port, and the answer a hosting game sends
// back to the query's sender.
//
//   query  (always kLanQuerySize bytes)
//     tag "\xff\xff" "CQ", version u8, nonce u32, zeros to the end
//   answer (31 to 63 bytes)
//     tag "\xff\xff" "CA", version u8, the query's nonce u32,
//     seconds u32 (how long the host's game has run, at 60 steps a second),
//     flags u8 (bit 0: the second place is free; no other bit is set),
//     build digest u64, rules digest u64,
//     name length u8 (1 to kLongestLanName), the name, printable ASCII
//
// Numbers are little-endian. A datagram starting with \xff\xff is never
// ENet's (its first two bytes would be a peer id with the compression flag,
// which neither side uses), so both travel on the game port beside ENet.
// The answer is always smaller than the query it answers: a host can never
// be made to send more than it was sent. It carries digests of the build
// and rules, not their text, and never the invitation code.
//
// A reader checks everything (size, tag, version, flags, the name's length
// and characters, padding) and refuses a datagram whole with a reason.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace net {

constexpr std::uint8_t kLanVersion = 1;
constexpr std::size_t kLanQuerySize = 128;
constexpr std::size_t kLongestLanName = 32;
constexpr std::size_t kShortestLanAnswer = 31 + 1;
constexpr std::size_t kLongestLanAnswer = 31 + kLongestLanName;
static_assert(kLongestLanAnswer < kLanQuerySize, "an answer is never larger than its query");

struct LanQuery {
    std::uint32_t nonce = 0; // chosen by the browser, echoed by the answer
};

struct LanAnswer {
    std::uint32_t nonce = 0;
    std::uint32_t seconds = 0;
    bool placeFree = false;
    std::uint64_t build = 0; // buildDigest of the host's build name
    std::uint64_t rules = 0; // the host's rules digest
    std::string name;        // printable, 1 to kLongestLanName characters
};

// A 64-bit digest (FNV-1a) of a build name: equal names, equal digests.
std::uint64_t buildDigest(const std::string& build);
// `text` made fit for an answer: anything unprintable becomes '?', and it is
// cut to kLongestLanName; an empty one becomes "?".
std::string lanName(const std::string& text);

// True when the datagram claims to be a query (its tag), whether or not it
// is a good one.
bool looksLikeLanQuery(const std::uint8_t* data, std::size_t size);

std::vector<std::uint8_t> writeLanQuery(const LanQuery& query);
std::vector<std::uint8_t> writeLanAnswer(const LanAnswer& answer);

template <typename T> struct LanRead {
    std::optional<T> value;
    std::string problem; // why it was refused, when it was
};
LanRead<LanQuery> readLanQuery(const std::uint8_t* data, std::size_t size);
LanRead<LanAnswer> readLanAnswer(const std::uint8_t* data, std::size_t size);

} // namespace net
