// GameWorld's save and restore, and the digest of a snapshot. The layout is
// WorldSnapshot.h's; the entities write their own fields.

#include "world/WorldSnapshot.h"

#include "entities/Arena.h"
#include "entities/BlackHole.h"
#include "entities/EnemyShip.h"
#include "entities/HealthItem.h"
#include "entities/ParticleEmitter.h"
#include "entities/PlayerShip.h"
#include "entities/Projectile.h"
#include "kit/Console.h"
#include "kit/Digest.h"
#include "kit/Random.h"
#include "kit/StateBytes.h"
#include "world/GameWorld.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t kTag = 0x53535643u; // "CVSS"
// Must name the highest kind a record can carry: recordsHold refuses a snapshot with any kind
// above it, so a kind added after HealthItem has to move this too.
constexpr std::uint8_t kLastKind = static_cast<std::uint8_t>(EntityKind::HealthItem);
// One more than the highest Place value a record may carry; recordsHold refuses the rest.
constexpr std::uint8_t kPlaces = 3;
// A record's head: kind, place, id, section, length of the fields.
constexpr std::size_t kRecordHead = 1 + 1 + 4 + 2 + 2;

// The walk's values, written as they come.
class SnapshotWalker {
public:
    // Each value goes out without its name or type, so readWalked must ask for the same types in
    // the same order.
    explicit SnapshotWalker(StateWriter& out) : out_(out) {}
    void value(const char*, float v) { out_.f32(v); }
    void value(const char*, std::int32_t v) { out_.i32(v); }
    void value(const char*, std::uint32_t v) { out_.u32(v); }
    void value(const char*, Vector2 v) { out_.vec2(v); }
    void entity(Entity&) {} // each writes its own record

private:
    StateWriter& out_;
};

// What the walk wrote, read back in its order.
struct WalkedValues {
    struct Controller {
        std::int32_t ship;
        Vector2 target;
        Vector2 direction;
        float heading;
    };
    std::uint32_t generator;
    WaveState waves;
    ShakeState shake;
    // Travels through the walk as a 32-bit integer, there being no bool overload, and is read back
    // as "not zero".
    bool menuShown;
    Controller keyboardMouse;
    Controller joystick;
    std::int32_t player1;
    std::int32_t player2;
};

// One read per statement fixes the order of the reads; as arguments of a single call, C++ would
// leave that order open.
WalkedValues::Controller readController(StateReader& in) {
    WalkedValues::Controller c;
    c.ship = in.i32();
    c.target = in.vec2();
    c.direction = in.vec2();
    c.heading = in.f32();
    return c;
}

// Mirrors GameWorld::walk value by value. A value added to the walk must be read here at the same
// place, or everything after it, the record count included, is read from the wrong bytes.
WalkedValues readWalked(StateReader& in) {
    WalkedValues v;
    v.generator = in.u32();
    v.waves.spawnTimer = in.f32();
    v.waves.spawnCount = in.i32();
    v.waves.difficultyTimer = in.f32();
    v.waves.spawnInterval = in.f32();
    v.shake.amount = in.f32();
    v.shake.offset = in.vec2();
    v.menuShown = in.i32() != 0;
    v.keyboardMouse = readController(in);
    v.joystick = readController(in);
    v.player1 = in.i32();
    v.player2 = in.i32();
    return v;
}

void writeRecord(StateWriter& out, const Entity& entity, std::uint8_t place) {
    out.u8(static_cast<std::uint8_t>(entity.kind()));
    out.u8(place);
    out.i32(entity.id);
    out.u16(entity.section());
    // The spot of the two-byte length, 8 bytes into the record. For a record starting at 0 with 20
    // bytes of fields, the size ends at 30, and 30 - 8 - 2 gives 20. One entity's fields must fit
    // in 65535 bytes.
    const std::size_t lengthAt = out.size();
    out.u16(0);
    entity.saveState(out);
    // The fields' length, filled in once they are written: a restore checks
    // every record by it before it changes anything.
    out.patchU16(lengthAt, static_cast<std::uint16_t>(out.size() - lengthAt - 2));
}

