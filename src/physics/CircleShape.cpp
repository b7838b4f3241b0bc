#include "physics/CircleShape.h"

#include "physics/Overlap.h"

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
