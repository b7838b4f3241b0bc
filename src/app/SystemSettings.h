#pragma once
// Values read once from sysconfig.ini at start-up and never changed after.
// Zero before start-up runs; a missing file or key leaves a value at zero (a
// key binding of 0 matches no key the window system reports).

#include <cstdint>

// The largest magnitude of a setting that changes the simulation.
constexpr float kLargestSimulationSetting = 1000.0f;

struct KeyBindings {
    std::int32_t up = 0;
    std::int32_t down = 0;
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t togglePlayer2 = 0;
    std::int32_t pause = 0;
    std::int32_t slowmo = 0;
    std::int32_t restart = 0; // a new game
    std::int32_t quit = 0;
    std::int32_t screenshot = 0;

    bool operator==(const KeyBindings&) const = default;
};

// The joystick's layout: which axis and button does what, as the window
// system numbers them (from 0; sysconfig.ini and the settings screen count
// from 1, as pads are labelled), -1 for none. The defaults are the game's
// own layout; a file without a [joystick] section keeps them.
struct JoystickLayout {
    std::int32_t moveX = 0;
    std::int32_t moveY = 1;
    std::int32_t aimX = 2;
    std::int32_t aimY = 3;
    std::int32_t fire = 5;
    std::int32_t rockets = 7;
    std::int32_t pause = 9;         // starts and pauses, anywhere
    std::int32_t togglePlayer2 = 8; // the pad's player joins or leaves, anywhere
    std::int32_t restart = 3;       // a new game, from the menu
    std::int32_t quit = 2;          // from the menu
    float deadZone = 0.1f;          // of the movement stick, 0 to kLargestDeadZone

    bool operator==(const JoystickLayout&) const = default;
};

// A dead zone beyond this leaves too little of the stick to steer with.
constexpr float kLargestDeadZone = 0.5f;

struct SystemSettings {
    // [video]
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t samples = 0;    // full-scene antialiasing samples
    std::int32_t fullscreen = 0; // non-zero: full screen
    std::int32_t vsync = 0;      // non-zero: wait for vertical retrace
    // [keys]
    KeyBindings keys;
    // [joystick]
    JoystickLayout joystick;
    // [system]: they travel with every step of a network game, so they are
    // held within ±kLargestSimulationSetting on reading, as the other side's
    // reader of its messages holds them.
    float shake_decay = 0.0f;  // factor applied to the shake amount every step
    float shake_smooth = 0.0f; // weight of the previous shake direction
    float shake_scale = 0.0f;  // explosion strength to shake amount
    // [sound]: 0 to 1, scaling every music track and every effect; a file
    // without them plays at full volume.
    float music_volume = 0.0f;
    float effects_volume = 0.0f;
    // [net]: the network game's UDP port (hosting listens on it, joining
    // connects to it unless the address names another), and how long the
    // other side may stay silent before it counts as gone, in seconds; and
    // whether hosting asks the home router to forward the port (UPnP), 1 or 0.
    std::int32_t net_port = 0;
    float net_timeout = 0.0f;
    std::int32_t net_upnp = 0;
    // How the host's game is shared: rolled back (each side runs its own
    // input at once after `net_delay` steps, 0 to 3, and puts right what
    // the other's proves wrong) or in lockstep (every step waits for both
    // inputs). The host's choice is the game's; a joiner's is not asked.
    bool net_rollback = true;
    std::int32_t net_delay = 0;
};

extern SystemSettings systemSettings;
