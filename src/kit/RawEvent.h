#pragma once
// A window-system event as the kit delivers it: SDL 1.2's event record copied
// into a plain struct, so that code outside src/kit never includes SDL. The
// type numbers and field meanings are SDL 1.2's.

#include <cstdint>

struct RawEvent {
    enum Type : std::uint8_t {
        None = 0,
        Active = 1,
        KeyDown = 2,
        KeyUp = 3,
        MouseMotion = 4,
        MouseButtonDown = 5,
        MouseButtonUp = 6,
        JoyAxisMotion = 7,
        JoyBallMotion = 8,
        JoyHatMotion = 9,
        JoyButtonDown = 10,
        JoyButtonUp = 11,
        Quit = 12,
        SysWM = 13,
        VideoResize = 16,
        VideoExpose = 17,
        User = 24,
    };

    std::uint8_t type = None;

    std::uint8_t gain = 0;  // Active
    std::uint8_t state = 0; // Active: focus bits; key/button: 1 pressed; motion: button bits
    std::uint16_t sym = 0;  // Keyboard: SDL 1.2 key symbol
    std::uint16_t mod = 0;  // Keyboard: modifier bits
    std::uint16_t unicode = 0;

    std::uint16_t x = 0, y = 0;      // Mouse: window pixels
    std::int16_t xrel = 0, yrel = 0; // Mouse motion, joystick ball
    std::uint8_t button = 0;         // Mouse button, joystick button

    std::uint8_t which = 0; // Joystick number
    std::uint8_t axis = 0;
    std::int16_t value = 0; // Axis position; hat: bit set in the low byte
    std::uint8_t hat = 0;
    std::uint8_t ball = 0;
};
