#pragma once
// Camera shake: explosions raise a process-wide shake amount (world units)
// that decays every fixed step, while a smoothed random direction wanders.
// The play state's camera displaces the world view by -amount × offset; the
// overlay does not shake.
//
// The constants come from sysconfig.ini's [system] section
// (systemSettings.shake_scale, shake_decay, shake_smooth) and are read at
// every call. Every step draws at least two values from the game's one
// random generator, whether the view shakes or not.

#include "kit/Vector2.h"

// What the shake carries from step to step.
struct ShakeState {
    float amount = 0.0f; // displacement length, world units
    Vector2 offset;      // smoothed direction, length at most 1
};

// The one shake the functions below work on.
ShakeState& shakeState();

// Raises the amount to shake_scale × strength unless it is already larger:
// shakes do not add up, the strongest wins and then decays.
void addShake(float strength);

// One fixed step: decay (to 0 below the cut-off), then move the direction.
void updateShake();

// Back to rest: amount 0 and direction (0, 0), as the play state starts.
void resetShake();

float shakeAmount();   // displacement length, world units
Vector2 shakeOffset(); // smoothed direction, length at most 1
