#pragma once
// The invitation code of a hosted game: the host makes a fresh one each
// time it starts hosting, shows it, and lets in only a joiner who gives it.
//
// A code is 30 random bits written as six characters of Crockford's base 32
// ("K7Q-XM2"): digits and capitals without I, L, O and U, so no two of them
// look alike. Reading forgives what people type: any case, spaces and
// hyphens anywhere, O for 0, I and L for 1. The value travels as the 32-bit
// data of ENet's connect request, so the host checks it before any
// connection exists; zero is never a code (a plain ENet connect carries it).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace net {

constexpr std::uint32_t kInvitationCodeBits = 30;

// A fresh code from the system's random source (never the game's generator).
std::uint32_t makeInvitationCode();
std::string formatInvitationCode(std::uint32_t code);
// The code written in `text`, or nothing when it is not six valid characters.
std::optional<std::uint32_t> parseInvitationCode(std::string_view text);

} // namespace net
