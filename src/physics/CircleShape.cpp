#include "physics/CircleShape.h"

#include "physics/Bounds.h"
#include "physics/Overlap.h"

#include <cmath>

bool CircleShape::collide(const Shape& other, CollisionResult& result) const {
    return other.collideWithCircle(*this, result);
}

// The caller of collide was `circle`; normals must point toward it.
bool CircleShape::collideWithCircle(const CircleShape& circle, CollisionResult& result) const {
    return overlapCircles(*this, circle, result);
}

// The caller of collide was `plane`; the circle-plane normal already points
// from this circle into the plane.
bool CircleShape::collideWithPlane(const PlaneShape& plane, CollisionResult& result) const {
    return overlapCirclePlane(*this, plane, result, false);
}

bool CircleShape::bounds(Bounds& box) const {
    // Two negative radii can still add up to a positive reach: no box holds that.
    // With radii of 0 or more the box is exact enough as it is: if two boxes
    // lie apart, x2 - r2 > x1 + r1 holds before rounding (float rounding is
    // monotonic), so x2 - x1 rounds to at least r1 + r2 and the circle test's
    // d.d < (r1 + r2)^2 fails as well.
    if (!(radius >= 0.0f) || !std::isfinite(radius)) {
        return false;
    }
    box.low = Vector2(position.x - radius, position.y - radius);
    box.high = Vector2(position.x + radius, position.y + radius);
    return box.isFinite();
}
