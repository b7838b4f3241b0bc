#pragma once
// CircleShape: a circle centred on the shape's position. Ships, shots, items
// and the black hole collide as circles.

#include "physics/Shape.h"

class CircleShape : public Shape {
public:
    bool collide(const Shape& other, CollisionResult& result) const override;
    bool collideWithCircle(const CircleShape& circle, CollisionResult& result) const override;
    bool collideWithPlane(const PlaneShape& plane, CollisionResult& result) const override;
    // The square around the circle. None for a negative or non-finite radius
    // or position: such a circle is tested against everything, as it always was.
    bool bounds(Bounds& box) const override;

    float radius = 0.5f; // world units
};
