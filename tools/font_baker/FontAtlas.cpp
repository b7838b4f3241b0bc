/*
 * Searches for the largest pixel size at which the printable glyphs fit their cells, then renders
 * them into the atlas at that size. The search and the final pass compute advance, pen and
 * fractional offset in the same way, so what was measured is what gets drawn. Both use the size
 * held by the renderer, which the search leaves at the winning value.
 */
#include "FontAtlas.h"

#include "GlyphRenderer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFirstPrintable = 32;
constexpr int kLastPrintable = 126;
constexpr int kTopInset = 1;    // texel rows the game skips at the top of a cell
constexpr int kBottomInset = 2; // ... and at the bottom
constexpr int kRightInset = 1;  // texel columns it skips at the right

struct Fit {
    bool fits = false;
    int baseline = 0;
};

// Pen position inside the cell that centres the advance box on the cell.
double penInCell(int cell, int advance) {
    // A cell of 32 and an advance of 19 give 6.5; an advance wider than the cell gives a negative
    // pen.
    return (cell - advance) / 2.0;
}

// Rounds before adding tracking, because the atlas stores whole texels and the glyph must be
// centred on that same stored advance.
int roundedAdvance(const GlyphRenderer& renderer, int code, int tracking) {
    return static_cast<int>(std::lround(renderer.advance(static_cast<char32_t>(code)))) + tracking;
}

// Measures each glyph where it would really be drawn, rejecting the size at the first one that
// sticks out sideways. The height test comes after the loop, since all glyphs share one baseline
// and the tallest and the deepest may be different characters.
Fit tryPixelSize(GlyphRenderer& renderer, int cell, int tracking) {
    int highest = 0;
    int lowest = 0;
    for (int code = kFirstPrintable + 1; code <= kLastPrintable; ++code) {
        int advance = roundedAdvance(renderer, code, tracking);
        double pen = penInCell(cell, advance);
        double whole = std::floor(pen);
        GlyphBitmap glyph = renderer.render(static_cast<char32_t>(code), pen - whole);
        int x0 = static_cast<int>(whole) + glyph.left;
        if (x0 < 0 || x0 + glyph.width > cell - kRightInset) {
            return {};
        }
        highest = std::max(highest, glyph.top);
        // Top minus rows is the ink's lower edge relative to the baseline, negative for
        // descenders.
        lowest = std::min(lowest, glyph.top - glyph.rows);
    }
    int usable = cell - kTopInset - kBottomInset;
    int spare = usable - (highest - lowest);
    if (spare < 0) {
        return {};
    }
    // Half the spare rows go above the ink. With cell 32, highest 20 and lowest -6, usable is 29
    // and spare is 3, so the baseline is 1 + 1 + 20 = 22 and the ink fills rows 2 to 27.
    return {true, kTopInset + spare / 2 + highest};
}

} // namespace

// Powers of two stay as they are: 512 gives 512, while 384 also gives 512. Values of 1 or less
// give 1.
int nextPowerOfTwo(int value) {
    int result = 1;
    while (result < value) {
        result *= 2;
    }
    return result;
}

FontAtlas bakeFontAtlas(GlyphRenderer& renderer, int cell, int tracking) {
    FontAtlas atlas;
    atlas.cell = cell;
    atlas.width = nextPowerOfTwo(16 * cell);
    atlas.height = nextPowerOfTwo(8 * cell);
    atlas.alpha.assign(static_cast<size_t>(atlas.width) * atlas.height, 0);

    // Largest size first: the first one at which everything fits wins.
    Fit fit;
    for (int pixels = cell; pixels > 4; --pixels) {
        renderer.setPixelSize(pixels, pixels);
        fit = tryPixelSize(renderer, cell, tracking);
        if (fit.fits) {
            break;
        }
    }
    atlas.baseline = fit.baseline;

    for (int code = kFirstPrintable; code <= kLastPrintable; ++code) {
        int advance = roundedAdvance(renderer, code, tracking);
        atlas.advance[code] = static_cast<std::uint16_t>(advance);
        if (code == ' ') {
            continue;
        }
        double pen = penInCell(cell, advance);
        double whole = std::floor(pen);
        GlyphBitmap glyph = renderer.render(static_cast<char32_t>(code), pen - whole);
        // Code 65 lands in column 1, row 4, so with 32-texel cells its corner is at (32, 128).
        int cellX = (code % 16) * cell;
        int cellY = (code / 16) * cell;
        int x0 = cellX + static_cast<int>(whole) + glyph.left;
        int y0 = cellY + atlas.baseline - glyph.top;
        for (int y = 0; y < glyph.rows; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                int tx = x0 + x;
                int ty = y0 + y;
                if (tx < cellX || tx >= cellX + cell || ty < cellY || ty >= cellY + cell) {
                    continue; // cannot happen once the size fits; guards the neighbours
                }
                atlas.alpha[static_cast<size_t>(ty) * atlas.width + tx] =
                    glyph.coverage[static_cast<size_t>(y) * glyph.width + x];
            }
        }
    }
    return atlas;
}
