#include "display/Display.h"

#include "kit/RenderDevice.h"

#include <algorithm>

namespace {

// Texels this transparent or more are not drawn at all.
constexpr float kAlphaTestReference = 0.01f;

Ref<Camera2D> makeCamera(float x1, float y1) {
    Ref<Camera2D> camera(new Camera2D);
    camera->set(0.0f, x1, 0.0f, y1, -1.0f, 1.0f);
    return camera;
}

} // namespace

Display::Display()
    : overlayCamera_(makeCamera(800.0f, 600.0f)), worldCamera_(makeCamera(1.5f, 1.5f)),
      overlayList_(overlayCamera_), worldList_(worldCamera_) {}

// The device is taken on first use. Should another device have been made
// since (tests open several windows in one process), the display moves to it
// and sets up its state again rather than keep a pointer to a dead one.
RenderDevice* Display::device() {
    RenderDevice* current = RenderDevice::current();
    if (current != device_) {
        device_ = current;
        stateReady_ = false;
    }
    if (device_ && !stateReady_) {
        device_->setColourWrite(true);
        device_->setDepthWrite(true);
        device_->setAlphaTest(true, kAlphaTestReference, false);
        device_->setDepthTest(true);
        device_->setStencilTest(false);
        device_->setBlendAlpha(false);
        stateReady_ = true;
    }
    return device_;
}

void Display::forgetDevice() {
    device_ = nullptr;
    stateReady_ = false;
    worldViewport_ = {};
    overlayViewport_ = {};
}

void Display::resolve(Viewport& viewport) {
    if (viewport.width() == 0.0f && device()) {
        viewport = {0.0f, 0.0f, static_cast<float>(device_->width()),
                    static_cast<float>(device_->height())};
    }
}

void Display::beginFrame() {
    RenderDevice* renderDevice = device();
    worldList_.clear();
    overlayList_.clear();
    if (!renderDevice) {
        return;
    }
    renderDevice->beginFrame();
    renderDevice->clear(true, true, true);
}

void Display::render() {
    RenderDevice* renderDevice = device();
    if (renderDevice) {
        worldList_.sort();
        overlayList_.sort();
        renderDevice->push2D();
        resolve(worldViewport_);
        renderDevice->setViewport(worldViewport_.x0, worldViewport_.y0, worldViewport_.x1,
                                  worldViewport_.y1);
        worldList_.draw(*renderDevice);
        resolve(overlayViewport_);
        renderDevice->setViewport(overlayViewport_.x0, overlayViewport_.y0, overlayViewport_.x1,
                                  overlayViewport_.y1);
        overlayList_.draw(*renderDevice);
        renderDevice->pop2D();
        renderDevice->endFrame();
    }
    worldList_.clear();
    overlayList_.clear();
}

Vector2 Display::screenToWorld(float x, float y) {
    resolve(worldViewport_);
    const Viewport& vp = worldViewport_;
    if (!worldList_.camera()) {
        return {x, y};
    }
    const Camera2D& camera = *worldList_.camera();
    const float bx0 = std::min(camera.x0, camera.x1);
    const float bx1 = std::max(camera.x0, camera.x1);
    const float by0 = std::min(camera.y0, camera.y1);
    const float by1 = std::max(camera.y0, camera.y1);
    // A viewport without area maps everything onto the box's corner.
    const float sx = vp.width() != 0.0f ? (bx1 - bx0) / vp.width() : 0.0f;
    const float sy = vp.height() != 0.0f ? (by1 - by0) / vp.height() : 0.0f;
    return {bx0 + (x - vp.x0) * sx, by0 + (y - vp.y0) * sy};
}
