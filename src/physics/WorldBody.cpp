/*
 * Resets pose, velocities and inverse mass; the accumulator and flags stay.
 */
#include "physics/WorldBody.h"

void refreshWorldBody(RigidBody& body) {
    body.position = Vector2();
    body.angle = 0.0f;
    body.velocity = Vector2();
    body.angularVelocity = 0.0f;
    body.inverseMass = 0.0f;
}
