#pragma once
// StepInput: what one side of a network game contributes to one fixed step,
// and the fixed-point form it travels in.
//
// The host contributes its ship's controls and everything its frame clock
// and keys decide (the step's scaled length, slow motion, the menu, the
// simulation settings, the second player coming or going); the joiner only
// its ship's controls, as a second player's joystick would. Controls are
// sent in fixed point (direction and heading to 1/16384 and 1/10000, the aim
// point to 1/256 of a world unit), far finer than a pixel or a stick can
// tell, and both sides step with the values as they arrive, the sender too:
// `quantized` is what the other side will decode, bit for bit.

#include "replay/FrameInput.h"

#include <cstdint>

struct StepInput {
    ControllerInput player;
    // The host's alone:
    float stepSeconds = 1.0f / 60.0f;
    SimulationSettings settings;
    bool slowMotion = false;
    bool toggleMenu = false;
    std::uint8_t player2Toggles = 0;

    bool operator==(const StepInput&) const = default;
};

namespace net {

constexpr float kDirectionScale = 16384.0f; // units of the direction vector
constexpr float kHeadingScale = 10000.0f;   // radians
constexpr float kAimScale = 256.0f;         // world units
constexpr float kLargestAim = 127.0f;       // world units either way; the field is 10 wide

// The controls as the other side will decode them.
ControllerInput quantized(const ControllerInput& input);
std::int16_t toFixed(float value, float scale, float largest);
inline float fromFixed(std::int16_t value, float scale) {
    return static_cast<float>(value) / scale;
}

// The one frame record of a network step: the host's input and the joiner's
// controls, run as one step on both sides and recorded so in both replays.
FrameInput stepFrame(const StepInput& host, const ControllerInput& joiner);

} // namespace net
