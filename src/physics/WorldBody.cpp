#include "physics/WorldBody.h"

// Constant-initialised, so it is ready before any other process-wide object.
RigidBody worldBody;

void refreshWorldBody() {
    worldBody.position = Vector2();
    worldBody.angle = 0.0f;
    worldBody.velocity = Vector2();
    worldBody.angularVelocity = 0.0f;
    worldBody.inverseMass = 0.0f;
}
