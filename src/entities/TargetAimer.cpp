#include "entities/TargetAimer.h"

#include <cmath>

void TargetAimer::aim(float) {
    if (!targetShip) {
        return;
    }
    const Vector2 to = targetShip->rigidBody.position - rigidBody.position;
    aimAngle = std::atan2(-to.x, to.y);
}
