#pragma once
// The players' controls as the simulation sees them, read from the two
// controllers and their ships for a replay, and set on them again when a
// replay plays back.
//
// What is read is what a step uses: each controller's movement direction,
// aim target and heading, and its ship's trigger and weapon; with the player
// settings that change the simulation. Keys, buttons and window pixels are
// left behind, so a recording made in one window size plays back the same in
// any other.

#include "replay/FrameInput.h"

// The controls as they stand now; steps, toggles and slow motion are the
// play state's to fill in.
FrameInput readFrameControls();

// Sets the controllers, their ships and the settings to a recorded frame's.
void applyFrameControls(const FrameInput& frame);
