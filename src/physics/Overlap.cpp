#include "physics/Overlap.h"

#include "physics/CircleShape.h"
#include "physics/CollisionResult.h"
#include "physics/PlaneShape.h"

#include <cmath>

namespace {

// Centres closer than this (squared: 1e-30) give no usable direction: d / |d|
// would be infinite or, with denormal lengths, not of unit length.
constexpr float kCoincidentSquared = 1e-30f;
// Any unit vector separates two circles on the same centre; a fixed one keeps
// replays deterministic.
constexpr Vector2 kCoincidentNormal{1.0f, 0.0f};

} // namespace

bool overlapCircles(const CircleShape& first, const CircleShape& second, CollisionResult& result) {
    const Vector2 d = second.position - first.position;
    const float distanceSquared = d.x * d.x + d.y * d.y;
    const float reach = first.radius + second.radius;
    if (!(distanceSquared < reach * reach)) {
        return false;
    }
    const float distance = std::sqrt(distanceSquared);
    const Vector2 normal = distanceSquared > kCoincidentSquared ? d / distance : kCoincidentNormal;
    const float depth = reach - distance;
    const Vector2 point = first.position + normal * (first.radius - depth / 2.0f);
    result.contacts.push_back(Contact{point, normal, depth});
    return true;
}

bool overlapCirclePlane(const CircleShape& circle, const PlaneShape& plane, CollisionResult& result,
                        bool reverse) {
    const float delta = plane.distance(circle.position.x, circle.position.y) - circle.radius;
    if (!(delta < 0.0f)) {
        return false;
    }
    const Vector2 normal = -plane.normal;
    const Vector2 point = circle.position + normal * (circle.radius - delta / 2.0f);
    // Only the new contact turns round: turning the whole result would also
    // turn the contacts earlier children of a compound appended, and a circle
    // in a corner would be pushed into one of the walls.
    result.contacts.push_back(Contact{point, reverse ? -normal : normal, delta});
    return true;
}
