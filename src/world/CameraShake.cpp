#include "world/CameraShake.h"

#include "app/SystemSettings.h"
#include "kit/Random.h"

namespace {

// Below this amount the view is still.
constexpr float kCutOff = 0.01f;
// A drawn vector shorter than this is used as it is rather than divided by
// almost nothing.
constexpr float kMinLength = 0.000001f;

float amount = 0.0f;
Vector2 offset;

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
    if (amount < target) {
        amount = target;
    }
}

void updateShake() {
    amount *= systemSettings.shake_decay;
    if (amount < kCutOff) {
        amount = 0.0f;
    }
    const float smooth = systemSettings.shake_smooth;
    offset = (1.0f - smooth) * drawDirection() + smooth * offset;
}

void resetShake() {
    amount = 0.0f;
    offset = Vector2();
}

float shakeAmount() {
    return amount;
}

Vector2 shakeOffset() {
    return offset;
}
