#include "world/MovementKeys.h"

#include "app/SystemSettings.h"

#include <cmath>

namespace {

// Beyond one, so that a single key reaches full speed once the stick is cut
// down to unit length.
constexpr float kKeyDeflection = 3.0f;

} // namespace

bool moveStickByKey(Vector2& stick, std::int32_t code, bool pressed, const KeyBindings& keys) {
    const float sign = pressed ? 1.0f : -1.0f;
    if (code == keys.up) {
        stick.y -= sign * kKeyDeflection;
    } else if (code == keys.down) {
        stick.y += sign * kKeyDeflection;
    } else if (code == keys.left) {
        stick.x -= sign * kKeyDeflection;
    } else if (code == keys.right) {
        stick.x += sign * kKeyDeflection;
    } else {
        return false;
    }
    return true;
}

Vector2 directionFromStick(Vector2 stick) {
    const float squared = stick.x * stick.x + stick.y * stick.y;
    return squared > 1.0f ? stick / std::sqrt(squared) : stick;
}
