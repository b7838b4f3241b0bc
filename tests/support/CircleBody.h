#pragma once
// A ship-like circle body for the tests and benchmarks that step the world:
// the physics step moves its body and its update copies the body into the
// circle, as a ship's does. Base is Entity, or a test's entity that also
// records what happens to it.

#include "entities/Entity.h"
#include "kit/Vector2.h"
#include "kit/Vector3.h"
#include "physics/CircleShape.h"
#include "physics/RigidBody.h"

template <class Base = Entity> class CircleBodyOf : public Base {
public:
    CircleBodyOf() = default;
    CircleBodyOf(Vector2 position, Vector2 velocity, float radius = 0.5f) {
        circle.radius = radius;
        place(Vector3(position.x, position.y, 0), Vector3(velocity.x, velocity.y, 0));
    }
    // Places the body the shared way (the shape follows it).
    void place(const Vector3& posAngle, const Vector3& velocity) {
        this->placeBody(posAngle, velocity);
    }
    void update(float) override {
        circle.setState(motion);
        ++updates;
    }
    RigidBody* body() override { return &motion; }
    Shape* shape() override { return &circle; }

    RigidBody motion;
    CircleShape circle;
    int updates = 0;
};

using CircleBody = CircleBodyOf<>;
