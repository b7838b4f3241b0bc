/*
 * Turns seeded random draws into SDL events, one call of act per frame. Held inputs alternate
 * between up and down through press, while the pause, restart and second player keys are tapped by
 * toggleKey. The menu is followed by comparing what the caller passes with the value kept from the
 * last act. All draws come from one generator, so adding, dropping or reordering one changes
 * everything a seed plays afterwards.
 */
#include "RandomPlayers.h"
#include "app/SystemSettings.h"

#include <SDL/SDL.h>
#include <cmath>

namespace {

constexpr int kJoystickAxes = 4;              // both sticks
constexpr double kStickMovesPerSecond = 3.0;  // per axis
constexpr double kMouseMovesPerSecond = 20.0; // the aim wanders
constexpr double kPausesPerSecond = 1.0 / 60.0;
constexpr double kLongestPause = 2.0;          // seconds with the menu up
constexpr double kJoinsPerSecond = 1.0 / 20.0; // the second player comes and goes

void sendKey(int code, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = static_cast<SDLKey>(code);
    SDL_PushEvent(&event);
}

void sendMouseButton(int button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.button = static_cast<Uint8>(button);
    SDL_PushEvent(&event);
}

// The joystick index stays 0 from the zeroed event, so these presses come from the first joystick.
void sendJoyButton(int button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.jbutton.button = static_cast<Uint8>(button);
    SDL_PushEvent(&event);
}

} // namespace

// Each entry is code, presses per second and mean hold in seconds. The movement and slow motion
// codes are copied here, so the settings must be filled in before construction; the other keys are
// looked up at each press.
RandomPlayers::RandomPlayers(std::uint32_t seed, int windowWidth, int windowHeight)
    : random_(seed), width_(windowWidth),
      height_(windowHeight), keys_{{systemSettings.keys.up, 1.5, 0.6},
                                   {systemSettings.keys.down, 1.5, 0.6},
                                   {systemSettings.keys.left, 1.5, 0.6},
                                   {systemSettings.keys.right, 1.5, 0.6},
                                   {systemSettings.keys.slowmo, 0.1, 1.5}},
      mouseButtons_{{SDL_BUTTON_LEFT, 1.0, 1.0}, {SDL_BUTTON_RIGHT, 0.5, 0.5}},
      joyButtons_{{5, 1.0, 1.0}, {7, 0.5, 0.5}} {}

// Chance of at least one event in the time given, which stays below 1 for long frames: 1.5 per
// second over 0.1 s gives 1 - exp(-0.15), about 0.14. A stall still yields one event at most per
// call.
bool RandomPlayers::chance(double perSecond, double seconds) {
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_) <
           1.0 - std::exp(-perSecond * seconds);
}

void RandomPlayers::toggleKey(int code) {
    sendKey(code, true);
    sendKey(code, false);
}

// The distribution takes a rate, hence 1 / holdMean, which must not be zero. The time drawn on a
// release goes unused, as the next press draws its own.
void RandomPlayers::press(Held& held, bool down, void (*send)(int code, bool down)) {
    held.down = down;
    held.releaseIn = std::exponential_distribution<double>(1.0 / held.holdMean)(random_);
    send(held.code, down);
}

void RandomPlayers::restart() {
    toggleKey(systemSettings.keys.restart);
    ++restarts_;
}

void RandomPlayers::act(double seconds, bool menuShown) {
    // The pause key: the menu comes up now and then, and goes again soon.
    if (menuShown) {
        // Only the first act that sees the menu draws a time; drawing in each act would keep
        // restarting the countdown.
        if (!menuUp_) {
            menuFor_ = std::uniform_real_distribution<double>(0.2, kLongestPause)(random_);
        }
        menuFor_ -= seconds;
        if (menuFor_ <= 0.0) {
            toggleKey(systemSettings.keys.pause);
            menuFor_ = kLongestPause; // again then, should the game not have taken it
        }
    } else if (chance(kPausesPerSecond, seconds)) {
        toggleKey(systemSettings.keys.pause);
        // Counts only presses made in play, not those that leave the menu.
        ++pauses_;
    }
    menuUp_ = menuShown;
    if (chance(kJoinsPerSecond, seconds)) {
        toggleKey(systemSettings.keys.togglePlayer2);
        ++joins_;
    }

    auto update = [this, seconds](Held& held, void (*send)(int, bool)) {
        // A release and a new press never fall in the same act, and a new press lasts at least
        // until the next one.
        if (held.down) {
            held.releaseIn -= seconds;
            if (held.releaseIn <= 0.0) {
                press(held, false, send);
            }
        } else if (chance(held.pressRate, seconds)) {
            press(held, true, send);
        }
    };
    for (Held& key : keys_) {
        update(key, sendKey);
    }
    for (Held& button : mouseButtons_) {
        update(button, sendMouseButton);
    }
    for (Held& button : joyButtons_) {
        update(button, sendJoyButton);
    }

    if (chance(kMouseMovesPerSecond, seconds)) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        // Both bounds are included: a width of 320 gives 0 to 319.
        event.motion.x =
            static_cast<Uint16>(std::uniform_int_distribution<int>(0, width_ - 1)(random_));
        event.motion.y =
            static_cast<Uint16>(std::uniform_int_distribution<int>(0, height_ - 1)(random_));
        SDL_PushEvent(&event);
    }
    for (int axis = 0; axis < kJoystickAxes; ++axis) {
        if (chance(kStickMovesPerSecond, seconds)) {
            SDL_Event event{};
            event.type = SDL_JOYAXISMOTION;
            event.jaxis.axis = static_cast<Uint8>(axis);
            event.jaxis.value =
                static_cast<Sint16>(std::uniform_int_distribution<int>(-32768, 32767)(random_));
            SDL_PushEvent(&event);
        }
    }
}
