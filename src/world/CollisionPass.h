#pragma once
// runCollisionPass: finds every touching pair of the registry's entities that
// have shapes, pushes touching bodies apart and tells both entities.
//
// Each unordered pair is tested once, the lower id first: its shape's collide
// takes the other's shape, so normals point from the higher id toward the
// lower. The lower id is told first; the other is told with the result
// flipped. Pairs come in ascending order of the lower id, then of the higher.
// Two projectile shapes are never tested against each other. An entity
// without a body collides as the immovable worldBody; one without a shape
// never collides.
//
// A broad phase over the shapes' boxes skips pairs that cannot touch; what
// the pass does is exactly what testing every pair in that order does. The
// boxes are taken when the pass starts, so handlers may push bodies and queue
// registry changes but must not move or resize shapes (shapes follow their
// bodies in the entities' update), nor flush or clear the registry.
//
// CollisionPass holds the pass's working arrays, owned beside the registry
// (the process-wide collisionPass beside entityRegistry). They keep their
// storage from pass to pass: once they have grown to the number of entities,
// a pass allocates nothing. Nothing in them carries over into what the next
// pass decides; the order of the last walk is only remembered to skip a sort.

#include "entities/Entity.h"
#include "physics/BroadPhase.h"
#include "physics/CollisionResult.h"

#include <cstdint>
#include <vector>

class EntityRegistry;
class Shape;
struct RigidBody;

struct CollisionPass {
    // What the pass needs of one entity, read once per pass: body() and
    // shape() hand out members, so they stay the same while the pass runs.
    struct Participant {
        EntityId id;
        Entity* entity;
        const Shape* shape;
        RigidBody* body;
    };

    std::vector<Participant> walked;       // in the registry's order
    std::vector<Participant> participants; // sorted by id
    std::vector<const Shape*> shapes;      // the participants' shapes, in the same order
    std::vector<EntityId> lastWalk;        // the ids of the walk that gave `place`
    std::vector<std::uint32_t> place;      // walked[i] belongs at participants[place[i]]
    std::vector<std::uint64_t> sortKeys;
    BroadPhase broadPhase;
    CollisionResult result;
};

extern CollisionPass collisionPass;

void runCollisionPass(const EntityRegistry& registry, CollisionPass& pass, float restitution,
                      float dt);
