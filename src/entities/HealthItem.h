#pragma once
// HealthItem: the pickup every destroyed enemy drops (section "Health").
// Its effect gives `amount` hit points back to the ship that touched it,
// within the ship's cap, and removes the item. Both collision passes of a
// step see the same touch, so a pickup heals twice in its step.

#include "entities/Item.h"

class HealthItem : public Item {
public:
    void configure(const std::string& section) override;
    void doEffect(const Ref<Entity>& target) override;
    EntityKind kind() const override { return EntityKind::HealthItem; }
    // The item's, then the amount.
    void saveState(StateWriter& out) const override;
    void restoreState(StateReader& in) override;

    std::int32_t amount = 0; // hit points given back
};
