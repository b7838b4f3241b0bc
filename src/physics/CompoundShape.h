#pragma once
// CompoundShape: several shapes that collide as one (the arena's four walls).
//
// It holds plain pointers to children it does not own; the owner keeps them
// alive as long as the compound. Every child is tested even after one has
// touched, so a circle in a corner gets one contact per wall, in child order.
// The compound's own state is not used.

#include "physics/Shape.h"

#include <vector>

class CompoundShape : public Shape {
public:
    bool collide(const Shape& other, CollisionResult& result) const override;
    bool collideWithCircle(const CircleShape& circle, CollisionResult& result) const override;
    bool collideWithPlane(const PlaneShape& plane, CollisionResult& result) const override;
    // The box around every child; none if a child has none (a wall) or there
    // are no children.
    bool bounds(Bounds& box) const override;
    // Where no child reaches: the overlap of the children's clear boxes; none
    // if a child has none or there are no children.
    bool clearBox(Bounds& box) const override;

    void addChild(const Shape& child) { children.push_back(&child); }

    std::vector<const Shape*> children;
};
