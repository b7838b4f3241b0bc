#pragma once
// RigidBody: the motion state of one entity in the plane.
//
// Bodies never move themselves. Anything that wants to change a body's motion
// (thrust, the attractor, knock-back, the contact resolver) adds to the
// impulse accumulator; the physics step turns the accumulator into velocity
// (integrateVelocity) and velocity into position (integratePosition).
// Units: world units, seconds, radians. Embedded by value in its entity.
//
// Guards the game relies on: a mass that is not a positive finite number makes
// the body immovable and unpulled, and neither integration ever leaves a
// non-finite value behind, so one broken body cannot spread NaNs to others.

#include "kit/Vector2.h"
#include "kit/Vector3.h"

struct Contact;

struct RigidBody {
    Vector2 position;             // world units; y points down on screen
    float angle = 0.0f;           // radians, within [-pi, pi] after integratePosition
    Vector2 velocity;             // world units per second
    float angularVelocity = 0.0f; // radians per second
    float mass = 1.0f;            // read only by the attractor; 0 for an immovable body
    float inverseMass = 1.0f;     // scales every accumulated impulse; 0 = immovable
    bool shielded = false;        // no contact impulse against a rocket body
    bool rocket = false;          // no contact impulse against a shielded body
    Vector3 impulse;              // x, y, angular: accumulated since integrateVelocity

    void reset() { *this = RigidBody(); }

    // m > 0 with a finite inverse: mass m, inverse mass 1/m. Anything else
    // (0, negative, infinite, NaN, or so small that 1/m overflows): mass 0 and
    // inverse mass 0, an immovable body the attractor leaves alone. A dropped
    // health item relies on this to stay where it fell.
    void setMass(float m);
    void setShielded() { shielded = true; }
    void setRocket() { rocket = true; }

    void applyImpulse(const Vector3& v) { impulse += v; }
    // The contact point makes no torque: bodies have no moment of inertia.
    void applyImpulseAt(const Vector3& v, const Contact&) { applyImpulse(v); }
    void applyForce(const Vector3& v, float dt) { impulse += v * dt; }
    void applyForceAt(const Vector3& v, const Contact&, float dt) { applyForce(v, dt); }
    Vector2 velocityAt(const Contact&) const { return velocity; }

    // Adds inverseMass x impulse to the velocity, damps the linear velocity
    // by a fixed factor per call and empties the accumulator. dt is unused:
    // the damping is per step, not per second. A velocity that comes out
    // non-finite is dropped: the body stops.
    void integrateVelocity(float dt);

    // Moves by velocity x dt and wraps the angle into [-pi, pi]. A pose that
    // comes out non-finite is replaced by the previous one (or the origin if
    // that was not finite either) and the body stops.
    void integratePosition(float dt);

    bool isFinite() const;
};
