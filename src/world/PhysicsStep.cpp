/*
 * Advances the bodies by one fixed step in sweeps over the whole registry, so a phase is finished
 * for all of them before the next begins and no body meets another that is half a step ahead.
 */
#include "world/PhysicsStep.h"

#include "physics/PointAttractor.h"
#include "physics/RigidBody.h"
#include "world/CollisionPass.h"
#include "world/EntityRegistry.h"

namespace {

constexpr float kBouncingRestitution = 0.7f; // first pass: bodies rebound
constexpr float kRestingRestitution = 0.0f;  // second pass: approach removed, no rebound

template <class Act> void forEachBody(const EntityRegistry& registry, Act act) {
    for (const auto& entry : registry) {
        // Entities without a body take no part.
        if (RigidBody* body = entry.second->body()) {
            act(*body);
        }
    }
}

} // namespace

void stepPhysics(const EntityRegistry& registry, CollisionPass& pass,
                 const PointAttractor& attractor, float dt) {
    forEachBody(registry, [&](RigidBody& body) { attractor.apply(body, dt); });
    runCollisionPass(registry, pass, kBouncingRestitution, dt);
    forEachBody(registry, [dt](RigidBody& body) { body.integrateVelocity(dt); });
    runCollisionPass(registry, pass, kRestingRestitution, dt);
    // Positions move last, so both collision passes meet the bodies at the same places.
    forEachBody(registry, [dt](RigidBody& body) { body.integratePosition(dt); });
}