// The entity a restore makes again, with its old id: ids come from the one
// counter every constructor takes from.
Ref<Entity> makeAgain(EntityKind kind, EntityId id) {
    // The arena and the black hole are single global objects: they are handed back as they are,
    // before the id counter is touched.
    switch (kind) {
    case EntityKind::Arena:
        return Ref<Entity>(&arena);
    case EntityKind::BlackHole:
        return Ref<Entity>(&blackHole);
    default:
        break;
    }
    // The counter is lent to the constructor and put back. With the counter at 41 and a record of
    // id 17, the new entity takes 17 and the counter returns to 41.
    const EntityId next = nextEntityId;
    nextEntityId = id;
    Ref<Entity> made;
    switch (kind) {
    case EntityKind::PlayerShip:
        made = Ref<Entity>(new PlayerShip);
        break;
    case EntityKind::EnemyShip:
        made = Ref<Entity>(new EnemyShip);
        break;
    case EntityKind::Projectile:
        made = Ref<Entity>(new Projectile);
        break;
    case EntityKind::HealthItem:
        made = Ref<Entity>(new HealthItem);
        break;
    // A kind without a case gives an empty Ref, and restore uses the result at once, so each kind
    // that gets a record needs a case in one of the two switches.
    default:
        break;
    }
    nextEntityId = next;
    return made;
}

// Compares an entity with a bare id, in the argument order std::lower_bound uses.
bool lowerId(const Ref<Entity>& entity, EntityId id) {
    return entity->id < id;
}

// The snapshot's records hang together: every head names a kind and a
// place, every length stays within the bytes, and they end where the bytes do.
bool recordsHold(std::uint32_t count, const std::uint8_t* data, std::size_t size, std::size_t at) {
    for (std::uint32_t i = 0; i < count; ++i) {
        // The sizes are unsigned. As long as the caller starts within the bytes, `at` never passes
        // `size`, because each length is checked before it is added, so this subtraction cannot
        // wrap.
        if (size - at < kRecordHead) {
            return false;
        }
        const std::uint8_t kind = data[at];
        const std::uint8_t place = data[at + 1];
        std::uint16_t length = 0;
        // The length follows kind (1), place (1), id (4) and section (2), hence offset 8. Records
        // have no padding, so it may be unaligned, which memcpy allows.
        std::memcpy(&length, data + at + 8, sizeof length);
        if (kind == 0 || kind > kLastKind || place >= kPlaces || size - at - kRecordHead < length) {
            return false;
        }
        at += kRecordHead + length;
    }
    // Bytes left over after the last record also refuse the snapshot; no records at all is fine if
    // nothing follows the count.
    return at == size;
}

} // namespace

std::uint64_t snapshotDigest(const WorldSnapshot& snapshot) {
    Digest digest;
    digest.addBytes(snapshot.bytes.data(), snapshot.bytes.size());
    return digest.value();
}

void GameWorld::save(WorldSnapshot& snapshot) const {
    snapshot.bytes.clear();
    StateWriter out(snapshot.bytes);
    out.u32(kTag);
    SnapshotWalker walker(out);
    walk(walker);
    out.i32(nextEntityId);
    out.u64(play_.gameSteps());
    // -1 stands for no target; restoredEntity turns any negative id back into an empty Ref.
    out.i32(targetShip ? targetShip->id : -1);
    const std::vector<EntityId>& removals = registry_.pendingRemovals();
    out.u32(static_cast<std::uint32_t>(removals.size()));
    for (EntityId id : removals) {
        out.i32(id);
    }
    writeRecords(out);
}

