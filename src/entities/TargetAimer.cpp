/*
 * Sets aimAngle by inverting (-sin a, cos a): a target toward +x gives -pi/2.
 */
#include "entities/TargetAimer.h"

#include "kit/DeterministicMath.h"

void TargetAimer::aim(float) {
    if (!targetShip) {
        return;
    }
    const Vector2 to = targetShip->rigidBody.position - rigidBody.position;
    aimAngle = deterministic::atan2(-to.x, to.y);
}
