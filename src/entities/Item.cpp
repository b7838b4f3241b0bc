/*
 * Carries a pickup from its settings to its removal. configure and dress give it the same size and
 * icon through shared silent helpers, but only configure traces and sets the countdowns. After
 * that two paths drive it: update runs the ttl down, and onCollision filters touches by team
 * before handing them to the subclass's doEffect.
 */
#include "entities/Item.h"

#include "config/IniDocument.h"
#include "entities/EntityWorld.h"
#include "entities/RunTally.h"
#include "kit/StateBytes.h"
#include "physics/CollisionResult.h"
#include "resources/TextureLookup.h"

#include <sstream>

namespace {

constexpr float kIconDepth = 9.8f; // in front of every ship and shot

} // namespace

void Item::configure(const std::string& section) {
    trace("Item::configure(" + section + ")");
    rememberSection(section);
    setSize(gameSettings.getFloat(section, "size"));
    setTexture(getTexture(section, "icon"));
    uses = gameSettings.getInt(section, "uses");
    ttl = gameSettings.getFloat(section, "ttl");
    affects = gameSettings.getInt(section, "affects");
    // Fixed from the starting ttl, because update lowers ttl for every item: one that starts at 0
    // is negative after its first step and must still stay.
    expires_ = ttl > 0.0f;
}

void Item::setSize(float size) {
    std::ostringstream line;
    line << "Item::setSize(" << size << ")";
    trace(line.str());
    sizeTo(size);
}

void Item::sizeTo(float size) {
    sprite.setSize(size, size);
    sprite.centreOrigin();
    circle.radius = size / 2.0f;
}

void Item::setTexture(const Ref<OrbTexture>& texture) {
    // The texture's address: 0 shows at once that the icon is missing.
    std::ostringstream line;
    line << "Item::setTexture(" << static_cast<const void*>(texture.get()) << ")";
    trace(line.str());
    dressIcon(texture);
}

void Item::dressIcon(const Ref<OrbTexture>& texture) {
    sprite.setTexture(texture);
    sprite.setShadow(false);
    sprite.setColour(1.0f, 1.0f, 1.0f, 1.0f);
    sprite.setDepth(kIconDepth);
}

void Item::dress(const std::string& section) {
    sizeTo(gameSettings.getFloat(section, "size"));
    dressIcon(getTexture(section, "icon"));
}

void Item::saveState(StateWriter& out) const {
    // restoreState reads these values back in this same order, so a new field has to go in at the
    // same place in both. The sprite's size and icon are not among them; they come from dress or
    // configure.
    saveBody(out, rigidBody);
    out.f32(circle.radius);
    out.f32(ttl);
    out.i32(uses);
    out.i32(affects);
    out.flag(expires_);
    out.flag(pickedUp_);
}

void Item::restoreState(StateReader& in) {
    restoreBody(in, rigidBody);
    circle.radius = in.f32();
    // Must follow restoreBody, since the circle takes its state from the body.
    circle.setState(rigidBody);
    ttl = in.f32();
    uses = in.i32();
    affects = in.i32();
    expires_ = in.flag();
    pickedUp_ = in.flag();
}

void Item::update(float dt) {
    circle.setState(rigidBody);
    ttl -= dt;
    if (expires_ && ttl <= 0.0f) {
        removeSelf();
    }
}

void Item::render(DisplayList& world, DisplayList&) {
    sprite.setPose(rigidBody.position.x, rigidBody.position.y, rigidBody.angle);
    sprite.addTo(world);
}

void Item::onCollision(const CollisionResult& result) {
    // Resting contact counts too: a ship that stops against an item picks it up.
    const Ref<Entity> other = world().find(result.otherId);
    // An id that no longer finds an entity ends here too, with no effect and no use spent.
    if (!other || other->team() != affects) {
        return;
    }
    trace("collision");
    doEffect(other);
    // An item can act twice in its last step (once per collision pass); it is
    // one pickup.
    if (RunTally* tally = runTallyOf(other.get()); tally && !pickedUp_) {
        // Set only when the toucher has a tally, so a touch by anything else does not use up the
        // count.
        pickedUp_ = true;
        ++tally->pickups;
    }
    // Runs after doEffect, which therefore still sees the old count: 3 falls to 2, then to 1, and
    // stays there.
    if (uses > 1) {
        --uses;
    }
}

void Item::removeSelf() {
    world().remove(Ref<Entity>(this));
}
