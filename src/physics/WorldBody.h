#pragma once
// worldBody: the one immovable body that stands in for every entity without
// a body of its own (the arena, the black hole) when the resolver pushes a
// pair apart. Impulses given to it pile up in its accumulator and are never
// integrated, so they have no effect. Defined with the other process-wide
// objects; the collision pass hands it to the resolver.

#include "physics/RigidBody.h"

extern RigidBody worldBody;

// Puts the stand-in back at rest at the origin with inverse mass 0 (its mass
// stays 1). The resolver calls it before every use.
void refreshWorldBody(RigidBody& body);
