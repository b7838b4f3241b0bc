#include "world/PhysicsStep.h"

#include "physics/PointAttractor.h"
#include "physics/RigidBody.h"
#include "world/CollisionPass.h"
#include "world/EntityRegistry.h"

namespace {

constexpr float kBouncingRestitution = 0.7f; // first pass: bodies rebound
constexpr float kRestingRestitution = 0.0f;  // second pass: approach removed, no rebound

template <class Act> void forEachBody(Act act) {
    for (const auto& entry : entityRegistry) {
        if (RigidBody* body = entry.second->body()) {
            act(*body);
        }
    }
}

} // namespace

void stepPhysics(const PointAttractor& attractor, float dt) {
    forEachBody([&](RigidBody& body) { attractor.apply(body, dt); });
    runCollisionPass(kBouncingRestitution, dt);
    forEachBody([dt](RigidBody& body) { body.integrateVelocity(dt); });
    runCollisionPass(kRestingRestitution, dt);
    forEachBody([dt](RigidBody& body) { body.integratePosition(dt); });
}
