/*
 * Draws a bordered rectangle as five untextured quads at one depth. place and setOpacity only
 * store values, which draw reads on each call. The device changes sit between pushState and
 * popState, so later drawables do not inherit them.
 */
#include "display/PanelBox.h"

#include "kit/Matrix3.h"
#include "kit/RenderDevice.h"

#include <algorithm>

namespace {

constexpr Colour kFill{0.03f, 0.07f, 0.13f, 1.0f};
constexpr Colour kEdge{0.24f, 0.9f, 1.0f, 1.0f};
constexpr float kEdgeWidth = 2.0f; // overlay units
// Just under what the display counts as opaque, so a full-opacity panel
// still goes to the translucent array and the depth order holds.
constexpr float kMostAlpha = 0.998f;

void quad(RenderDevice& device, float x0, float y0, float x1, float y1, float z) {
    device.vertex(x0, y0, z);
    device.vertex(x1, y0, z);
    device.vertex(x1, y1, z);
    device.vertex(x0, y1, z);
}

} // namespace

void PanelBox::place(float left, float top, float right, float bottom) {
    box_ = {left, top, right, bottom};
}

void PanelBox::setOpacity(float opacity, float fill) {
    opacity_ = std::clamp(opacity, 0.0f, 1.0f);
    fill_ = std::clamp(fill, 0.0f, 1.0f);
}

void PanelBox::draw(RenderDevice& device) {
    if (opacity_ <= 0.0f) {
        return;
    }
    const OverlayBox& b = box_;
    const float e = kEdgeWidth;
    device.pushState();
    {
        device.setLighting(false);
        device.setTexture(nullptr);
        device.setBlendAlpha(true);
        // With no rotation or offset, the box's coordinates go to the device unchanged.
        device.setObjectToWorld(Matrix3::identity(), {0.0f, 0.0f, 0.0f});
        device.beginQuads();
        {
            // The fill is a share of the opacity, so both fade together: opacity 0.5 and fill 0.8
            // give 0.4 inside and 0.5 on the border.
            device.setColour(kFill.r, kFill.g, kFill.b, std::min(fill_ * opacity_, kMostAlpha));
            quad(device, b.left + e, b.top + e, b.right - e, b.bottom - e, depth_);
            device.setColour(kEdge.r, kEdge.g, kEdge.b, std::min(opacity_, kMostAlpha));
            quad(device, b.left, b.top, b.right, b.top + e, depth_);
            quad(device, b.left, b.bottom - e, b.right, b.bottom, depth_);
            // The side strips stop short of the top and bottom ones; overlapping corners would
            // blend twice and show brighter.
            quad(device, b.left, b.top + e, b.left + e, b.bottom - e, depth_);
            quad(device, b.right - e, b.top + e, b.right, b.bottom - e, depth_);
        }
        device.endQuads();
    }
    device.popState();
}
