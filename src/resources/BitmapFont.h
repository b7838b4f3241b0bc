#pragma once
// A bitmap font: one 8-bit alpha texture with 128 glyph cells in 16 columns
// and 8 rows, and an advance width per character code, in texels.
//
// Layout at size s: a cell is h = 1.5 s high and w = h x cell width / cell
// height wide on screen; k = w / cell width converts texels to screen units
// horizontally, kv = h / cell height vertically. Bytes of 128 and above fold
// onto codes 0 to 127. Shared by counted references.

#include "kit/Colour.h"
#include "kit/Ref.h"
#include "kit/ReferenceCounted.h"
#include "kit/Texture.h"
#include "kit/Vector2.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class RenderDevice;

class BitmapFont : public ReferenceCounted {
public:
    static constexpr int kCharacters = 128;

    BitmapFont(const std::array<std::int32_t, kCharacters>& advance, int cellSize, int baseline,
               Ref<Texture> texture, RenderDevice* device);

    // (width, height) of the text at size s.
    Vector2 stringBounds(const std::string& text, double size) const;
    // Draws the text with its top-left corner at (x, y), outlined by four
    // copies in the border colour one unit off diagonally unless the border
    // is (nearly) transparent.
    void draw2D(RenderDevice& device, const std::string& text, float x, float y, double size,
                const Colour& colour, const Colour& border) const;
    // Emits the glyph quads inside an open quads primitive, cells w x h on
    // screen, texture coordinates in texels. Returns (x after the text, h).
    Vector2 drawString(RenderDevice& device, const std::string& text, double x, double y, double w,
                       double h) const;

    int advance(int code) const { return advance_[static_cast<std::size_t>(code & 0x7F)]; }
    int cellWidth() const { return cellWidth_; }
    int cellHeight() const { return cellHeight_; }
    int baseline() const { return baseline_; }
    const Ref<Texture>& texture() const { return texture_; }
    RenderDevice* device() const { return device_; }

private:
    std::array<std::int32_t, kCharacters> advance_;
    int cellWidth_;
    int cellHeight_;
    int baseline_;
    Ref<Texture> texture_;
    RenderDevice* device_; // not owned
};

// Builds a font from the bytes of a font file (see FontFile.h). An empty
// reference, with the reason in `error` when given, for a truncated or
// corrupt file. Without a device the font has no texture and draws nothing.
Ref<BitmapFont> loadBitmapFont(RenderDevice* device, const std::string& name,
                               const std::uint8_t* bytes, std::size_t count,
                               std::string* error = nullptr);
