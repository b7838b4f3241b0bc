#pragma once
// Renders single characters of a TrueType face through FreeType into 8-bit
// coverage bitmaps. Used at build time only, by the font baker and by the
// asset baker for the words on the menu and win pictures.
// Sizes are in pixels; the horizontal and vertical pixel sizes may differ, so
// that text drawn into a picture that is later stretched on screen comes out
// with the right proportions.

#include <cstdint>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

struct GlyphBitmap {
    int left = 0; // pixels from the pen position to the first column
    int top = 0;  // pixels from the baseline up to the first row
    int width = 0;
    int rows = 0;
    double advance = 0;                 // pen movement in pixels (hinted)
    std::vector<std::uint8_t> coverage; // rows * width bytes, top row first
};

class GlyphRenderer {
public:
    // Opens the face; throws std::runtime_error when FreeType cannot read it.
    explicit GlyphRenderer(const std::string& fontPath);
    ~GlyphRenderer();
    GlyphRenderer(const GlyphRenderer&) = delete;
    GlyphRenderer& operator=(const GlyphRenderer&) = delete;

    void setPixelSize(double width, double height);
    // Renders a character with the pen placed penOffset pixels (0 to 1) to the
    // right of a whole pixel, so that glyphs can sit on fractional positions.
    GlyphBitmap render(char32_t code, double penOffset = 0.0) const;
    // Pen advance of a character in pixels, without rendering it.
    double advance(char32_t code) const;
    // Kerning between two characters in pixels (0 when the face has none).
    double kerning(char32_t left, char32_t right) const;

private:
    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
};
