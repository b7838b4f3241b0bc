#include "physics/PlaneShape.h"

#include "physics/Bounds.h"
#include "physics/Overlap.h"

#include <limits>

bool PlaneShape::collide(const Shape& other, CollisionResult& result) const {
    return other.collideWithPlane(*this, result);
}

// The caller of collide was `circle`: turn the normal round so it points from
// this plane toward the circle.
bool PlaneShape::collideWithCircle(const CircleShape& circle, CollisionResult& result) const {
    return overlapCirclePlane(circle, *this, result, true);
}

// Walls never hold each other back.
bool PlaneShape::collideWithPlane(const PlaneShape&, CollisionResult&) const {
    return false;
}

// With a normal of (+-1, 0) the test computes distance - r as
// (+-x + offset) - r: the products with 1 and 0 are exact. If that comes out
// below 0, then +-x + offset < r holds before rounding too (rounding is
// monotonic), so the circle's box edge x -+ r rounds to the plane's line
// -+offset or beyond it: a box strictly on the free side never touches. The
// same holds for (0, +-1) and y. Other normals round differently: no box.
bool PlaneShape::clearBox(Bounds& box) const {
    constexpr float kFar = std::numeric_limits<float>::infinity();
    box = Bounds{Vector2(-kFar, -kFar), Vector2(kFar, kFar)};
    if (normal == Vector2(1.0f, 0.0f)) {
        box.low.x = -offset;
    } else if (normal == Vector2(-1.0f, 0.0f)) {
        box.high.x = offset;
    } else if (normal == Vector2(0.0f, 1.0f)) {
        box.low.y = -offset;
    } else if (normal == Vector2(0.0f, -1.0f)) {
        box.high.y = offset;
    } else {
        return false;
    }
    return true;
}
