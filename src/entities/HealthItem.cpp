/*
 * Heals whoever touches the item by dealing negative damage, then removes the item; the amount is
 * saved and restored after the base item's state.
 */
#include "entities/HealthItem.h"

#include "config/IniDocument.h"
#include "kit/StateBytes.h"

#include <sstream>

void HealthItem::configure(const std::string& section) {
    trace("HealthItem::configure(" + section + ")");
    amount = gameSettings.getInt(section, "amount");
    Item::configure(section);
}

void HealthItem::doEffect(const Ref<Entity>& target) {
    // The address of the ship healed, to tell pickups apart in the trace.
    std::ostringstream line;
    line << "HealthItem::doEffect(" << static_cast<const void*>(target.get()) << ")";
    trace(line.str());
    // An amount of 2 becomes damage(-2), which a PlayerShip leaves out of its damageTaken tally,
    // as only positive amounts count there.
    target->damage(-static_cast<float>(amount));
    removeSelf();
}

void HealthItem::saveState(StateWriter& out) const {
    Item::saveState(out);
    out.i32(amount);
}

void HealthItem::restoreState(StateReader& in) {
    Item::restoreState(in);
    amount = in.i32();
}
