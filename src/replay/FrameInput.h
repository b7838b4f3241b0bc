#pragma once
// What the simulation consumes in one displayed frame, as a replay records
// it: the fixed steps the frame clock granted and their scaled length, and
// the players' controls as the ships see them (not keys or window pixels, so
// a recording plays back the same in any window size). Plain values only;
// the replay file stores them and the recorder and player copy them to and
// from the controllers.
//
// Order within a frame: the two toggles act first (the second player joins
// or leaves, the menu comes or goes), the controls are set, then `steps`
// fixed steps of `stepSeconds` each run.

#include "kit/Vector2.h"

#include <cstdint>

// One ship controller's held inputs.
struct ControllerInput {
    Vector2 direction;    // movement, length at most 1
    Vector2 aim;          // keyboard and mouse: the aim point, world units;
                          // joystick: the aim stick, from -1 to 1 on each axis
    bool trigger = false; // fire held
    bool bigShot = false; // the big weapon selected, else the normal shot

    bool operator==(const ControllerInput&) const = default;
};

struct FrameInput {
    static constexpr int kPlayers = 2; // 0: keyboard and mouse, 1: joystick

    std::uint32_t steps = 0;  // fixed steps run in this frame
    float stepSeconds = 0.0f; // length of each, slow motion included
    ControllerInput players[kPlayers];
    bool slowMotion = false;    // the slow-motion key is held
    bool togglePlayer2 = false; // the second player joins or leaves first
    bool toggleMenu = false;    // the pause key shows or hides the menu first

    bool operator==(const FrameInput&) const = default;
};
