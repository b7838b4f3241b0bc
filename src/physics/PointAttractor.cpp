#include "physics/PointAttractor.h"

#include "physics/RigidBody.h"

#include <cmath>

namespace {
constexpr float kDeadZoneSquared = 0.00001f; // squared distance; about 0.00316 units
}

void PointAttractor::apply(RigidBody& body, float dt) const {
    const Vector2 d = centre - body.position;
    const float r2 = d.x * d.x + d.y * d.y;
    if (r2 <= kDeadZoneSquared) {
        return;
    }
    // Scaled by the mass here and by the inverse mass at integration, so the
    // change of velocity is the same for every movable body.
    const Vector2 pull = d / (r2 * std::sqrt(r2)) * strength;
    body.applyForce(Vector3(pull.x * body.mass, pull.y * body.mass, 0.0f), dt);
}
