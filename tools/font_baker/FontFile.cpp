/*
 * Serialises the atlas into a payload, compresses it and puts the uncompressed length in front.
 * The payload has 264 bytes before the alpha rows, and its field order and widths are the format,
 * so changing them breaks existing readers.
 */
#include "FontFile.h"

#include <stdexcept>
#include <zlib.h>

namespace {

void putLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

} // namespace

std::vector<std::uint8_t> encodeFontFile(const FontAtlas& atlas) {
    std::vector<std::uint8_t> payload;
    putLittle(payload, static_cast<std::uint32_t>(kFontFileVersion), 4);
    for (std::uint16_t advance : atlas.advance) {
        putLittle(payload, advance, 2);
    }
    putLittle(payload, static_cast<std::uint32_t>(atlas.baseline), 2);
    putLittle(payload, static_cast<std::uint32_t>(16 * atlas.cell), 2);
    payload.insert(payload.end(), atlas.alpha.begin(), atlas.alpha.end());

    // compressBound gives the worst-case size; compress then overwrites packedSize with the real
    // one, so the buffer can be trimmed afterwards.
    uLongf packedSize = compressBound(payload.size());
    std::vector<std::uint8_t> out(4 + packedSize);
    if (compress(out.data() + 4, &packedSize, payload.data(), payload.size()) != Z_OK) {
        throw std::runtime_error("zlib could not compress the font payload");
    }
    out.resize(4 + packedSize);
    auto length = static_cast<std::uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first: a length of 300 is stored as 44, 1, 0, 0.
        out[i] = static_cast<std::uint8_t>(length >> (8 * i));
    }
    return out;
}
