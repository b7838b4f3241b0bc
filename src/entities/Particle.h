#pragma once
// Particle: one speck of an effect, owned by its ParticleEmitter. Moves in
// the per-frame animation with a fixed velocity (no damping, no collisions,
// no pull) and fades out over its life.

#include "display/Sprite.h"
#include "physics/RigidBody.h"

struct Particle {
    RigidBody body; // only the pose and the velocity are used
    Sprite sprite;
    float life = 0.0f;      // seconds left; drawn while >= 0
    float lifeTotal = 0.0f; // seconds at creation
};
