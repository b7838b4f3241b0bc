#pragma once
// EntityRegistry: the set of live entities, keyed by id.
//
// The game calls every entity through the registry once per step (updateAll),
// once per frame (animateAll) and once per rendered frame (renderAll).
// Entities add and remove entities from inside those calls and from inside
// collision notices, so the table never changes during a walk: add and remove
// only queue, and flush applies the queues (removals first, then additions)
// at the end of every broadcast. Removing an id that is not in the table is
// ignored; adding an id that is replaces the older entry.
//
// Nothing but flush and clear changes the table; neither may be called from
// inside a walk over it. Walks visit the table in ascending id order: the
// order in which entities act is part of the game, and ids are the same in
// every run of the same game, where a hash table's order need not be.
//
// The flush that ends renderAll takes entities out of the table as any flush
// does, but does not let them die yet: their drawables are in the display
// lists of the frame that is about to be drawn (a second player who left
// while the menu was up goes at that flush). They are released when the next
// walk begins, or by clear.
//
// The registry hands every entity it is given the world it belongs to (see
// setWorld), so that entities reach the registry and the shake through that
// interface rather than by name.

#include "entities/Entity.h"
#include "kit/Ref.h"

#include <map>
#include <vector>

class DisplayList;
class EntityWorld;

class EntityRegistry {
public:
    using Table = std::map<EntityId, Ref<Entity>>;

    EntityRegistry() = default;
    EntityRegistry(const EntityRegistry&) = delete;
    EntityRegistry& operator=(const EntityRegistry&) = delete;

    // The world handed to every entity added from now on; not owned.
    void setWorld(EntityWorld* world) { world_ = world; }

    // Queued: the entity joins the table at the next flush, and is handed
    // the world at once.
    void add(Ref<Entity> entity);
    // Queued by id; the reference passed in is released on return.
    void remove(Ref<Entity> entity);
    void flush();

    void updateAll(float dt);
    void animateAll(float dt);
    void renderAll(DisplayList& world, DisplayList& overlay);

    // Drops the table and both queues, releasing every reference; the queued
    // additions never join.
    void clear();

    // The entity stored under id, or an empty reference. Queued additions are
    // not found until they have been flushed.
    Ref<Entity> find(EntityId id) const;

    // Read-only walk over the table.
    Table::const_iterator begin() const { return table_.begin(); }
    Table::const_iterator end() const { return table_.end(); }
    std::size_t size() const { return table_.size(); }
    bool empty() const { return table_.empty(); }

    // The queues between two flushes, in the order they were queued: a
    // world saved between the steps of one frame holds them.
    const std::vector<Ref<Entity>>& pendingAdditions() const { return pendingAdditions_; }
    const std::vector<EntityId>& pendingRemovals() const { return pendingRemovals_; }

    // What a restore puts back, without a flush's walks or its releasing
    // order: the table and both queues as the saved world had them. Not from
    // inside a walk.
    struct Contents {
        Table& table;
        std::vector<Ref<Entity>>& additions;
        std::vector<EntityId>& removals;
    };
    Contents contentsForRestore() { return {table_, pendingAdditions_, pendingRemovals_}; }

private:
    template <class Call> void broadcast(Call call, std::vector<Ref<Entity>>* keep = nullptr);
    // The queues applied; removed entities go to `keep` instead of being
    // released when it is given.
    void applyQueues(std::vector<Ref<Entity>>* keep);

    Table table_;
    std::vector<EntityId> pendingRemovals_;
    std::vector<Ref<Entity>> pendingAdditions_;
    std::vector<Ref<Entity>> leftWhileDrawn_; // removed by the last renderAll
    EntityWorld* world_ = nullptr;
};

extern EntityRegistry entityRegistry;
