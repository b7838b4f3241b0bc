#pragma once
// The four movement keys as a stick, the same for every player who steers by
// keyboard: a press adds 3 to (or takes 3 from) one axis of the stick and its
// release undoes it, so opposite keys cancel; the direction is the stick cut
// down to unit length, so any one key gives full speed.

#include "kit/Vector2.h"

#include <cstdint>

struct KeyBindings;

// Moves `stick` for a movement key pressed or let go; false, and `stick`
// untouched, for any other key.
bool moveStickByKey(Vector2& stick, std::int32_t code, bool pressed, const KeyBindings& keys);

// The stick cut down to unit length.
Vector2 directionFromStick(Vector2 stick);
