/*
 * Draws, writes and reads invitation codes as 30-bit numbers. kAlphabet ties the two directions
 * together: formatInvitationCode indexes it with groups of five bits, highest first, and
 * parseInvitationCode gets each group back through valueOf, so a written code reads back as the
 * same number.
 */
#include "net/InvitationCode.h"

#include <random>

namespace net {

namespace {

constexpr char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
static_assert(sizeof kAlphabet - 1 == 1u << 5);
constexpr std::size_t kCharacters = kInvitationCodeBits / 5;
constexpr std::uint32_t kMask = (1u << kInvitationCodeBits) - 1;

// Gives 0 to 31 for a typed character, or -1 for one that cannot stand in a code; 'k' becomes 'K'
// and gives 19.
int valueOf(char c) {
    if (c >= 'a' && c <= 'z') {
        c = static_cast<char>(c - 'a' + 'A');
    }
    switch (c) {
    case 'O':
        return 0;
    case 'I':
    case 'L':
        return 1;
    case 'U':
        return -1;
    default:
        break;
    }
    for (int i = 0; i < 32; ++i) {
        if (kAlphabet[i] == c) {
            return i;
        }
    }
    return -1;
}

} // namespace

std::uint32_t makeInvitationCode() {
    std::random_device source;
    std::uint32_t code = 0;
    while (code == 0) {
        code = static_cast<std::uint32_t>(source()) & kMask;
    }
    return code;
}

std::string formatInvitationCode(std::uint32_t code) {
    std::string text;
    for (std::size_t i = 0; i < kCharacters; ++i) {
        if (i == kCharacters / 2) {
            text += '-';
        }
        const unsigned shift = static_cast<unsigned>(5 * (kCharacters - 1 - i));
        text += kAlphabet[(code >> shift) & 31u];
    }
    return text;
}

std::optional<std::uint32_t> parseInvitationCode(std::string_view text) {
    std::uint32_t code = 0;
    std::size_t characters = 0;
    for (char c : text) {
        if (c == '-' || c == ' ') {
            continue;
        }
        const int value = valueOf(c);
        // A seventh character is refused before it is shifted in, so the code never exceeds 30
        // bits.
        if (value < 0 || ++characters > kCharacters) {
            return std::nullopt;
        }
        // "000-01A" ends as 1 * 32 + 10 = 42.
        code = code << 5 | static_cast<std::uint32_t>(value);
    }
    if (characters != kCharacters || code == 0) {
        return std::nullopt;
    }
    return code;
}

} // namespace net
