#pragma once
// Bounds: an axis-aligned box in world units. The collision pass's broad
// phase compares the boxes of shapes to skip pairs that cannot touch.

#include "kit/Vector2.h"

#include <algorithm>
#include <cmath>

struct Bounds {
    Vector2 low;  // smallest x and y
    Vector2 high; // largest x and y

    // Inclusive: boxes that only share an edge still overlap.
    bool overlaps(const Bounds& o) const {
        return low.x <= o.high.x && o.low.x <= high.x && low.y <= o.high.y && o.low.y <= high.y;
    }
    // Inside o without touching its edges.
    bool strictlyInside(const Bounds& o) const {
        return low.x > o.low.x && low.y > o.low.y && high.x < o.high.x && high.y < o.high.y;
    }
    void include(const Bounds& o) {
        low = Vector2(std::min(low.x, o.low.x), std::min(low.y, o.low.y));
        high = Vector2(std::max(high.x, o.high.x), std::max(high.y, o.high.y));
    }
    void intersect(const Bounds& o) {
        low = Vector2(std::max(low.x, o.low.x), std::max(low.y, o.low.y));
        high = Vector2(std::min(high.x, o.high.x), std::min(high.y, o.high.y));
    }
    bool isFinite() const {
        return std::isfinite(low.x) && std::isfinite(low.y) && std::isfinite(high.x) &&
               std::isfinite(high.y);
    }
};
