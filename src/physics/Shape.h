#pragma once
// Shape: the geometry an entity collides with.
//
// Kinds are told apart by double dispatch: a.collide(b) asks b to finish the
// job with collideWithCircle or collideWithPlane, naming a's kind. Adding a
// kind means adding one operation to every kind. Tests only append contacts
// to the result (the caller empties it), move nothing and allocate nothing
// beyond the growth of the result's array. Every appended normal points from
// the argument toward the shape whose collide was called.
//
// For the collision pass's broad phase a shape describes where it can touch:
// bounds gives a box that holds every point it can touch, so shapes whose
// boxes lie apart are not tested. A shape that reaches without end (a wall)
// has no bounds; it may give a clear box instead, a box whose inside it never
// reaches, so shapes with bounds strictly inside it are not tested against it
// (the arena's walls leave the field clear). Both must hold for the tests as
// computed, rounding included.

#include "kit/Vector2.h"

struct Bounds;
struct CollisionResult;
struct RigidBody;
class CircleShape;
class PlaneShape;

class Shape {
public:
    virtual bool collide(const Shape& other, CollisionResult& result) const = 0;
    virtual bool collideWithCircle(const CircleShape& circle, CollisionResult& result) const = 0;
    virtual bool collideWithPlane(const PlaneShape& plane, CollisionResult& result) const = 0;
    virtual ~Shape() = default;
    // False when the shape has no finite box; the default, so a new kind is
    // tested against everything until it says otherwise.
    virtual bool bounds(Bounds& box) const;
    // False when the shape has no clear box; the default.
    virtual bool clearBox(Bounds& box) const;

    // Copies the body's kinematic state; the shape never writes back.
    void setState(const RigidBody& body);

    // Copied from the body; the tests read only the position.
    Vector2 position;             // world units
    float angle = 0.0f;           // radians
    Vector2 velocity;             // world units per second
    float angularVelocity = 0.0f; // radians per second

    // Set on every projectile's shape: the pass never tests two marked shapes
    // against each other. The tests themselves ignore it.
    bool projectile = false;

protected:
    Shape() = default;
    Shape(const Shape&) = default;
    Shape& operator=(const Shape&) = default;
};
