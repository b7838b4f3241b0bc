#include "entities/Entity.h"

#include "physics/RigidBody.h"
#include "physics/Shape.h"

Entity::Entity() : id(nextEntityId++) {}

Entity::~Entity() = default;

void Entity::update(float) {}

void Entity::animate(float) {}

void Entity::render(DisplayList&, DisplayList&) {}

void Entity::onCollision(const CollisionResult&) {}

void Entity::configure(const std::string&) {}

void Entity::damage(float) {}

std::int32_t Entity::team() const {
    return -1;
}

RigidBody* Entity::body() {
    return nullptr;
}

Shape* Entity::shape() {
    return nullptr;
}

void Entity::placeBody(const Vector3& posAngle, const Vector3& velocity) {
    RigidBody* motion = body();
    if (!motion) {
        return;
    }
    motion->position = Vector2(posAngle.x, posAngle.y);
    motion->angle = posAngle.z;
    motion->velocity = Vector2(velocity.x, velocity.y);
    motion->angularVelocity = velocity.z;
    if (Shape* outline = shape()) {
        outline->setState(*motion);
    }
}
