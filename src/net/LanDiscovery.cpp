/*
 * Turns LAN queries and answers into datagrams and back. The answer's writer appends its fields in
 * order while its reader fetches them from the fixed offsets below, so a layout change must reach
 * both, and the sizes in the header too. Both readers check tag, size and version before touching
 * later bytes, and hand out a value only when every check has passed.
 */
#include "net/LanDiscovery.h"

#include "replay/ReplayFormat.h"

#include <algorithm>
#include <cstring>

namespace net {

namespace {

constexpr std::uint8_t kQueryTag[4] = {0xff, 0xff, 'C', 'Q'};
constexpr std::uint8_t kAnswerTag[4] = {0xff, 0xff, 'C', 'A'};
constexpr std::uint8_t kPlaceFree = 1u << 0;
// Each offset is the one before plus that field's width: 4 tag bytes and the version put the nonce
// at 5, then 5 + 4 = 9, 9 + 4 = 13, and so on.
constexpr std::size_t kNonceAt = 5;
constexpr std::size_t kSecondsAt = 9;
constexpr std::size_t kFlagsAt = 13;
constexpr std::size_t kBuildAt = 14;
constexpr std::size_t kRulesAt = 22;
constexpr std::size_t kNameLengthAt = 30;
constexpr std::size_t kNameAt = 31;

bool printable(char c) {
    return c >= 0x20 && c <= 0x7e;
}

// The size is tested first, so memcmp never reads past a short datagram.
bool tagged(const std::uint8_t* data, std::size_t size, const std::uint8_t (&tag)[4]) {
    return size >= sizeof tag && std::memcmp(data, tag, sizeof tag) == 0;
}

} // namespace

std::uint64_t buildDigest(const std::string& build) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : build) {
        // Without the cast, a byte above 0x7f would sign-extend where char is signed, and two
        // platforms would digest the same name differently.
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 0x100000001b3ull;
    }
    return hash;
}

std::string lanName(const std::string& text) {
    // The cut counts bytes, and each byte of a multibyte character becomes its own '?'.
    std::string name = text.substr(0, kLongestLanName);
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !printable(c); }, '?');
    return name.empty() ? "?" : name;
}

bool looksLikeLanQuery(const std::uint8_t* data, std::size_t size) {
    return tagged(data, size, kQueryTag);
}

std::vector<std::uint8_t> writeLanQuery(const LanQuery& query) {
    // The zero fill is the padding readLanQuery insists on.
    std::vector<std::uint8_t> bytes(kLanQuerySize, 0);
    std::memcpy(bytes.data(), kQueryTag, sizeof kQueryTag);
    bytes[4] = kLanVersion;
    std::vector<std::uint8_t> nonce;
    replay::putU32(nonce, query.nonce);
    std::copy(nonce.begin(), nonce.end(), bytes.begin() + kNonceAt);
    return bytes;
}

std::vector<std::uint8_t> writeLanAnswer(const LanAnswer& answer) {
    // Leaves 1 to 32 characters, so the length fits its byte and readLanAnswer accepts the name.
    const std::string name = lanName(answer.name);
    std::vector<std::uint8_t> bytes(kAnswerTag, kAnswerTag + sizeof kAnswerTag);
    bytes.push_back(kLanVersion);
    replay::putU32(bytes, answer.nonce);
    replay::putU32(bytes, answer.seconds);
    bytes.push_back(answer.placeFree ? kPlaceFree : 0);
    replay::putU64(bytes, answer.build);
    replay::putU64(bytes, answer.rules);
    bytes.push_back(static_cast<std::uint8_t>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    return bytes;
}

LanRead<LanQuery> readLanQuery(const std::uint8_t* data, std::size_t size) {
    if (!tagged(data, size, kQueryTag)) {
        return {std::nullopt, "not a query"};
    }
    if (size != kLanQuerySize) {
        return {std::nullopt, "a query of the wrong size"};
    }
    if (data[4] != kLanVersion) {
        return {std::nullopt, "a query of another version"};
    }
    if (std::any_of(data + kNonceAt + 4, data + size, [](std::uint8_t b) { return b != 0; })) {
        return {std::nullopt, "a query with something in its padding"};
    }
    return {LanQuery{replay::getU32(data + kNonceAt)}, {}};
}

LanRead<LanAnswer> readLanAnswer(const std::uint8_t* data, std::size_t size) {
    if (!tagged(data, size, kAnswerTag)) {
        return {std::nullopt, "not an answer"};
    }
    if (size < kShortestLanAnswer || size > kLongestLanAnswer) {
        return {std::nullopt, "an answer of the wrong size"};
    }
    if (data[4] != kLanVersion) {
        return {std::nullopt, "an answer of another version"};
    }
    if ((data[kFlagsAt] & ~kPlaceFree) != 0) {
        return {std::nullopt, "an answer with unknown flags"};
    }
    const std::size_t length = data[kNameLengthAt];
    // Byte 30 exists because the size was checked above. A 5-character name needs exactly 36
    // bytes; the 63-byte limit thus also holds the length to 32.
    if (length == 0 || kNameAt + length != size) {
        return {std::nullopt, "an answer whose name does not fill it"};
    }
    LanAnswer answer;
    answer.name.assign(reinterpret_cast<const char*>(data + kNameAt), length);
    if (!std::all_of(answer.name.begin(), answer.name.end(), printable)) {
        return {std::nullopt, "an answer with an unprintable name"};
    }
    answer.nonce = replay::getU32(data + kNonceAt);
    answer.seconds = replay::getU32(data + kSecondsAt);
    answer.placeFree = (data[kFlagsAt] & kPlaceFree) != 0;
    answer.build = replay::getU64(data + kBuildAt);
    answer.rules = replay::getU64(data + kRulesAt);
    return {std::move(answer), {}};
}

} // namespace net
