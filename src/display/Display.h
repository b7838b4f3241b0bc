#pragma once
// The picture of a frame: the world list, seen through a camera that frames
// the arena, and the overlay list for the heads-up display, seen through a
// fixed 800 x 600 camera. Both are rebuilt every frame:
//
//   set the world camera; beginFrame(); drawables addTo(...) a list; render().
//
// The display draws with the render device most recently created. A viewport
// (window pixels, origin top left) left empty is made the whole window the
// first time it is needed, and keeps that size afterwards.

#include "display/DisplayList.h"
#include "kit/Vector2.h"

class RenderDevice;

struct Viewport {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;

    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
};

class Display {
public:
    Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    DisplayList& worldList() { return worldList_; }
    DisplayList& overlayList() { return overlayList_; }

    void setWorldViewport(const Viewport& viewport) { worldViewport_ = viewport; }
    void setOverlayViewport(const Viewport& viewport) { overlayViewport_ = viewport; }
    const Viewport& worldViewport() const { return worldViewport_; }
    const Viewport& overlayViewport() const { return overlayViewport_; }

    // Forgets the render device and the viewports it sized: the next frame
    // takes the current device (a new window) and sets its state up again.
    void forgetDevice();

    // Empties both lists, presents the previous frame and clears the buffers.
    void beginFrame();
    // Sorts and draws both lists, ends the frame and empties the lists.
    void render();
    // A window pixel in world coordinates, through the world viewport and the
    // world list's camera. Both y axes point down, so there is no flip.
    Vector2 screenToWorld(float x, float y);

private:
    RenderDevice* device();
    void resolve(Viewport& viewport);

    Viewport worldViewport_;
    Viewport overlayViewport_;
    RenderDevice* device_ = nullptr; // not owned
    bool stateReady_ = false;
    Ref<Camera2D> overlayCamera_;
    Ref<Camera2D> worldCamera_;
    DisplayList overlayList_;
    DisplayList worldList_;
};

extern Display display;
