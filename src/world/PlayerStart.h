#pragma once
// Where a player's ship enters the arena, at the start of a game and when the
// second player joins: position (x, y, angle) and motion (vx, vy, spin).

#include "kit/Vector3.h"

inline constexpr Vector3 kPlayerStart(3.0f, 3.0f, 0.0f);
inline constexpr Vector3 kPlayerStartMotion(0.0f, 0.0f, 3.0f);
