#pragma once
// The glyph atlas of a bitmap font: 128 square cells in a 16 x 8 grid, one
// advance width per character code, and the baseline, as the game's font file
// stores them. Character c sits in cell (c mod 16, c div 16).
//
// The game draws a cell as a quad whose texture rows skip one texel at the top
// and two at the bottom of the cell, and centres every cell on the middle of
// the character's advance. So a glyph's ink must lie in rows 1 to cell-3 and
// columns 0 to cell-2 of its cell, horizontally centred on its advance box.

#include <array>
#include <cstdint>
#include <vector>

class GlyphRenderer;

struct FontAtlas {
    int cell = 0;                             // cell width and height in texels
    int baseline = 0;                         // texels from the top of a cell to the baseline
    int width = 0;                            // texture width: next power of two of 16 * cell
    int height = 0;                           // texture height: next power of two of 8 * cell
    std::array<std::uint16_t, 128> advance{}; // texels, 0 for control codes
    std::vector<std::uint8_t> alpha;          // width * height coverage bytes, top row first
};

// Renders the printable ASCII characters (32 to 126) at the largest pixel
// size whose every glyph fits its cell, adding `tracking` texels to every
// advance so that outlined text keeps its letters apart.
FontAtlas bakeFontAtlas(GlyphRenderer& renderer, int cell, int tracking);

int nextPowerOfTwo(int value);
