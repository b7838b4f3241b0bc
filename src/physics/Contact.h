#pragma once
// Contact: one touching point between two shapes, as a collision test found it.
//
// The normal is a unit vector pointing from the argument of collide toward the
// shape whose collide was called: the way that shape must move to get free.
// depth is the overlap for two circles (positive) but the signed distance for
// a circle and a plane (negative when the circle reaches into the plane); the
// resolver uses it as it is.

#include "kit/Vector2.h"

struct Contact {
    Vector2 point;      // world units
    Vector2 normal;     // unit vector
    float depth = 0.0f; // world units, sign depends on the test
};

static_assert(sizeof(Contact) == 20, "five floats, no padding");
