/*
 * Fills the joystick events from raw events and words them for descriptions. Every assign
 * overwrites all fields of its object, so nothing of the previous event remains, and every
 * describe starts with the same prefix and adds what its kind of event carries.
 */
#include "app/JoystickEvents.h"

#include <cstdio>

namespace {

// For example, kind "Axis", joystick 0, part "axis" and index 1 give "Joystick Axis Event:
// joystick 0 axis 1".
std::string joystickPrefix(const char* kind, std::int32_t joystick, const char* part,
                           std::int32_t index) {
    return std::string("Joystick ") + kind + " Event: joystick " + std::to_string(joystick) + " " +
           part + " " + std::to_string(index);
}

// The positive half of the axis has one step fewer than the negative half, so
// each half is scaled on its own to reach exactly 1 and -1.
constexpr float kPositiveAxisScale = 1.0f / 32767.0f;
constexpr float kNegativeAxisRange = 32768.0f;

constexpr std::int32_t kHatUp = 1;
constexpr std::int32_t kHatRight = 2;
constexpr std::int32_t kHatDown = 4;
constexpr std::int32_t kHatLeft = 8;

} // namespace

// Zero takes the second branch and gives 0. For example, 32767 gives 1, -16384 gives -0.5 and
// -32768 gives -1.
float JoystickAxisEvent::normalisedValue() const {
    if (value_ > 0) {
        return static_cast<float>(value_) * kPositiveAxisScale;
    }
    return static_cast<float>(value_) / kNegativeAxisRange;
}

std::string JoystickAxisEvent::describe() const {
    char value[64];
    // Prints six decimals, so a raw value of -16384 reads "-0.500000".
    std::snprintf(value, sizeof value, "%f", normalisedValue());
    return joystickPrefix("Axis", joystick_, "axis", axis_) + " value " + value;
}

void JoystickAxisEvent::assign(const RawEvent& raw) {
    joystick_ = raw.which;
    axis_ = raw.axis;
    value_ = raw.value;
}

std::string JoystickButtonEvent::describe() const {
    std::string text = joystickPrefix("Button", joystick_, "button", button_);
    // Any other state adds no word.
    if (state_ == 1) {
        text += " pressed";
    } else if (state_ == 0) {
        text += " released";
    }
    return text;
}

void JoystickButtonEvent::assign(const RawEvent& raw) {
    joystick_ = raw.which;
    button_ = raw.button;
    state_ = raw.state;
}

std::string JoystickHatEvent::describe() const {
    std::string text = joystickPrefix("Hat", joystick_, "hat", hat_);
    if (value_ == 0) {
        text += " centered";
    }
    // The bits are tested one by one because a diagonal sets two: 9 is up and left, and reads " up
    // left".
    if (value_ & kHatUp) {
        text += " up";
    }
    if (value_ & kHatDown) {
        text += " down";
    }
    if (value_ & kHatLeft) {
        text += " left";
    }
    if (value_ & kHatRight) {
        text += " right";
    }
    return text;
}

void JoystickHatEvent::assign(const RawEvent& raw) {
    joystick_ = raw.which;
    hat_ = raw.hat;
    value_ = raw.value;
}

// The text ends in a space after the bracket, as in "rel(3, -2) ".
std::string JoystickBallEvent::describe() const {
    return joystickPrefix("Ball", joystick_, "ball", ball_) + " rel(" + std::to_string(dx_) +
           ", " + std::to_string(dy_) + ") ";
}

void JoystickBallEvent::assign(const RawEvent& raw) {
    joystick_ = raw.which;
    ball_ = raw.ball;
    dx_ = raw.xrel;
    dy_ = raw.yrel;
}
