#pragma once
// Entity: the base of every object that lives in the game world.
//
// Entities are reference counted (Ref<Entity>); the registry, the play state,
// controllers and creators hold counted references, and an entity can make one
// to itself (Ref<Entity>(this)) to ask the registry to remove it. Every
// constructor takes the next id from nextEntityId, so ids grow for the whole
// run and are never given twice. Bodies, shapes and drawables are members of
// their entity; body() and shape() hand them to the physics step.
//
// Creating a dynamic entity: construct on the heap, configure, place, then
// hand it to the registry's add (in effect at the next flush).

#include "kit/Ref.h"
#include "kit/ReferenceCounted.h"
#include "kit/Vector3.h"

#include <cstdint>
#include <string>

class DisplayList;
class EntityWorld;
class Shape;
struct CollisionResult;
struct RigidBody;

using EntityId = std::int32_t;

// The id the next entity constructed will get: 100 at start, never reset.
extern EntityId nextEntityId;

class Entity : public ReferenceCounted {
public:
    Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // The ten operations, in this order (concrete classes add theirs after).
    ~Entity() override;
    // Once per fixed simulation step, after the physics step. dt in seconds.
    virtual void update(float dt);
    // Once per displayed frame while the game is not paused. dt in seconds.
    virtual void animate(float dt);
    // Adds the entity's drawables: world things to world, head-up things to overlay.
    virtual void render(DisplayList& world, DisplayList& overlay);
    // Every touching pair in every collision pass; result.selfId is this id and
    // the normals point from the other entity toward this one.
    virtual void onCollision(const CollisionResult& result);
    // Reads the entity's settings section; called once, right after construction.
    virtual void configure(const std::string& section);
    // Hit points to take; a negative amount heals.
    virtual void damage(float amount);
    virtual std::int32_t team() const; // -1: nobody's
    virtual RigidBody* body();         // none: collides as the immovable worldBody
    virtual Shape* shape();            // none: never collides

    const EntityId id;

    // The world this entity lives in, handed to it by the world as it joins
    // (or by its creator just before). Not owned; the world outlives it.
    void enterWorld(EntityWorld& world) { world_ = &world; }
    EntityWorld& world() const { return *world_; }
    bool inWorld() const { return world_ != nullptr; }

protected:
    // Sets body() to the pose (x, y, angle) and motion (velocity x, y, spin)
    // and lets shape() follow it: the place operation of the entities that
    // own a body. Either part missing is skipped.
    void placeBody(const Vector3& posAngle, const Vector3& velocity);

private:
    EntityWorld* world_ = nullptr;
};
