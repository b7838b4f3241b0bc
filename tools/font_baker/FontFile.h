#pragma once
// Encodes a FontAtlas as the game's font file: a 4-byte little-endian payload
// length, then the payload as one zlib stream. Payload, little-endian: int32
// version, 128 uint16 advances, uint16 baseline, uint16 texture width field
// (16 * cell), then the texture's alpha bytes row by row.

#include "FontAtlas.h"

#include <cstdint>
#include <vector>

constexpr std::int32_t kFontFileVersion = 1;

std::vector<std::uint8_t> encodeFontFile(const FontAtlas& atlas);
