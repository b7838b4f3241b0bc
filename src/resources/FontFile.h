#pragma once
// The bitmap font file: a little-endian 32-bit payload length L followed by
// one zlib stream. The payload holds a version (ignored), 128 advance widths
// (16-bit, texels), the baseline (16-bit), the texture width field T
// (16-bit; cells are T / 16 texels square) and then W x H bytes of glyph
// coverage, W and H the powers of two that hold 16 x 8 cells, top row first.
//
// parseFontFile accepts a file only when the decompressed payload holds every
// texel the header promises; it never reads past what zlib produced.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FontFile {
    static constexpr int kCharacters = 128;
    static constexpr std::size_t kHeaderSize = 264;

    std::array<std::int32_t, kCharacters> advance{};
    std::int32_t baseline = 0;
    std::int32_t cellSize = 0;         // texels, width and height
    std::int32_t textureWidth = 0;     // W
    std::int32_t textureHeight = 0;    // H
    std::vector<std::uint8_t> payload; // texels start at kHeaderSize

    const std::uint8_t* texels() const { return payload.data() + kHeaderSize; }
};

// The smallest power of two >= v (0 for 0), by smearing the top bit down.
std::uint32_t nextPowerOfTwo(std::uint32_t v);

// False, with a reason in `error`, for a file the font cannot be built from.
bool parseFontFile(const std::uint8_t* bytes, std::size_t count, FontFile& font,
                   std::string& error);
