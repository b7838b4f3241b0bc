/*
 * Owns one FreeType library and one face, and turns character codes into bitmaps, advances and
 * kerning at the size last set. The query methods are const but still change the face: each load
 * overwrites its single glyph slot, and a transform stays until it is replaced. Results are
 * therefore copied out, and a size must be set before the first query.
 */
#include "GlyphRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <stdexcept>

GlyphRenderer::GlyphRenderer(const std::string& fontPath) {
    if (FT_Init_FreeType(&library_) != 0) {
        throw std::runtime_error("FreeType cannot start");
    }
    if (FT_New_Face(library_, fontPath.c_str(), 0, &face_) != 0) {
        // A destructor does not run for an object whose constructor throws, so the library must be
        // released here.
        FT_Done_FreeType(library_);
        throw std::runtime_error("cannot open font " + fontPath);
    }
}

GlyphRenderer::~GlyphRenderer() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
}

void GlyphRenderer::setPixelSize(double width, double height) {
    // 26.6 fixed point at 72 dpi: one point is one pixel.
    FT_Set_Char_Size(face_, static_cast<FT_F26Dot6>(std::lround(width * 64)),
                     static_cast<FT_F26Dot6>(std::lround(height * 64)), 72, 72);
}

GlyphBitmap GlyphRenderer::render(char32_t code, double penOffset) const {
    // FreeType takes the shift in 1/64 pixel, so an offset of 0.5 becomes 32.
    FT_Vector delta{static_cast<FT_Pos>(std::lround(penOffset * 64)), 0};
    FT_Set_Transform(face_, nullptr, &delta);
    GlyphBitmap out;
    FT_UInt index = FT_Get_Char_Index(face_, code);
    if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
        FT_Set_Transform(face_, nullptr, nullptr);
        // A glyph that fails to load yields an empty bitmap with zero advance, so callers' copy
        // loops simply do nothing.
        return out;
    }
    FT_GlyphSlot slot = face_->glyph;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = static_cast<int>(slot->bitmap.width);
    out.rows = static_cast<int>(slot->bitmap.rows);
    out.advance = (slot->advance.x - delta.x) / 64.0;
    out.coverage.resize(static_cast<size_t>(out.width) * out.rows);
    for (int y = 0; y < out.rows; ++y) {
        // Rows in FreeType's buffer are pitch bytes apart, which may be more than the width; the
        // copy drops that padding.
        const unsigned char* row = slot->bitmap.buffer + y * slot->bitmap.pitch;
        for (int x = 0; x < out.width; ++x) {
            out.coverage[static_cast<size_t>(y) * out.width + x] = row[x];
        }
    }
    FT_Set_Transform(face_, nullptr, nullptr);
    return out;
}

double GlyphRenderer::advance(char32_t code) const {
    FT_Set_Transform(face_, nullptr, nullptr);
    FT_UInt index = FT_Get_Char_Index(face_, code);
    if (FT_Load_Glyph(face_, index, FT_LOAD_TARGET_LIGHT) != 0) {
        return 0;
    }
    return face_->glyph->advance.x / 64.0;
}

double GlyphRenderer::kerning(char32_t left, char32_t right) const {
    if (!FT_HAS_KERNING(face_)) {
        return 0;
    }
    // Starts at zero, so a failed lookup counts as no kerning.
    FT_Vector k{};
    FT_Get_Kerning(face_, FT_Get_Char_Index(face_, left), FT_Get_Char_Index(face_, right),
                   FT_KERNING_DEFAULT, &k);
    return k.x / 64.0;
}
