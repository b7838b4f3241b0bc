#pragma once
// A pad for the tests, plugged in and pulled out at will: SDL 2's own
// virtual joystick, made in the SDL 2 library that sdl12-compat runs the
// game's SDL 1.2 on, so the game finds it, reads it and loses it through
// the very calls that serve a pad on a USB port. (The kernel's virtual
// input devices, uinput, would go one layer lower, but test machines
// without /dev/uinput are the rule.)
//
// The tests hold a count of their own on SDL 2's joystick system: the game
// starts its SDL 1.2 joystick system over to find new pads, and SDL 2 would
// otherwise drop every virtual pad when the last user lets it go. They also
// let pads be read while the game's window has no focus (another test's
// window on the same X server may have it).
//
// Kept out of the game's headers: this file's source speaks SDL 2, whose
// declarations clash with SDL 1.2's, so it includes neither here.

#include <cstdint>
#include <string>

class VirtualPad {
public:
    // Whether SDL 2 with virtual joysticks is beneath the game's SDL; the
    // reason in `why` when not.
    static bool available(std::string* why = nullptr);

    // Plugs a pad of six axes, twelve buttons and a hat in at once.
    VirtualPad();
    ~VirtualPad(); // pulls it out
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void plugIn();
    void pullOut();
    bool pluggedIn() const { return instance_ >= 0; }

    // Positions as the pad reports them; the game sees them at its next poll.
    void setAxis(int axis, std::int16_t value);
    void setButton(int button, bool pressed);
    void setHat(int hat, std::uint8_t value); // bits: 1 up, 2 right, 4 down, 8 left

private:
    int instance_ = -1;        // SDL 2's instance id, -1 while pulled out
    void* joystick_ = nullptr; // SDL 2's SDL_Joystick, opened to set it
};
