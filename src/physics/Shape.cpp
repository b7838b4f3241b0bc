/*
 * Snapshots a body's motion into its shape, to be repeated whenever the body has moved; the box
 * defaults leave their argument untouched.
 */
#include "physics/Shape.h"

#include "physics/Bounds.h"
#include "physics/RigidBody.h"

void Shape::setState(const RigidBody& body) {
    position = body.position;
    angle = body.angle;
    velocity = body.velocity;
    angularVelocity = body.angularVelocity;
}

bool Shape::bounds(Bounds&) const {
    return false;
}

bool Shape::clearBox(Bounds&) const {
    return false;
}
