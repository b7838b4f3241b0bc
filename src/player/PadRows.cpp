/*
 * Turns pad hat and axis events into row steps for a list, keeping the stick's last direction
 * between calls so that a held stick steps once.
 */
#include "player/PadRows.h"

#include "app/JoystickEvents.h"

#include <cstdint>

namespace {

constexpr std::int32_t kHatUp = 1, kHatDown = 4;
constexpr float kStickThreshold = 0.5f; // of full deflection: a step
constexpr int kStickVertical = 1;

} // namespace

bool PadRows::read(const InputEvent& event, std::optional<int>& rows) {
    rows.reset();
    if (event.isJoystickHat()) {
        const int v = static_cast<const JoystickHatEvent&>(event).value();
        rows = (v & kHatDown ? 1 : 0) - (v & kHatUp ? 1 : 0);
        return true;
    }
    if (event.isJoystickAxis()) {
        const auto& axis = static_cast<const JoystickAxisEvent&>(event);
        const float value = axis.normalisedValue();
        const int direction = value > kStickThreshold ? 1 : (value < -kStickThreshold ? -1 : 0);
        // Readings of 0.6, 0.7 and 0.2 give 1, no step and 0. Other axes are still taken, with
        // `rows` left empty.
        if (axis.axis() == kStickVertical && direction != stickY_) {
            stickY_ = direction;
            rows = direction;
        }
        return true;
    }
    return false;
}
