#pragma once
// What the simulation consumes in one displayed frame, as a replay records
// it: the fixed steps the frame clock granted and their scaled length, and
// the players' controls as the ships see them (not keys or window pixels, so
// a recording plays back the same in any window size). Plain values only;
// the replay file stores them and the recorder and player copy them to and
// from the controllers.
//
// Order within a frame: the toggles act first (the second player joins or
// leaves as often as counted, the menu comes or goes), the settings and the
// controls are set, then `steps` fixed steps of `stepSeconds` each run.

#include "kit/Vector2.h"

#include <cstdint>

// One ship controller's held inputs.
struct ControllerInput {
    Vector2 direction;    // movement, length at most 1
    Vector2 aim;          // keyboard and mouse: the aim point, world units;
                          // joystick: the aim stick, from -1 to 1 on each axis
    float heading = 0.0f; // radians: the ship's aim angle as the events left it
                          // (kept when the aim is too short to tell a direction)
    bool trigger = false; // fire held
    bool bigShot = false; // the big weapon selected, else the normal shot

    bool operator==(const ControllerInput&) const = default;
};

// The player's settings that change the simulation: the camera shake draws
// from the game's generator. They travel with the replay, so that it plays
// back the same under any player's settings.
struct SimulationSettings {
    float shakeDecay = 0.0f;
    float shakeSmooth = 0.0f;
    float shakeScale = 0.0f;

    bool operator==(const SimulationSettings&) const = default;
};

struct FrameInput {
    static constexpr int kPlayers = 2; // 0: keyboard and mouse, 1: joystick

    std::uint32_t steps = 0;  // fixed steps run in this frame
    float stepSeconds = 0.0f; // length of each, slow motion included
    ControllerInput players[kPlayers];
    SimulationSettings settings;
    bool slowMotion = false;           // the slow-motion key is held
    std::uint32_t player2Toggles = 0;  // times the second player joins or leaves first
    bool toggleMenu = false;           // the menu comes or goes first

    bool operator==(const FrameInput&) const = default;
};
