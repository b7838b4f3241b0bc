#pragma once
// Two restless players for the soak: seeded random input from the keyboard
// and mouse (movement keys, aim, both fire buttons, slow motion, the pause
// key) and from a joystick (both sticks, both fire buttons), the second
// player's key now and then, and the restart key when told. Events are pushed into the window
// system's queue, so they reach the play state through the game's own event source.
//
// Rates are per second of game time; every held key or button is let go
// again after a while. The pause key mostly leaves the game running: the
// menu comes up about once a minute and goes again within two seconds. The
// players go by the menu the game shows, whatever brought it up (their own
// pause key, a restart, the window losing the focus), never by what they
// last pressed: a menu they did not call is left again like their own.

#include <cstdint>
#include <random>

class RandomPlayers {
public:
    RandomPlayers(std::uint32_t seed, int windowWidth, int windowHeight);

    // Pushes this frame's input: what the players do during `seconds`, with
    // the game's menu shown or not.
    void act(double seconds, bool menuShown);
    // Presses the restart key: the game comes back at its menu, which the
    // players leave again soon with the pause key.
    void restart();

    int pauses() const { return pauses_; }
    int joins() const { return joins_; }
    int restarts() const { return restarts_; }

private:
    struct Held {
        int code;         // key code, mouse button or joystick button
        double pressRate; // presses per second while up
        double holdMean;  // seconds held, on average
        bool down = false;
        double releaseIn = 0.0;
    };

    bool chance(double perSecond, double seconds);
    void toggleKey(int code);
    void press(Held& held, bool down, void (*send)(int code, bool down));

    std::mt19937 random_;
    int width_;
    int height_;
    Held keys_[5];         // up, down, left, right, slow motion
    Held mouseButtons_[2]; // left: normal shot, right: big shot
    Held joyButtons_[2];   // the joystick's two fire buttons
    bool menuUp_ = false;  // the menu was shown at the last act
    double menuFor_ = 0.0;
    int pauses_ = 0;
    int joins_ = 0;
    int restarts_ = 0;
};
