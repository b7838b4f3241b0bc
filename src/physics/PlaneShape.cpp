#include "physics/PlaneShape.h"

#include "physics/Overlap.h"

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
