/*
 * Lays out a single line of text and stamps its glyphs into a mask, or just reports the line's
 * length. Both entry points set the face to the style's size in texels before measuring, because
 * advances, kerning and bitmaps come from that shared face at its current size. The measured width
 * then decides where the pen starts.
 */
#include "Text.h"

#include "GlyphRenderer.h"

#include <cmath>

namespace {

void setSize(const Frame& frame, const TextStyle& style) {
    style.face->setPixelSize(style.size * frame.scaleX, style.size * frame.scaleY);
}

// Width in texels.
double measure(const Frame& frame, const TextStyle& style, const std::string& text) {
    double width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        width += style.face->advance(static_cast<unsigned char>(text[i]));
        // Tracking and kerning go between letters, not after the last one, which would push
        // centred and right-aligned text to the left.
        if (i + 1 < text.size()) {
            width += style.tracking * frame.scaleX +
                     style.face->kerning(static_cast<unsigned char>(text[i]),
                                         static_cast<unsigned char>(text[i + 1]));
        }
    }
    return width;
}

} // namespace

double textWidth(const Frame& frame, const TextStyle& style, const std::string& text) {
    setSize(frame, style);
    return measure(frame, style, text) / frame.scaleX;
}

void addText(Mask& mask, const TextStyle& style, const std::string& text, Vec2 anchor,
             Align align) {
    const Frame& f = mask.frame();
    setSize(f, style);
    double width = measure(f, style, text);
    double pen = (anchor.x - f.x0) * f.scaleX;
    if (align == Align::Centre) {
        pen -= width / 2;
    } else if (align == Align::Right) {
        pen -= width;
    }
    int baseline = static_cast<int>(std::lround((anchor.y - f.y0) * f.scaleY));
    for (size_t i = 0; i < text.size(); ++i) {
        auto code = static_cast<unsigned char>(text[i]);
        // The whole part of the pen picks the column and the fraction goes to the renderer: a pen
        // at 10.3 gives column 10 and offset 0.3, and -0.3 gives column -1 and offset 0.7.
        double whole = std::floor(pen);
        GlyphBitmap glyph = style.face->render(code, pen - whole);
        for (int y = 0; y < glyph.rows; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                int tx = static_cast<int>(whole) + glyph.left + x;
                int ty = baseline - glyph.top + y;
                if (tx < 0 || ty < 0 || tx >= f.width || ty >= f.height) {
                    continue;
                }
                float c = glyph.coverage[static_cast<size_t>(y) * glyph.width + x] / 255.0f;
                // Keeping the larger coverage lets touching glyphs merge without erasing each
                // other or passing 1.
                mask.at(tx, ty) = std::max(mask.at(tx, ty), c);
            }
        }
        pen += glyph.advance;
        if (i + 1 < text.size()) {
            pen += style.tracking * f.scaleX +
                   style.face->kerning(code, static_cast<unsigned char>(text[i + 1]));
        }
    }
}
