#pragma once
// resolveContacts: pushes the two bodies of a touching pair apart.
//
// For every contact, in order: a penetration correction (a force of
// 0.5 x depth along the normal, always applied), then a contact impulse of
// restitution e when the bodies approach along the normal. A missing body
// stands for `immovable` (the game's worldBody), which the resolver puts back
// at rest before it is used. All pushes go into the accumulators, so
// every contact and every pair is computed from the same velocities.
//
// No contact impulse arises between a shielded and a rocket body, between two
// immovable bodies, or from a contact or impulse that is not finite (a broken
// body must not push NaNs into its partner).

struct CollisionResult;
struct RigidBody;

// Returns true if at least one contact produced a contact impulse. The
// normals of the result point from b toward a.
bool resolveContacts(const CollisionResult& result, RigidBody* a, RigidBody* b,
                     RigidBody& immovable, float restitution, float dt);
