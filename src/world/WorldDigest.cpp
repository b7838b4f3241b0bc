/*
 * Boils a world down to one 64-bit number in two ways. In the first, the world's walk hands its
 * values and entities to a visitor, which feeds the chosen fields straight into a digest. The
 * second saves the world to bytes and digests those. Replays record the first, so the order, type
 * and choice of the fields added here must stay as they are for recorded numbers to match again.
 */
#include "world/WorldDigest.h"

#include "entities/BlackHole.h"
#include "entities/Item.h"
#include "entities/ParticleEmitter.h"
#include "entities/PlayerShip.h"
#include "entities/Projectile.h"
#include "kit/Digest.h"
#include "physics/RigidBody.h"
#include "world/GameWorld.h"
#include "world/WorldSnapshot.h"

namespace {

// The names the walk passes are dropped: a value counts by its place in the sequence and its type
// alone.
class DigestWalker {
public:
    void value(const char*, float v) { digest_.addFloat(v); }
    void value(const char*, std::int32_t v) { digest_.addI32(v); }
    void value(const char*, std::uint32_t v) { digest_.addU32(v); }
    void value(const char*, Vector2 v) {
        digest_.addFloat(v.x);
        digest_.addFloat(v.y);
    }

    void entity(Entity& entity) {
        // Leaves before even the id is added, so a lingering effect cannot shift the number.
        if (dynamic_cast<ParticleEmitter*>(&entity)) {
            return;
        }
        digest_.addI32(entity.id);
        digest_.addI32(entity.team());
        if (const RigidBody* body = entity.body()) {
            for (float v : {body->position.x, body->position.y, body->angle, body->velocity.x,
                            body->velocity.y, body->angularVelocity}) {
                digest_.addFloat(v);
            }
        }
        // PlayerShip is a Ship too, so its extra flag is added inside this branch, after the
        // common ship fields.
        if (const auto* ship = dynamic_cast<const Ship*>(&entity)) {
            for (float v : {ship->hitPoints, ship->hitPointCap, ship->cooldown, ship->aimAngle}) {
                digest_.addFloat(v);
            }
            digest_.addI32(ship->shotCount);
            digest_.addI32(ship->bigShot);
            digest_.addI32(ship->trigger ? 1 : 0);
            if (const auto* player = dynamic_cast<const PlayerShip*>(ship)) {
                digest_.addI32(player->destroyed ? 1 : 0);
            }
        } else if (const auto* shot = dynamic_cast<const Projectile*>(&entity)) {
            for (float v : {shot->ttl, shot->thrust, shot->launchAngle}) {
                digest_.addFloat(v);
            }
            digest_.addI32(shot->bounces);
            digest_.addI32(shot->shooter);
        } else if (const auto* item = dynamic_cast<const Item*>(&entity)) {
            digest_.addFloat(item->ttl);
            digest_.addI32(item->uses);
        } else if (const auto* hole = dynamic_cast<const BlackHole*>(&entity)) {
            digest_.addFloat(hole->x());
            digest_.addFloat(hole->y());
            digest_.addFloat(hole->circle().radius);
        }
    }

    std::uint64_t value() const { return digest_.value(); }

private:
    Digest digest_;
};

} // namespace

std::uint64_t worldDigest(const GameWorld& world) {
    DigestWalker walker;
    world.walk(walker);
    return walker.value();
}

// Works from the saved bytes, so a field added to an entity's saveState counts here without any
// change to the visitor above.
std::uint64_t stateDigest(const GameWorld& world) {
    WorldSnapshot snapshot;
    world.save(snapshot);
    return snapshotDigest(snapshot);
}
