#include "physics/RigidBody.h"

#include <cmath>

namespace {

constexpr float kLinearDamping = 0.999f; // per step, whatever the step length

// The wrap compares the float angle against these double constants, so the
// float nearest pi (which lies just above them) wraps to just above -pi.
constexpr double kPi = 3.1415926535898;
constexpr double kTwoPi = 6.2831853071796;

// Beyond this many radians the one-turn-at-a-time wrap could take very long
// (or forever, once 2 pi is below the float's resolution); reduce in one go.
constexpr float kLargeAngle = 64.0f;

bool finite(const Vector2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

} // namespace

void RigidBody::setMass(float m) {
    const float inverse = 1.0f / m;
    if (m > 0.0f && std::isfinite(m) && std::isfinite(inverse)) {
        mass = m;
        inverseMass = inverse;
    } else {
        mass = 0.0f;
        inverseMass = 0.0f;
    }
}

void RigidBody::integrateVelocity(float) {
    velocity.x += inverseMass * impulse.x;
    velocity.y += inverseMass * impulse.y;
    angularVelocity += inverseMass * impulse.z;
    velocity.x *= kLinearDamping;
    velocity.y *= kLinearDamping;
    impulse = Vector3();
    if (!finite(velocity) || !std::isfinite(angularVelocity)) {
        velocity = Vector2();
        angularVelocity = 0.0f;
    }
}

void RigidBody::integratePosition(float dt) {
    const Vector2 previousPosition = position;
    const float previousAngle = angle;
    position.x += velocity.x * dt;
    position.y += velocity.y * dt;
    angle += angularVelocity * dt;

    if (!finite(position)) {
        position = finite(previousPosition) ? previousPosition : Vector2();
        velocity = Vector2();
        angularVelocity = 0.0f;
    }
    if (!std::isfinite(angle)) {
        angle = std::isfinite(previousAngle) ? previousAngle : 0.0f;
        angularVelocity = 0.0f;
    }

    if (std::fabs(angle) > kLargeAngle) {
        angle = static_cast<float>(std::remainder(static_cast<double>(angle), kTwoPi));
    }
    while (angle > kPi) {
        angle -= kTwoPi;
    }
    while (angle < -kPi) {
        angle += kTwoPi;
    }
}

bool RigidBody::isFinite() const {
    return finite(position) && std::isfinite(angle) && finite(velocity) &&
           std::isfinite(angularVelocity) && std::isfinite(impulse.x) && std::isfinite(impulse.y) &&
           std::isfinite(impulse.z);
}
