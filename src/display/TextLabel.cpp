/*
 * Measures and draws one line of text through its font. The bounds and the drawing both start from
 * position plus origin, so the reported box follows the text. Centring measures the text as it
 * stands at the call, so it has to be repeated after the text, font or size changes.
 */
#include "display/TextLabel.h"

#include "kit/Matrix3.h"
#include "kit/RenderDevice.h"

void TextLabel::setFont(const Ref<FontResource>& font, float size) {
    if (font_ != font) {
        font_ = font;
    }
    size_ = size;
}

void TextLabel::centreOrigin() {
    Vector2 extent;
    if (font_ && font_->font()) {
        extent = font_->font()->stringBounds(text_, size_);
    }
    setOrigin(-extent.x / 2.0f, -extent.y / 2.0f);
}

OverlayBox TextLabel::bounds() const {
    const Vector2 corner = position_ + origin_;
    if (!font_ || !font_->font()) {
        return {corner.x, corner.y, corner.x, corner.y};
    }
    // The outline is drawn one unit off diagonally on every side.
    constexpr float kOutline = 1.0f;
    // A corner at (10, 20) with a 30 by 8 extent gives the box (9, 19) to (41, 29).
    const Vector2 extent = font_->font()->stringBounds(text_, size_);
    return {corner.x - kOutline, corner.y - kOutline, corner.x + extent.x + kOutline,
            corner.y + extent.y + kOutline};
}

void TextLabel::draw(RenderDevice& device) {
    if (!font_ || !font_->font()) {
        return;
    }
    device.pushState();
    {
        // Only the depth goes through the transform; the corner reaches draw2D as plain
        // coordinates.
        device.setObjectToWorld(Matrix3::identity(), {0.0f, 0.0f, depth_});
        const Vector2 corner = position_ + origin_;
        font_->font()->draw2D(device, text_, corner.x, corner.y, size_, colour_, border_);
    }
    device.popState();
}
