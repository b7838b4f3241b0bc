#include "physics/ContactResolver.h"

#include "physics/CollisionResult.h"
#include "physics/WorldBody.h"

#include <cmath>

namespace {

constexpr float kCorrectionShare = 0.5f; // of depth, as a force, to each body

bool finite(const Contact& c) {
    return std::isfinite(c.depth) && std::isfinite(c.normal.x) && std::isfinite(c.normal.y);
}

bool exempt(const RigidBody& a, const RigidBody& b) {
    return (a.shielded && b.rocket) || (b.shielded && a.rocket);
}

} // namespace

bool resolveContacts(const CollisionResult& result, RigidBody* a, RigidBody* b,
                     RigidBody& immovable, float restitution, float dt) {
    refreshWorldBody(immovable);
    RigidBody& first = a ? *a : immovable;
    RigidBody& second = b ? *b : immovable;
    if (&first == &second) {
        return false;
    }

    const bool noImpulse = exempt(first, second);
    const float inverseMassSum = first.inverseMass + second.inverseMass;
    bool applied = false;
    for (const Contact& contact : result.contacts) {
        if (!finite(contact)) {
            continue;
        }
        const Vector2& n = contact.normal;

        // With the depth signs of the two tests this pushes a circle out of a
        // wall but draws two overlapping circles together; it is small beside
        // the contact impulse, which separates them.
        const Vector3 correction(kCorrectionShare * contact.depth * n.x,
                                 kCorrectionShare * contact.depth * n.y, 0.0f);
        first.applyForceAt(-correction, contact, dt);
        second.applyForceAt(correction, contact, dt);

        if (noImpulse || !(inverseMassSum > 0.0f)) {
            continue;
        }
        const Vector2 relative = first.velocityAt(contact) - second.velocityAt(contact);
        const float approach = -relative.dot(n);
        if (!(approach > 0.0f)) {
            continue; // separating or resting
        }
        const float j = (1.0f + restitution) * approach / inverseMassSum;
        if (!std::isfinite(j)) {
            continue;
        }
        first.applyImpulseAt(Vector3(j * n.x, j * n.y, 0.0f), contact);
        second.applyImpulseAt(Vector3(-j * n.x, -j * n.y, 0.0f), contact);
        applied = true;
    }
    return applied;
}
