#pragma once
// One layer of the picture: a camera and the drawables added this frame.
//
// Opaque drawables are drawn nearest first, then the drop shadows (of opaque
// drawables, then of translucent ones), then translucent drawables farthest
// first, blended. The window has no depth buffer: the order alone decides
// what ends on top. The arrays keep their storage between frames.

#include "display/Camera2D.h"
#include "kit/Ref.h"

#include <vector>

class Drawable;
class RenderDevice;

class DisplayList {
public:
    explicit DisplayList(Ref<Camera2D> camera) : camera_(std::move(camera)) {}

    void setCamera(Ref<Camera2D> camera) { camera_ = std::move(camera); }
    const Ref<Camera2D>& camera() const { return camera_; }

    void addOpaque(Drawable* drawable) { opaque_.push_back(drawable); }
    void addTranslucent(Drawable* drawable) { translucent_.push_back(drawable); }
    const std::vector<Drawable*>& opaque() const { return opaque_; }
    const std::vector<Drawable*>& translucent() const { return translucent_; }

    void setShadows(bool shadows) { shadows_ = shadows; }
    bool shadows() const { return shadows_; }

    // Both arrays to size 0, storage kept.
    void clear();
    // Opaque by descending depth, translucent by ascending depth. Not stable.
    void sort();
    void draw(RenderDevice& device);

private:
    Ref<Camera2D> camera_;
    std::vector<Drawable*> opaque_;
    std::vector<Drawable*> translucent_;
    bool shadows_ = true;
};
