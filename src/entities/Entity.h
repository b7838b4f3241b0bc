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
//
// Saving: each kind the world saves names itself (kind) and writes and reads
// back its own simulation fields (saveState, restoreState); a restore that
// has to make an entity again constructs it with its old id and dresses it
// from the settings section it was configured from (dress: sprites,
// textures, sound names, never a sound, a shake or a console line).

#include "kit/Ref.h"
#include "kit/ReferenceCounted.h"
#include "kit/Vector3.h"

#include <cstdint>
#include <string>
#include <string_view>

class DisplayList;
class EntityWorld;
class StateReader;
class StateWriter;
class Shape;
struct CollisionResult;
struct RigidBody;

using EntityId = std::int32_t;

// The id the next entity constructed will get: 100 at start; a game's start
// and a restored world set it, so ids are never given twice within a game.
extern EntityId nextEntityId;

// The kinds of entity a saved world holds, so that a restore can make one
// again. Unsaved: the kind holds nothing that decides a step (particle
// effects; the tests' own entities).
enum class EntityKind : std::uint8_t {
    Unsaved,
    Arena,
    BlackHole,
    PlayerShip,
    EnemyShip,
    Projectile,
    HealthItem,
};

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

    virtual EntityKind kind() const { return EntityKind::Unsaved; }
    // The kind's simulation fields, bit for bit; restoreState reads exactly
    // what saveState wrote and leaves the entity as it was then.
    virtual void saveState(StateWriter& out) const;
    virtual void restoreState(StateReader& in);
    // The look of a settings section without its effects, for an entity made
    // again by a restore.
    virtual void dress(const std::string& section);
    // The settings section configure was given, as a small number (see
    // SectionIndex.h); 0 before configure.
    std::uint16_t section() const { return section_; }
    // A restore's entity made again: the section it was configured from,
    // and its look.
    void dressAgain(std::uint16_t section);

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
    // Remembers the section configure was given.
    void rememberSection(const std::string& section);
    // A body's whole state, its impulse accumulator included: it carries
    // the last collision pass's pushes into the next step.
    static void saveBody(StateWriter& out, const RigidBody& body);
    static void restoreBody(StateReader& in, RigidBody& body);
    // A console trace line of this entity: through its world's effects,
    // which write it once its step is confirmed; straight to the console
    // when it is in no world (configured outside any game).
    void trace(std::string_view line) const;

private:
    EntityWorld* world_ = nullptr;
    std::uint16_t section_ = 0;
};
