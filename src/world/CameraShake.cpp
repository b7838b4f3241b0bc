#include "world/CameraShake.h"

#include "app/SystemSettings.h"
#include "kit/Random.h"

namespace {

// Below this amount the view is still.
constexpr float kCutOff = 0.01f;
// A drawn vector shorter than this is used as it is rather than divided by
// almost nothing.
constexpr float kMinLength = 0.000001f;

ShakeState shake;

// A coordinate in [-1, 1] from the next value of the game's generator.
float drawCoordinate() {
    return static_cast<float>(Random::next()) * 2.0f / Random::kMax - 1.0f;
}

// A random direction: a point drawn in the unit disc, then made unit length.
Vector2 drawDirection() {
    Vector2 r;
    do {
        r.x = drawCoordinate();
        r.y = drawCoordinate();
    } while (r.squaredLength() >= 1.0f);
    float length = r.length();
    return length > kMinLength ? r / length : r;
}

} // namespace

void addShake(float strength) {
    float target = systemSettings.shake_scale * strength;
    if (shake.amount < target) {
        shake.amount = target;
    }
}

void updateShake() {
    shake.amount *= systemSettings.shake_decay;
    if (shake.amount < kCutOff) {
        shake.amount = 0.0f;
    }
    const float smooth = systemSettings.shake_smooth;
    shake.offset = (1.0f - smooth) * drawDirection() + smooth * shake.offset;
}

void resetShake() {
    shake.amount = 0.0f;
    shake.offset = Vector2();
}

ShakeState& shakeState() {
    return shake;
}

float shakeAmount() {
    return shake.amount;
}

Vector2 shakeOffset() {
    return shake.offset;
}
