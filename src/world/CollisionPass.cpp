#include "world/CollisionPass.h"

#include "physics/CollisionResult.h"
#include "physics/ContactResolver.h"
#include "physics/Shape.h"
#include "world/EntityRegistry.h"

#include <algorithm>
#include <vector>

namespace {

// What the pass needs of one entity, read once per pass: body() and shape()
// hand out members, so they stay the same while the pass runs.
struct Participant {
    EntityId id;
    Entity* entity;
    const Shape* shape;
    RigidBody* body;
};

// Kept between passes so that neither array is reallocated in a running game.
std::vector<Participant> participants;
CollisionResult result;

void gatherParticipants() {
    participants.clear();
    for (const auto& entry : entityRegistry) {
        Entity& entity = *entry.second;
        if (const Shape* shape = entity.shape()) {
            participants.push_back(Participant{entity.id, &entity, shape, entity.body()});
        }
    }
    // Sorted by id, every pair is visited once with the lower id first, and
    // the order of pairs no longer depends on the hash table's order.
    std::sort(participants.begin(), participants.end(),
              [](const Participant& x, const Participant& y) { return x.id < y.id; });
}

void testPair(const Participant& a, const Participant& b, float restitution, float dt) {
    result.contacts.clear();
    if (!a.shape->collide(*b.shape, result)) {
        return;
    }
    result.selfId = a.id;
    result.otherId = b.id;
    result.impulseApplied = resolveContacts(result, a.body, b.body, restitution, dt);
    a.entity->onCollision(result);
    result.flip();
    b.entity->onCollision(result);
}

} // namespace

void runCollisionPass(float restitution, float dt) {
    gatherParticipants();
    const std::size_t count = participants.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Participant& a = participants[i];
        for (std::size_t k = i + 1; k < count; ++k) {
            const Participant& b = participants[k];
            if (a.shape->projectile && b.shape->projectile) {
                continue;
            }
            testPair(a, b, restitution, dt);
        }
    }
}
