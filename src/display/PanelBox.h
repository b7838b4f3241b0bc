#pragma once
// The game's panel on the overlay: a dark navy fill inside a thin neon edge,
// as the menu's controls box is drawn. The results, the settings screen and
// each player's hit points sit in one.
//
// Coordinates are the overlay's units, y down; the edge lies inside the box.
// The panel always goes to the translucent array (even at full opacity), so
// the list orders it by depth among the overlay pictures and the labels.

#include "display/Drawable.h"
#include "kit/Colour.h"

// An axis-aligned box in a display list's units, y down.
struct OverlayBox {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;

    bool overlaps(const OverlayBox& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    bool contains(const OverlayBox& o) const {
        return left <= o.left && o.right <= right && top <= o.top && o.bottom <= bottom;
    }
};

class PanelBox : public Drawable {
public:
    void place(float left, float top, float right, float bottom);
    // `fill` is the fill's opacity; the edge and the whole panel fade with `opacity`.
    void setOpacity(float opacity, float fill);

    const OverlayBox& box() const { return box_; }
    float opacity() const { return opacity_; }

    // The box is placed, never posed or turned.
    void setOrigin(float, float) override {}
    void centreOrigin() override {}
    void setPose(float, float, float) override {}
    void setDepth(float z) override { depth_ = z; }
    float getDepth() const override { return depth_; }

    bool isTranslucent() const override { return true; }
    bool castsShadow() const override { return false; }
    void draw(RenderDevice& device) override;
    void drawShadow(RenderDevice&) override {}

private:
    OverlayBox box_;
    float depth_ = 0.0f;
    float opacity_ = 1.0f;
    float fill_ = 1.0f;
};
