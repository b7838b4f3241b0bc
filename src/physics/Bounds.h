#pragma once
// Bounds: an axis-aligned box around a shape, in world units. The collision
// pass's broad phase compares boxes to skip pairs that cannot touch.

#include "kit/Vector2.h"

struct Bounds {
    Vector2 low;  // smallest x and y
    Vector2 high; // largest x and y

    // Inclusive: boxes that only share an edge still overlap.
    bool overlaps(const Bounds& o) const {
        return low.x <= o.high.x && o.low.x <= high.x && low.y <= o.high.y && o.low.y <= high.y;
    }
    void include(const Bounds& o);
    bool isFinite() const;
};
