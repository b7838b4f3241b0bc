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
std::vector<Participant> walked;       // in the registry's order
std::vector<Participant> participants; // sorted by id
std::vector<const Shape*> shapes;      // the participants' shapes, in the same order
std::vector<EntityId> lastWalk;        // the ids of the walk that gave `place`
std::vector<std::uint32_t> place;      // walked[i] belongs at participants[place[i]]
std::vector<std::uint64_t> sortKeys;
BroadPhase broadPhase;
CollisionResult result;

// Sorted by id, every pair is visited once with the lower id first, and the
// order of pairs does not depend on the hash table's order. Ids are unique,
// so the same ids met in the same order sort the same way: the places are
// worked out again only when the registry's walk has changed.
void findPlaces() {
    const std::size_t count = walked.size();
    bool same = lastWalk.size() == count;
    for (std::size_t i = 0; same && i < count; ++i) {
        same = lastWalk[i] == walked[i].id;
    }
    if (same) {
        return;
    }
    sortKeys.clear();
    lastWalk.clear();
    for (std::size_t i = 0; i < count; ++i) {
        // The id, offset to sort as unsigned, above the walk position.
        const auto id = static_cast<std::uint32_t>(walked[i].id) ^ 0x80000000u;
        sortKeys.push_back(static_cast<std::uint64_t>(id) << 32 | i);
        lastWalk.push_back(walked[i].id);
    }
    std::sort(sortKeys.begin(), sortKeys.end());
    place.resize(count);
    for (std::size_t rank = 0; rank < count; ++rank) {
        place[sortKeys[rank] & 0xFFFFFFFFu] = static_cast<std::uint32_t>(rank);
    }
}

void gatherParticipants() {
    walked.clear();
    for (const auto& entry : entityRegistry) {
        Entity& entity = *entry.second;
        if (const Shape* shape = entity.shape()) {
            walked.push_back(Participant{entity.id, &entity, shape, entity.body()});
        }
    }
    findPlaces();
    participants.resize(walked.size());
    shapes.resize(walked.size());
    for (std::size_t i = 0; i < walked.size(); ++i) {
        participants[place[i]] = walked[i];
        shapes[place[i]] = walked[i].shape;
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
    result.contacts.reserve(kContactsReserved);
    // The broad phase hands each a its partners b in ascending order and
    // leaves out only pairs that cannot touch, so the touching pairs, and
    // with them every resolver call and notice, come in the order of the
    // all-pairs loop over the id-sorted participants.
    for (std::size_t i = 0; i < participants.size(); ++i) {
        const Participant& a = participants[i];
        for (const std::uint32_t k : broadPhase.candidatesOf(i)) {
            const Participant& b = participants[k];
            if (a.shape->projectile && b.shape->projectile) {
                continue;
            }
            testPair(a, b, restitution, dt);
        }
    }
}
