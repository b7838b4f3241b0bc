/*
 * Draws text as textured quads from a grid of glyph cells. loadBitmapFont parses the file and
 * makes the texture; draw2D sets the device state, opens one quads primitive and calls drawString
 * for the outline, if visible, and then for the text. stringBounds and draw2D share layoutFor, so
 * a measured width matches what is drawn. drawString sets no state and relies on its caller for
 * the texture and the texel scale.
 */
#include "resources/BitmapFont.h"

#include "kit/RenderDevice.h"
#include "resources/FontFile.h"

namespace {

constexpr double kCellHeightPerSize = 1.5;
// Coverage this faint is not drawn; it would only blur the outline.
constexpr float kTextAlphaTest = 0.05f;
constexpr float kBorderVisible = 0.05f;
// The device is created with a brightness of 1; text colours are divided by it.
constexpr float kDeviceBrightness = 1.0f;
constexpr int kSpace = 32;

struct Layout {
    double w, h, k, kv;
};

// The constructor takes one size for both cell sides, so w equals h and k equals kv: with 32-texel
// cells, size 16 gives a 24-unit cell and k = 0.75.
Layout layoutFor(const BitmapFont& font, double size) {
    Layout layout;
    layout.h = kCellHeightPerSize * size;
    layout.w = layout.h * font.cellWidth() / font.cellHeight();
    layout.k = layout.w / font.cellWidth();
    layout.kv = layout.h / font.cellHeight();
    return layout;
}

} // namespace

BitmapFont::BitmapFont(const std::array<std::int32_t, kCharacters>& advance, int cellSize,
                       int baseline, Ref<Texture> texture, RenderDevice* device)
    : advance_(advance), cellWidth_(cellSize), cellHeight_(cellSize), baseline_(baseline),
      texture_(std::move(texture)), device_(device) {}

// Sums the advances, spaces included. Line breaks get no special treatment, and the height is one
// cell even for empty text.
Vector2 BitmapFont::stringBounds(const std::string& text, double size) const {
    const Layout layout = layoutFor(*this, size);
    double width = 0.0;
    for (const unsigned char byte : text) {
        width += advance(byte) * layout.k;
    }
    return {static_cast<float>(width), static_cast<float>(layout.h)};
}

Vector2 BitmapFont::drawString(RenderDevice& device, const std::string& text, double x, double y,
                               double w, double h) const {
    const double k = w / cellWidth_;
    const double kv = h / cellHeight_;
    const int cw = cellWidth_;
    const int ch = cellHeight_;
    for (const unsigned char byte : text) {
        // Byte 193 folds to code 65, which sits in column 1, row 4. A character of several UTF-8
        // bytes is taken as one code per byte.
        const int code = byte & 0x7F;
        // A space needs no quad but still moves x on below.
        if (code != kSpace) {
            const int col = code % 16;
            const int row = code / 16;
            // Centres a narrow glyph in its advance.
            const double shift = (cw - advance(code)) * k / 2.0;
            // In a 32-texel cell drawn at k = 0.75, an advance of 16 gives a shift of 6: the quad
            // spans x - 6 to x + 18, centred on x + 6, the middle of the 12-unit advance.
            const auto left = static_cast<float>(x - shift);
            const auto right = static_cast<float>(x - shift + w);
            const auto top = static_cast<float>(y + kv);
            const auto bottom = static_cast<float>(y + h - kv);
            // The texel rows are inset by one at the top and two at the bottom
            // so that filtering does not pull in the neighbouring cells.
            const auto u0 = static_cast<float>(col * cw);
            // Column 1, row 4 of 32-texel cells gives u from 32 to 63 and v from 129 to 158.
            const auto u1 = static_cast<float>((col + 1) * cw - 1);
            const auto v0 = static_cast<float>(row * ch + 1);
            const auto v1 = static_cast<float>((row + 1) * ch - 2);
            device.texCoord(u0, v0);
            device.vertex(left, top, 0.0f);
            device.texCoord(u0, v1);
            device.vertex(left, bottom, 0.0f);
            device.texCoord(u1, v1);
            device.vertex(right, bottom, 0.0f);
            device.texCoord(u1, v0);
            device.vertex(right, top, 0.0f);
        }
        x += advance(code) * k;
    }
    return {static_cast<float>(x), static_cast<float>(h)};
}

void BitmapFont::draw2D(RenderDevice& device, const std::string& text, float x, float y,
                        double size, const Colour& colour, const Colour& border) const {
    if (!texture_) {
        return;
    }
    const Layout layout = layoutFor(*this, size);
    const float g = 1.0f / kDeviceBrightness;
    device.pushState();
    {
        device.setLighting(false);
        device.setTexture(texture_.get());
        // drawString gives coordinates in texels; this scale brings them into 0 to 1, so u = 32 in
        // a 512-wide texture becomes 0.0625.
        device.setTextureMatrixScale(1.0f / static_cast<float>(texture_->width()),
                                     1.0f / static_cast<float>(texture_->height()));
        device.setBlendAlpha(true);
        device.setAlphaTest(true, kTextAlphaTest, true);
        device.beginQuads();
        {
            // The outline goes first so that the text is laid over the four offset copies.
            if (border.a > kBorderVisible) {
                device.setColour(border.r, border.g, border.b, border.a);
                drawString(device, text, x - 1.0, y - 1.0, layout.w, layout.h);
                drawString(device, text, x + 1.0, y - 1.0, layout.w, layout.h);
                drawString(device, text, x - 1.0, y + 1.0, layout.w, layout.h);
                drawString(device, text, x + 1.0, y + 1.0, layout.w, layout.h);
            }
            device.setColour(colour.r * g, colour.g * g, colour.b * g, colour.a);
            drawString(device, text, x, y, layout.w, layout.h);
        }
        device.endQuads();
    }
    device.popState();
}

Ref<BitmapFont> loadBitmapFont(RenderDevice* device, const std::string& name,
                               const std::uint8_t* bytes, std::size_t count, std::string* error) {
    FontFile file;
    std::string reason;
    if (!parseFontFile(bytes, count, file, reason)) {
        if (error) {
            *error = reason;
        }
        return {};
    }
    Ref<Texture> texture;
    // A null device is no failure: the advances are already parsed, so the font can still measure
    // text.
    if (device) {
        texture = Texture::fromAlpha(name, file.texels(), file.textureWidth, file.textureHeight);
        if (!texture) {
            if (error) {
                *error = "texture could not be created";
            }
            return {};
        }
    }
    return Ref<BitmapFont>(
        new BitmapFont(file.advance, file.cellSize, file.baseline, std::move(texture), device));
}
