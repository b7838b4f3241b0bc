/*
 * Gives the entity operations defaults that do nothing or answer "none", so a concrete class
 * overrides just what it needs. The rest is shared work for derived classes: placing a body with
 * its shape, tracing, and writing and reading body state. The settings section is kept as a number
 * and turned back into a name when a restored entity is dressed.
 */
#include "entities/Entity.h"

#include "entities/EntityWorld.h"
#include "entities/SectionIndex.h"
#include "entities/StepEffects.h"
#include "kit/Console.h"
#include "kit/StateBytes.h"
#include "physics/RigidBody.h"
#include "physics/Shape.h"

// Takes the counter's value before it moves on: at 100 this entity gets 100 and the next 101.
Entity::Entity() : id(nextEntityId++) {}

Entity::~Entity() = default;

void Entity::update(float) {}

void Entity::trace(std::string_view line) const {
    if (world_) {
        world_->effects().trace(id, line);
    } else {
        consoleLine(line);
    }
}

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
    // Mass, flags and the impulse accumulator stay as they were; placing changes pose and motion
    // alone.
    motion->position = Vector2(posAngle.x, posAngle.y);
    motion->angle = posAngle.z;
    motion->velocity = Vector2(velocity.x, velocity.y);
    motion->angularVelocity = velocity.z;
    // The shape takes its state from the body, so this has to follow the assignments above.
    if (Shape* outline = shape()) {
        outline->setState(*motion);
    }
}

void Entity::saveState(StateWriter&) const {}

void Entity::restoreState(StateReader&) {}

void Entity::dress(const std::string&) {}

void Entity::rememberSection(const std::string& section) {
    section_ = sectionIndex(section);
}

// The fields carry no tags, so their order is the format: restoreBody must read them in exactly
// this order.
void Entity::saveBody(StateWriter& out, const RigidBody& body) {
    out.vec2(body.position);
    out.f32(body.angle);
    out.vec2(body.velocity);
    out.f32(body.angularVelocity);
    out.f32(body.mass);
    out.f32(body.inverseMass);
    out.flag(body.shielded);
    out.flag(body.rocket);
    out.vec3(body.impulse);
}

void Entity::restoreBody(StateReader& in, RigidBody& body) {
    body.position = in.vec2();
    body.angle = in.f32();
    body.velocity = in.vec2();
    body.angularVelocity = in.f32();
    body.mass = in.f32();
    body.inverseMass = in.f32();
    body.shielded = in.flag();
    body.rocket = in.flag();
    body.impulse = in.vec3();
}

void Entity::dressAgain(std::uint16_t section) {
    // Set before dress runs, so an override already sees the right section().
    section_ = section;
    dress(sectionName(section));
}
