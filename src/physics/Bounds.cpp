/*
 * Grows a box to hold another, as a compound's does child by child, and tests all four edges for
 * infinity or NaN.
 */
#include "physics/Bounds.h"

#include <algorithm>
#include <cmath>

void Bounds::include(const Bounds& o) {
    low = Vector2(std::min(low.x, o.low.x), std::min(low.y, o.low.y));
    high = Vector2(std::max(high.x, o.high.x), std::max(high.y, o.high.y));
}

bool Bounds::isFinite() const {
    return std::isfinite(low.x) && std::isfinite(low.y) && std::isfinite(high.x) &&
           std::isfinite(high.y);
}
