#pragma once
// One line of outlined text drawn with a bitmap font: the drawable of the
// heads-up display and the ships' status lines.
//
// The text's top-left corner sits at position + origin, at `depth` (just in
// front of everything, by default). Labels never turn, always blend (they go
// to the translucent array) and cast no shadow. Without a font a label draws
// nothing.

#include "display/Drawable.h"
#include "display/PanelBox.h"
#include "kit/Colour.h"
#include "kit/Ref.h"
#include "kit/Vector2.h"
#include "resources/FontResource.h"

#include <string>

class TextLabel : public Drawable {
public:
    // Replaces the font and sets the glyph size (also when the font is the same).
    void setFont(const Ref<FontResource>& font, float size);
    void setText(const std::string& text) { text_ = text; }
    void setColour(float r, float g, float b, float a) { colour_ = {r, g, b, a}; }
    // The outline; opaque black unless set. A label that fades sets its
    // outline's opacity with its colour's, or the outline stays behind.
    void setBorderColour(float r, float g, float b, float a) { border_ = {r, g, b, a}; }

    void setOrigin(float x, float y) override { origin_ = {x, y}; }
    void centreOrigin() override;
    // The angle is ignored.
    void setPose(float x, float y, float) override { position_ = {x, y}; }
    void setDepth(float z) override { depth_ = z; }
    float getDepth() const override { return depth_; }

    bool isTranslucent() const override { return true; }
    bool castsShadow() const override { return false; }
    void draw(RenderDevice& device) override;
    void drawShadow(RenderDevice&) override {}

    const std::string& text() const { return text_; }
    const Vector2& origin() const { return origin_; }
    const Vector2& position() const { return position_; }
    float size() const { return size_; }
    // What the text covers, outline included, in its list's units; an empty
    // box at the corner without a font.
    OverlayBox bounds() const;
    const Colour& colour() const { return colour_; }
    const Colour& border() const { return border_; }

private:
    Ref<FontResource> font_;
    Colour colour_;
    Colour border_{0.0f, 0.0f, 0.0f, 1.0f};
    Vector2 position_;
    float depth_ = 0.9999f;
    Vector2 origin_;
    float size_ = 0.0f;
    std::string text_;
};
