/*
 * Each class holds plain numbers copied from the last raw event given to assign, and its getters
 * read those copies, so they stay the same until the next assign. All fields start at zero, which
 * is also a valid reading, so the values alone don't tell whether an event has arrived.
 */
#pragma once
// Joystick events: axes, buttons, hats and trackballs, each naming the
// joystick by its number.

#include <cstdint>

#include "app/InputEvent.h"

// Keeps the raw position and works out the scaled one on request, so both getters agree.
class JoystickAxisEvent final : public InputEvent {
public:
    std::string describe() const override;
    bool isJoystickAxis() const override { return true; }
    void assign(const RawEvent& raw) override;

    std::int32_t joystick() const { return joystick_; }
    std::int32_t axis() const { return axis_; }
    std::int32_t value() const { return value_; } // raw position, -32768 to 32767
    float normalisedValue() const;                // -1 to 1

private:
    std::int32_t joystick_ = 0;
    std::int32_t axis_ = 0;
    std::int32_t value_ = 0;
};

// One class serves press and release, so a handler has to ask pressed() after the type test.
class JoystickButtonEvent final : public InputEvent {
public:
    std::string describe() const override;
    bool isJoystickButton() const override { return true; }
    void assign(const RawEvent& raw) override;

    std::int32_t joystick() const { return joystick_; }
    std::int32_t button() const { return button_; } // from 0
    // False for every state but 1, not just for 0.
    bool pressed() const { return state_ == 1; }

private:
    std::int32_t joystick_ = 0;
    std::int32_t button_ = 0;
    std::int32_t state_ = 0; // 1 pressed, 0 released
};

// Hat bits: 1 up, 2 right, 4 down, 8 left; 0 centred.
class JoystickHatEvent final : public InputEvent {
public:
    std::string describe() const override;
    bool isJoystickHat() const override { return true; }
    void assign(const RawEvent& raw) override;

    std::int32_t joystick() const { return joystick_; }
    std::int32_t hat() const { return hat_; }
    // May combine bits, so test them with a mask: 3 is up and right together.
    std::int32_t value() const { return value_; }

private:
    std::int32_t joystick_ = 0;
    std::int32_t hat_ = 0;
    std::int32_t value_ = 0;
};

// Carries movement, not a position: dx and dy come from the raw event's relative fields.
class JoystickBallEvent final : public InputEvent {
public:
    std::string describe() const override;
    bool isJoystickBall() const override { return true; }
    void assign(const RawEvent& raw) override;

    std::int32_t joystick() const { return joystick_; }
    std::int32_t ball() const { return ball_; }
    std::int32_t dx() const { return dx_; }
    std::int32_t dy() const { return dy_; }

private:
    std::int32_t joystick_ = 0;
    std::int32_t ball_ = 0;
    std::int32_t dx_ = 0, dy_ = 0;
};
