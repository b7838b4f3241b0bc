// targetShip has a translation unit of its own: an empty reference is
// constant-initialised, so it depends on no other process-wide object.

#include "entities/Ship.h"

Ref<Ship> targetShip;
