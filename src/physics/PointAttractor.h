#pragma once
// PointAttractor: the black hole's inverse-square pull on every body.
//
// Each step a body at distance r from the centre gains strength x dt / r^2 of
// speed toward it, whatever its mass. Bodies closer than about 0.003 units to
// the centre are left alone rather than flung away by a near-infinite pull.

#include "kit/Vector2.h"

struct RigidBody;

struct PointAttractor {
    Vector2 centre{5.9f, 4.2f}; // world units
    float strength = 5.0f;      // world units^3 per second^2

    void apply(RigidBody& body, float dt) const;
};
