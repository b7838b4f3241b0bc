/*
 * Sorts a frame's drawables by depth and draws them through the camera inside one saved device
 * state. Drawable::addTo picks the array once, when the drawable is added. Call sort before draw,
 * which takes the arrays in the order they stand.
 */
#include "display/DisplayList.h"

#include "display/Drawable.h"
#include "kit/RenderDevice.h"

#include <algorithm>

namespace {

// Where a shadow pass leaves the colour: translucent black.
constexpr float kShadowAlpha = 0.2f;

} // namespace

void Drawable::addTo(DisplayList& list) {
    if (isTranslucent()) {
        list.addTranslucent(this);
    } else {
        list.addOpaque(this);
    }
}

void DisplayList::clear() {
    opaque_.clear();
    translucent_.clear();
}

void DisplayList::sort() {
    // Depths 0.2 and 0.8 run 0.8, 0.2 here, but 0.2, 0.8 in the translucent array, where blending
    // needs what lies behind drawn first.
    std::sort(opaque_.begin(), opaque_.end(),
              [](const Drawable* a, const Drawable* b) { return a->getDepth() > b->getDepth(); });
    std::sort(translucent_.begin(), translucent_.end(),
              [](const Drawable* a, const Drawable* b) { return a->getDepth() < b->getDepth(); });
}

void DisplayList::draw(RenderDevice& device) {
    device.pushState();
    if (camera_) {
        camera_->apply(device);
    }
    device.setDepthTest(true);
    device.setBlendAlpha(false);
    for (Drawable* drawable : opaque_) {
        drawable->draw(device);
    }

    device.setBlendAlpha(true);
    if (shadows_) {
        device.setColour(0.0f, 0.0f, 0.0f, kShadowAlpha);
        for (const auto* array : {&opaque_, &translucent_}) {
            for (Drawable* drawable : *array) {
                if (drawable->castsShadow()) {
                    drawable->drawShadow(device);
                }
            }
        }
    }

    // Resets the shadow pass's translucent black, which would otherwise still be the current
    // colour here.
    device.setColour(1.0f, 1.0f, 1.0f, 1.0f);
    for (Drawable* drawable : translucent_) {
        drawable->draw(device);
    }
    device.popState();
}
