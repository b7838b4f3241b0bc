#include "world/EntityRegistry.h"

#include <utility>

void EntityRegistry::add(Ref<Entity> entity) {
    if (entity) {
        if (world_) {
            entity->enterWorld(*world_);
        }
        pendingAdditions_.push_back(std::move(entity));
    }
}

void EntityRegistry::remove(Ref<Entity> entity) {
    if (entity) {
        pendingRemovals_.push_back(entity->id);
    }
}

void EntityRegistry::flush() {
    applyQueues(nullptr);
}

void EntityRegistry::applyQueues(std::vector<Ref<Entity>>* keep) {
    // Destructors run inside this function and may queue more work; taking the
    // queues first keeps that work for the next flush instead of changing the
    // arrays under the loops.
    std::vector<EntityId> removals = std::exchange(pendingRemovals_, {});
    for (EntityId id : removals) {
        const auto entry = table_.find(id);
        if (entry == table_.end()) {
            continue;
        }
        // Out of the table before its destructor can run.
        Ref<Entity> leaving = std::move(entry->second);
        table_.erase(entry);
        if (keep) {
            keep->push_back(std::move(leaving));
        }
    }

    std::vector<Ref<Entity>> additions = std::exchange(pendingAdditions_, {});
    for (Ref<Entity>& entity : additions) {
        const EntityId id = entity->id;
        table_[id] = std::move(entity);
    }
}

template <class Call> void EntityRegistry::broadcast(Call call, std::vector<Ref<Entity>>* keep) {
    // The frame that drew what the last renderAll removed is over by now.
    // Their destructors may queue work, which this walk's flush applies.
    std::vector<Ref<Entity>> drawnLastFrame = std::exchange(leftWhileDrawn_, {});
    drawnLastFrame.clear();
    for (const auto& entry : table_) {
        call(*entry.second);
    }
    applyQueues(keep);
}

void EntityRegistry::updateAll(float dt) {
    broadcast([dt](Entity& entity) { entity.update(dt); });
}

void EntityRegistry::animateAll(float dt) {
    broadcast([dt](Entity& entity) { entity.animate(dt); });
}

void EntityRegistry::renderAll(DisplayList& world, DisplayList& overlay) {
    broadcast([&](Entity& entity) { entity.render(world, overlay); }, &leftWhileDrawn_);
}

void EntityRegistry::clear() {
    // As in flush: destructors may call back into the registry.
    Table table = std::exchange(table_, {});
    std::vector<Ref<Entity>> additions = std::exchange(pendingAdditions_, {});
    std::vector<Ref<Entity>> drawn = std::exchange(leftWhileDrawn_, {});
    pendingRemovals_.clear();
    pendingRemovals_.shrink_to_fit();
    table.clear();
    additions.clear();
    drawn.clear();
}

Ref<Entity> EntityRegistry::find(EntityId id) const {
    const auto entry = table_.find(id);
    return entry == table_.end() ? Ref<Entity>() : entry->second;
}
