#include "physics/Shape.h"

#include "physics/RigidBody.h"

void Shape::setState(const RigidBody& body) {
    position = body.position;
    angle = body.angle;
    velocity = body.velocity;
    angularVelocity = body.angularVelocity;
}
