#include "world/CollisionPass.h"

#include "physics/BroadPhase.h"
#include "physics/CollisionResult.h"
#include "physics/ContactResolver.h"
#include "physics/Shape.h"
#include "world/EntityRegistry.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Room for a circle against all four arena walls at once, so that the first
// ship to reach a corner does not allocate in the middle of a game.
constexpr std::size_t kContactsReserved = 4;

// What the pass needs of one entity, read once per pass: body() and shape()
// hand out members, so they stay the same while the pass runs.
struct Participant {
    EntityId id;
    Entity* entity;
    const Shape* shape;
    RigidBody* body;
};

// Kept between passes so that no array is reallocated in a running game.
std::vector<Participant> participants;
std::vector<const Shape*> shapes; // the participants' shapes, in the same order
std::vector<std::uint32_t> partners;
BroadPhase broadPhase;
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
    shapes.clear();
    for (const Participant& participant : participants) {
        shapes.push_back(participant.shape);
    }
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
    broadPhase.build(shapes);
    partners.reserve(participants.size());
    result.contacts.reserve(kContactsReserved);
    // The broad phase hands each a its partners b in ascending order and
    // leaves out only pairs that cannot touch, so the touching pairs, and
    // with them every resolver call and notice, come in the order of the
    // all-pairs loop over the id-sorted participants.
    for (std::size_t i = 0; i < participants.size(); ++i) {
        const Participant& a = participants[i];
        broadPhase.candidatesOf(i, partners);
        for (const std::uint32_t k : partners) {
            const Participant& b = participants[k];
            if (a.shape->projectile && b.shape->projectile) {
                continue;
            }
            testPair(a, b, restitution, dt);
        }
    }
}