void GameWorld::writeRecords(StateWriter& out) const {
    // The count is filled in at the end, since unsaved entities are skipped and the held ships are
    // only found along the way.
    const std::size_t countAt = out.size();
    out.u32(0);
    std::uint32_t count = 0;
    // Table entries have to come first and by ascending id: restore goes through them and the
    // registry's table side by side in one pass.
    for (const auto& [id, entity] : registry_) {
        if (entity->kind() != EntityKind::Unsaved) {
            writeRecord(out, *entity, static_cast<std::uint8_t>(Place::Table));
            ++count;
        }
    }
    const std::vector<Ref<Entity>>& queued = registry_.pendingAdditions();
    for (const Ref<Entity>& entity : queued) {
        if (entity->kind() != EntityKind::Unsaved) {
            writeRecord(out, *entity, static_cast<std::uint8_t>(Place::Queued));
            ++count;
        }
    }
    // Ships held outside the registry: a destroyed player's, which its
    // controller still pushes and the enemies still aim at.
    const Entity* holders[] = {play_.player1().get(), play_.player2().get(),
                               keyboardMouse_.ship.get(), joystick_.ship.get(), targetShip.get()};
    for (std::size_t i = 0; i < std::size(holders); ++i) {
        const Entity* held = holders[i];
        // Each ship is written once: not if the table or the queue already has it, nor if an
        // earlier holder did. When player 1's destroyed ship is also the keyboard controller's,
        // index 0 writes it and index 2 finds it there and skips it.
        if (!held || registry_.find(held->id) ||
            std::any_of(queued.begin(), queued.end(),
                        [held](const Ref<Entity>& e) { return e.get() == held; }) ||
            std::find(holders, holders + i, held) != holders + i) {
            continue;
        }
        writeRecord(out, *held, static_cast<std::uint8_t>(Place::Held));
        ++count;
    }
    out.patchU32(countAt, count);
}

// Looks only among the entities of the restore in progress; restored_ is emptied when that ends.
Ref<Entity> GameWorld::restoredEntity(EntityId id) const {
    if (id < 0) {
        return Ref<Entity>();
    }
    for (const Restored& r : restored_) {
        if (r.entity->id == id) {
            return r.entity;
        }
    }
    return Ref<Entity>();
}

