#pragma once
// PlaneShape: a half-plane wall. Shapes belong on the side where
// distance(p) = normal . p + offset >= 0; the shape's state is not used.

#include "physics/Shape.h"

class PlaneShape : public Shape {
public:
    bool collide(const Shape& other, CollisionResult& result) const override;
    bool collideWithCircle(const CircleShape& circle, CollisionResult& result) const override;
    bool collideWithPlane(const PlaneShape& plane, CollisionResult& result) const override;
    // The free half-plane, for a normal along an axis; none for other normals.
    bool clearBox(Bounds& box) const override;

    // Stored as given, not normalised: callers pass unit normals.
    void setNormal(float x, float y) { normal = Vector2(x, y); }
    // Makes the plane pass through (x, y); call after setNormal.
    void setPoint(float x, float y) { offset = -(x * normal.x + y * normal.y); }
    float distance(float x, float y) const { return normal.x * x + normal.y * y + offset; }

    Vector2 normal{1.0f, 0.0f};
    float offset = 0.0f; // world units
};
