/*
 * Runs the shared life of a ship: configure sets its looks and fighting state from a settings
 * section, update moves the collision circle to the body and then calls the aim and shoot
 * overrides, and render poses both sprites from that same body. Hits come in through damage, which
 * ends in onDeath when no hit points are left. The saved state leaves out what dress sets, so a
 * ship made anew needs both dress and restoreState.
 */
#include "entities/Ship.h"

#include "config/IniDocument.h"
#include "entities/EntityWorld.h"
#include "entities/ParticleEmitter.h"
#include "entities/StepEffects.h"
#include "kit/StateBytes.h"
#include "resources/TextureLookup.h"

namespace {

constexpr float kRadius = 0.5f;       // world units: every ship is the same circle
constexpr float kSkinSize = 1.0f;     // world units: both sprites
constexpr float kTurretDepth = 0.05f; // just above the hull
constexpr float kHullDepth = 0.0f;
constexpr float kDeathShake = 0.3f;
constexpr float kDeathSoundVolume = 1.0f;

} // namespace

void Ship::update(float dt) {
    circle.setState(rigidBody);
    // Aim comes first, so a shot fired in this step leaves along the new aimAngle.
    aim(dt);
    shoot(dt);
}

void Ship::render(DisplayList& world, DisplayList&) {
    topSprite.setPose(rigidBody.position.x, rigidBody.position.y, aimAngle);
    topSprite.addTo(world);
    middleSprite.setPose(rigidBody.position.x, rigidBody.position.y, rigidBody.angle);
    middleSprite.addTo(world);
}

void Ship::configure(const std::string& section) {
    rememberSection(section);
    dress(section);
    team_ = gameSettings.getInt(section, "team");
    hitPoints = gameSettings.getFloat(section, "hitpoints");
    hitPointCap = hitPoints + 1.0f;
    aimAngle = 0.0f;
    // Also frees a ship whose rate-0 shot left the cooldown infinite.
    cooldown = 0.0f;
    bigShot = 0;
    trigger = false;
}

void Ship::dress(const std::string& section) {
    const Ref<OrbTexture> top = getTexture(section, "swtop");
    const Ref<OrbTexture> middle = getTexture(section, "swmiddle");
    topSprite.setSize(kSkinSize, kSkinSize);
    topSprite.centreOrigin();
    middleSprite.setSize(kSkinSize, kSkinSize);
    middleSprite.centreOrigin();
    circle.radius = kRadius;
    setSkins(top, middle);
    deathSound = gameSettings.getString(section, "deathSound");
}

void Ship::saveState(StateWriter& out) const {
    // restoreState reads these fields in exactly this order; a change here needs the same change
    // there.
    saveBody(out, rigidBody);
    out.i32(team_);
    out.f32(hitPoints);
    out.f32(hitPointCap);
    out.f32(cooldown);
    out.f32(aimAngle);
    // Saved so that rockets fired after a restore go on alternating from the same side.
    out.i32(shotCount);
    out.i32(bigShot);
    out.flag(trigger);
}

void Ship::restoreState(StateReader& in) {
    restoreBody(in, rigidBody);
    // Between steps the circle stands where the body is: update put it there.
    circle.setState(rigidBody);
    team_ = in.i32();
    hitPoints = in.f32();
    hitPointCap = in.f32();
    cooldown = in.f32();
    aimAngle = in.f32();
    shotCount = in.i32();
    bigShot = in.i32();
    trigger = in.flag();
}

void Ship::setSkins(const Ref<OrbTexture>& top, const Ref<OrbTexture>& middle) {
    topSprite.setTexture(top);
    topSprite.setShadow(true);
    topSprite.setColour(1.0f, 1.0f, 1.0f, 1.0f);
    topSprite.setDepth(kTurretDepth);
    middleSprite.setTexture(middle);
    middleSprite.setShadow(true);
    middleSprite.setColour(1.0f, 1.0f, 1.0f, 1.0f);
    middleSprite.setDepth(kHullDepth);
}

void Ship::damage(float amount) {
    hitPoints -= amount;
    if (hitPoints <= 0.0f) {
        spawnExplosion(world(), rigidBody);
        world().addShake(kDeathShake);
        onDeath();
    }
    // The cap is the configured hit points: healing never goes past them.
    if (hitPointCap - 1.0f < hitPoints) {
        // With 100 hit points configured the cap is 101: at 95, damage(-20) makes 115, which is
        // cut back to 100.
        hitPoints = hitPointCap - 1.0f;
    }
}

void Ship::aim(float) {}

void Ship::shoot(float) {}

void Ship::onDeath() {
    world().effects().sound(id, deathSound, kDeathSoundVolume);
}
