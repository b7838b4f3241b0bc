#pragma once
// The box a display list is seen through, shared by counted references.
//
// The box runs from (x0, y0, z0) to (x1, y1, z1) and becomes an orthographic
// projection with left x0, right x1, top y0, bottom y1, near z0 and far z1:
// y points down the screen and a larger z is nearer to the viewer.

#include "kit/ReferenceCounted.h"

class RenderDevice;

class Camera2D : public ReferenceCounted {
public:
    Camera2D() = default;

    // Note the order: both x, both y, both z.
    void set(float x0_, float x1_, float y0_, float y1_, float z0_, float z1_) {
        x0 = x0_;
        x1 = x1_;
        y0 = y0_;
        y1 = y1_;
        z0 = z0_;
        z1 = z1_;
    }
    void apply(RenderDevice& device) const;

    float x0 = 0.0f;
    float y0 = 0.0f;
    float z0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    float z1 = 0.0f;
};
