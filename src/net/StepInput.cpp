/*
 * Rounds controls through 16-bit fixed point and back, so that the sender steps with the same
 * floats as the receiver, and merges both sides' parts into one frame record.
 */
#include "net/StepInput.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace net {

std::int16_t toFixed(float value, float scale, float largest) {
    // Clamping lets a NaN through, and rounding one to an integer has no defined result.
    if (!std::isfinite(value)) {
        return 0;
    }
    const float clamped = std::clamp(value, -largest, largest);
    // The limits used here keep the product within 16 bits: 1 * 16384, pi * 10000 (about 31416)
    // and 127 * 256 = 32512 all lie below 32767.
    return static_cast<std::int16_t>(std::lround(clamped * scale));
}

ControllerInput quantized(const ControllerInput& input) {
    // A direction is at most one long and a heading within half a turn: the
    // controllers never make more, and the reader refuses more.
    constexpr float kPi = std::numbers::pi_v<float>;
    // Starting from a copy carries over the fields that are not rounded, such as the trigger.
    ControllerInput out = input;
    out.direction.x = fromFixed(toFixed(input.direction.x, kDirectionScale, 1.0f), kDirectionScale);
    out.direction.y = fromFixed(toFixed(input.direction.y, kDirectionScale, 1.0f), kDirectionScale);
    out.aim.x = fromFixed(toFixed(input.aim.x, kAimScale, kLargestAim), kAimScale);
    out.aim.y = fromFixed(toFixed(input.aim.y, kAimScale, kLargestAim), kAimScale);
    out.heading = fromFixed(toFixed(input.heading, kHeadingScale, kPi), kHeadingScale);
    return out;
}

FrameInput stepFrame(const StepInput& host, const ControllerInput& joiner) {
    FrameInput frame;
    frame.steps = 1;
    frame.stepSeconds = host.stepSeconds;
    frame.players[0] = host.player;
    frame.players[1] = joiner;
    frame.settings = host.settings;
    frame.slowMotion = host.slowMotion;
    frame.player2Toggles = host.player2Toggles;
    frame.toggleMenu = host.toggleMenu;
    return frame;
}

} // namespace net
