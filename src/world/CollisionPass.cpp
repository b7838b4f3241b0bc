#include "world/CollisionPass.h"

#include "physics/BroadPhase.h"
#include "physics/CollisionResult.h"
#include "physics/ContactResolver.h"
#include "physics/Shape.h"
#include "physics/WorldBody.h"
#include "world/EntityRegistry.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Room for a circle against all four arena walls at once, so that the first
// ship to reach a corner does not allocate in the middle of a game.
constexpr std::size_t kContactsReserved = 4;

using Participant = CollisionPass::Participant;

// Sorted by id, every pair is visited once with the lower id first, and the
// order of pairs does not depend on the hash table's order. Ids are unique,
// so the same ids met in the same order sort the same way: the places are
// worked out again only when the registry's walk has changed.
void findPlaces(CollisionPass& pass) {
    const std::size_t count = pass.walked.size();
    bool same = pass.lastWalk.size() == count;
    for (std::size_t i = 0; same && i < count; ++i) {
        same = pass.lastWalk[i] == pass.walked[i].id;
    }
    if (same) {
        return;
    }
    pass.sortKeys.clear();
    pass.lastWalk.clear();
    for (std::size_t i = 0; i < count; ++i) {
        // The id, offset to sort as unsigned, above the walk position.
        const auto id = static_cast<std::uint32_t>(pass.walked[i].id) ^ 0x80000000u;
        pass.sortKeys.push_back(static_cast<std::uint64_t>(id) << 32 | i);
        pass.lastWalk.push_back(pass.walked[i].id);
    }
    std::sort(pass.sortKeys.begin(), pass.sortKeys.end());
    pass.place.resize(count);
    for (std::size_t rank = 0; rank < count; ++rank) {
        pass.place[pass.sortKeys[rank] & 0xFFFFFFFFu] = static_cast<std::uint32_t>(rank);
    }
}

void gatherParticipants(const EntityRegistry& registry, CollisionPass& pass) {
    pass.walked.clear();
    for (const auto& entry : registry) {
        Entity& entity = *entry.second;
        if (const Shape* shape = entity.shape()) {
            pass.walked.push_back(Participant{entity.id, &entity, shape, entity.body()});
        }
    }
    findPlaces(pass);
    pass.participants.resize(pass.walked.size());
    pass.shapes.resize(pass.walked.size());
    for (std::size_t i = 0; i < pass.walked.size(); ++i) {
        pass.participants[pass.place[i]] = pass.walked[i];
        pass.shapes[pass.place[i]] = pass.walked[i].shape;
    }
}

void testPair(CollisionResult& result, const Participant& a, const Participant& b,
              float restitution, float dt) {
    result.contacts.clear();
    if (!a.shape->collide(*b.shape, result)) {
        return;
    }
    result.selfId = a.id;
    result.otherId = b.id;
    result.impulseApplied = resolveContacts(result, a.body, b.body, worldBody, restitution, dt);
    a.entity->onCollision(result);
    result.flip();
    b.entity->onCollision(result);
}

} // namespace

void runCollisionPass(const EntityRegistry& registry, CollisionPass& pass, float restitution,
                      float dt) {
    gatherParticipants(registry, pass);
    pass.broadPhase.build(pass.shapes);
    pass.result.contacts.reserve(kContactsReserved);
    // The broad phase hands each a its partners b in ascending order and
    // leaves out only pairs that cannot touch, so the touching pairs, and
    // with them every resolver call and notice, come in the order of the
    // all-pairs loop over the id-sorted participants.
    for (std::size_t i = 0; i < pass.participants.size(); ++i) {
        const Participant& a = pass.participants[i];
        for (const std::uint32_t k : pass.broadPhase.candidatesOf(i)) {
            const Participant& b = pass.participants[k];
            if (a.shape->projectile && b.shape->projectile) {
                continue;
            }
            testPair(pass.result, a, b, restitution, dt);
        }
    }
}
