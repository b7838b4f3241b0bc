#pragma once
// Digest: a 64-bit FNV-1a hash built up from values by their exact bits, for
// telling whether two runs of the simulation computed the same thing and for
// naming a set of rules. Floats go in by their bit patterns, so -0 and +0 or
// two NaNs with different payloads count as different; integers go in as
// little-endian bytes of their declared width. Not a cryptographic hash: it
// catches accidents, not forgeries.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

class Digest {
public:
    static constexpr std::uint64_t kStart = 14695981039346656037ull;

    void addBytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value_ = (value_ ^ bytes[i]) * kPrime;
        }
    }
    void addU32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            value_ = (value_ ^ ((v >> (8 * i)) & 0xFFu)) * kPrime;
        }
    }
    void addU64(std::uint64_t v) {
        addU32(static_cast<std::uint32_t>(v));
        addU32(static_cast<std::uint32_t>(v >> 32));
    }
    void addI32(std::int32_t v) { addU32(static_cast<std::uint32_t>(v)); }
    void addFloat(float v) { addU32(std::bit_cast<std::uint32_t>(v)); }
    // The length first, so that "ab" + "c" and "a" + "bc" differ.
    void addText(std::string_view text) {
        addU64(text.size());
        addBytes(text.data(), text.size());
    }

    std::uint64_t value() const { return value_; }

private:
    static constexpr std::uint64_t kPrime = 1099511628211ull;
    std::uint64_t value_ = kStart;
};