// Reads and checks the whole snapshot before it changes anything, so false means an untouched
// world. After that it finds or makes the entities, rebuilds the registry, and then points
// players, controllers and the enemies' aim at them by id.
bool GameWorld::restore(const WorldSnapshot& snapshot) {
    const std::uint8_t* data = snapshot.bytes.data();
    const std::size_t size = snapshot.bytes.size();
    StateReader in(data, size);
    const bool tagged = in.u32() == kTag;
    const WalkedValues walked = readWalked(in);
    const EntityId savedNextId = in.i32();
    const std::uint64_t gameSteps = in.u64();
    const EntityId aimedAt = in.i32();
    const std::uint32_t removalCount = in.u32();
    const std::size_t removalsAt = in.offset(data);
    // The queued removals are stepped over here, to reach the records for checking, and read once
    // the table is rebuilt.
    in.skip(static_cast<std::size_t>(removalCount) * sizeof(EntityId));
    const std::uint32_t recordCount = in.u32();
    const std::size_t recordsAt = in.offset(data);
    if (!tagged || !in.ok() || !recordsHold(recordCount, data, size, recordsAt)) {
        consoleLine("Not a saved world: the world is left as it is");
        return false;
    }

    // Everything the world holds now, by id: what the records find to keep.
    // Held here until the end, so that nothing dies while the registry is
    // being put back.
    known_.clear();
    for (const auto& entry : registry_) {
        known_.push_back(entry.second);
    }
    for (const Ref<Entity>& queued : registry_.pendingAdditions()) {
        known_.push_back(queued);
    }
    const Ref<Entity> holders[] = {play_.player1(), play_.player2(), keyboardMouse_.ship,
                                   joystick_.ship, targetShip};
    for (const Ref<Entity>& held : holders) {
        if (held) {
            known_.push_back(held);
        }
    }
    // Sorted for the binary search below. A ship both in the table and held by a controller is
    // listed twice, which does no harm: both Refs lead to the same entity.
    std::sort(known_.begin(), known_.end(),
              [](const Ref<Entity>& a, const Ref<Entity>& b) { return a->id < b->id; });

    restored_.clear();
    const std::uint8_t* at = data + recordsAt;
    for (std::uint32_t i = 0; i < recordCount; ++i) {
        StateReader head(at, kRecordHead);
        const auto kind = static_cast<EntityKind>(head.u8());
        const auto place = static_cast<Place>(head.u8());
        const EntityId id = head.i32();
        const std::uint16_t section = head.u16();
        const std::uint16_t length = head.u16();
        const auto found = std::lower_bound(known_.begin(), known_.end(), id, lowerId);
        Ref<Entity> entity;
        // The id alone is not enough. A restore sets the id counter back, so steps run again may
        // give an id to another kind: a shot was 50, and after the restore an item becomes 50.
        // Then the recorded kind is made anew.
        if (found != known_.end() && (*found)->id == id && (*found)->kind() == kind) {
            entity = *found;
        } else {
            entity = makeAgain(kind, id);
            entity->enterWorld(*this);
            entity->dressAgain(section);
        }
        StateReader fields(at + kRecordHead, length);
        // Comes last for kept and new entities alike, so the saved fields win over what the
        // constructor, enterWorld and dressAgain set.
        entity->restoreState(fields);
        restored_.push_back(Restored{std::move(entity), place});
        at += kRecordHead + length;
    }

    // The table: the saved entries (which come first among the records, in
    // ascending ids), and of what the snapshot does not hold, only what was
    // there before the save.
    EntityRegistry::Contents contents = registry_.contentsForRestore();
    // Both sequences ascend by id, so `saved` only moves forward. Say the table has 3, 7, 9 and
    // 12, the snapshot 3 and 9, and the saved next id is 10: 3 and 9 stay, 7 stays only if its
    // kind is Unsaved, and 12 goes.
    auto saved = restored_.begin();
    for (auto entry = contents.table.begin(); entry != contents.table.end();) {
        while (saved != restored_.end() && saved->place == Place::Table &&
               saved->entity->id < entry->first) {
            ++saved;
        }
        const bool inSnapshot = saved != restored_.end() && saved->place == Place::Table &&
                                saved->entity->id == entry->first;
        // Ids below the saved next id were given out before the save.
        const bool olderUnsaved =
            entry->second->kind() == EntityKind::Unsaved && entry->first < savedNextId;
        if (inSnapshot || olderUnsaved) {
            ++entry;
            continue;
        }
        if (dynamic_cast<const ParticleEmitter*>(entry->second.get())) {
            undoneEffects_.push_back(entry->second); // the frame may find it made again
        }
        // erase returns the following entry, which is why the loop's header has no increment.
        entry = contents.table.erase(entry);
    }
    // Adds the entities that had left the table since the save, and replaces an entry whose id now
    // belongs to another kind.
    for (const Restored& r : restored_) {
        if (r.place == Place::Table) {
            contents.table[r.entity->id] = r.entity;
        }
    }
    // Unsaved additions queued before the save stay, at the front; the saved ones follow in record
    // order, which is their queue order.
    std::erase_if(contents.additions, [savedNextId](const Ref<Entity>& e) {
        return e->kind() != EntityKind::Unsaved || e->id >= savedNextId;
    });
    for (const Restored& r : restored_) {
        if (r.place == Place::Queued) {
            contents.additions.push_back(r.entity);
        }
    }
    contents.removals.clear();
    StateReader removals(data + removalsAt, removalCount * sizeof(EntityId));
    for (std::uint32_t i = 0; i < removalCount; ++i) {
        contents.removals.push_back(removals.i32());
    }

    // An id that is negative, not among the records or not a player ship's gives an empty Ref; the
    // kind check is what makes the static_cast valid.
    const auto playerShip = [this](EntityId id) {
        const Ref<Entity> entity = restoredEntity(id);
        return Ref<PlayerShip>(entity && entity->kind() == EntityKind::PlayerShip
                                   ? static_cast<PlayerShip*>(entity.get())
                                   : nullptr);
    };
    play_.restoreSimulation(walked.menuShown, gameSteps, playerShip(walked.player1),
                            playerShip(walked.player2));
    const auto restoreController = [&](ShipController& c, const WalkedValues::Controller& v) {
        c.ship = playerShip(v.ship);
        c.target = v.target;
        c.direction = v.direction;
        c.heading = v.heading;
    };
    restoreController(keyboardMouse_, walked.keyboardMouse);
    restoreController(joystick_, walked.joystick);
    // Any Ship may be the target. The cast of a null pointer gives null, so no target stays no
    // target.
    targetShip = Ref<Ship>(dynamic_cast<Ship*>(restoredEntity(aimedAt).get()));

    // The generator and the id counter are set after the entities are made and dressed, so nothing
    // drawn or counted on the way carries into the next step.
    Random::seed(walked.generator);
    nextEntityId = savedNextId;
    waveState() = walked.waves;
    shakeState() = walked.shake;

    // Lets go of the entities the snapshot did not hold, now that nothing is being rebuilt; both
    // vectors keep their storage for the next restore.
    known_.clear();
    restored_.clear();
    effects_.undo(gameSteps);
    return true;
}
