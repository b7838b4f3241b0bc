#include "entities/PlayerShip.h"

#include "audio/SoundSystem.h"
#include "entities/EntityWorld.h"
#include "kit/StateBytes.h"
#include "resources/TextureLookup.h"

#include <cstdio>

namespace {

constexpr float kShieldSize = 1.3f;    // world units: a little wider than the ship
constexpr float kShieldDepth = -0.07f; // under the hull
constexpr float kShieldAlphaMax = 0.6f;
constexpr float kShieldDownAt = 4.0f; // hit points at or below which it is gone
constexpr float kStatusGlyphSize = 18.0f;
constexpr float kStatusX = 60.0f; // overlay units, 800 x 600 box
constexpr float kStatusY = 30.0f;
constexpr float kStatusScale = 10.0f; // shown: hit points x 10

} // namespace

void PlayerShip::configure(const std::string& section) {
    rigidBody.setShielded();
    Ship::configure(section);
    shotCount = 0;
}

void PlayerShip::dress(const std::string& section) {
    const Ref<OrbTexture> shield = getTexture(section, "shieldTex");
    shieldSprite.setSize(kShieldSize, kShieldSize);
    shieldSprite.centreOrigin();
    shieldSprite.setTexture(shield);
    shieldSprite.setShadow(true);
    shieldSprite.setColour(1.0f, 1.0f, 1.0f, 0.7f);
    shieldSprite.setDepth(kShieldDepth);
    Ship::dress(section);
}

void PlayerShip::saveState(StateWriter& out) const {
    Ship::saveState(out);
    out.flag(destroyed);
    out.f32(tally.seconds);
    out.i32(tally.shotsHit);
    out.i32(tally.raiders);
    out.f32(tally.damageTaken);
    out.i32(tally.pickups);
}

void PlayerShip::restoreState(StateReader& in) {
    Ship::restoreState(in);
    destroyed = in.flag();
    tally.seconds = in.f32();
    tally.shotsHit = in.i32();
    tally.raiders = in.i32();
    tally.damageTaken = in.f32();
    tally.pickups = in.i32();
    if (inWorld()) {
        showStatus();
    }
}

void PlayerShip::update(float dt) {
    circle.setState(rigidBody);
    showStatus();
    handleWeapon(dt, "Normal Shot", "Big Shot");
    tally.seconds += dt;
}

void PlayerShip::showStatus() {
    const float r = hitPoints / hitPointCap;
    statusLabel.setColour(1.0f, r, r, 1.0f);
    statusLabel.setFont(world().headUpFont(), kStatusGlyphSize);
    statusLabel.setPose(kStatusX, kStatusY, 0.0f);
    char text[64];
    std::snprintf(text, sizeof text, "%3.0f", hitPoints * kStatusScale);
    statusLabel.setText(text);
}

void PlayerShip::render(DisplayList& world, DisplayList& overlay) {
    statusLabel.addTo(overlay);
    float alpha = hitPoints / hitPointCap;
    if (alpha > kShieldAlphaMax) {
        alpha = kShieldAlphaMax;
    }
    if (hitPoints <= kShieldDownAt) {
        shieldSprite.setShadow(false);
        alpha = 0.0f;
    }
    shieldSprite.setColour(1.0f, 1.0f, 1.0f, alpha);
    shieldSprite.setPose(rigidBody.position.x, rigidBody.position.y, rigidBody.angle);
    shieldSprite.addTo(world);
    Ship::render(world, overlay);
}

void PlayerShip::damage(float amount) {
    if (amount > 0.0f) {
        tally.damageTaken += amount;
    }
    Ship::damage(amount);
}

void PlayerShip::onDeath() {
    destroyed = true;
    world().remove(Ref<Entity>(this));
    soundSystem.playSound(deathSound, 1.0f);
}
