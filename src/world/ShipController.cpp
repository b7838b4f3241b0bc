#include "world/ShipController.h"

#include "kit/DeterministicMath.h"

namespace {

// Aims shorter than 0.1 world units keep the heading: the pointer on the
// ship's centre would spin the turret wildly.
constexpr float kMinAimSquared = 0.01f;

} // namespace

void ShipController::updateAim(float) {}

void ShipController::update(float dt) {
    if (!ship) {
        return;
    }
    updateAim(dt);
    RigidBody& body = *ship->body();
    const Vector2 desired = direction * speed;
    const Vector2 force = (desired - body.velocity) * gain;
    body.applyForce(Vector3(force.x, force.y, 0.0f), dt);
    ship->aimAngle = heading;
}

void ShipController::setHeadingFromAim() {
    if (aim.x * aim.x + aim.y * aim.y > kMinAimSquared) {
        heading = deterministic::atan2(-aim.x, aim.y);
    }
}
