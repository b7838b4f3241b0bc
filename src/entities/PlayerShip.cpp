/*
 * Adds the player's own parts to Ship: the shield bubble, the status panel and the run's tally.
 * Each update refreshes the labels from the hit points before it handles the weapon, and render
 * later lays the current opacity over the colours chosen there. Damage and death pass through here
 * so that the tally and the destroyed flag stay right, and both are part of the saved state.
 */
#include "entities/PlayerShip.h"

#include "entities/EntityWorld.h"
#include "entities/StepEffects.h"
#include "kit/StateBytes.h"
#include "resources/TextureLookup.h"

#include <cstdio>

namespace {

constexpr float kShieldSize = 1.3f;    // world units: a little wider than the ship
constexpr float kShieldDepth = -0.07f; // under the hull
constexpr float kShieldAlphaMax = 0.6f;
constexpr float kShieldDownAt = 4.0f; // hit points at or below which it is gone
constexpr float kStatusScale = 10.0f; // shown: hit points x 10

// The status panel, in overlay units (800 x 600 box): the first player's
// over the head-up frame's box in the top left corner, the second's beside
// it. The name and the figure share one line.
constexpr float kPanelLeft = 18.0f;
constexpr float kPanelTop = 20.0f;
constexpr float kPanelWidth = 160.0f;
constexpr float kPanelHeight = 46.0f;
constexpr float kPanelStep = 170.0f; // from one player's panel to the next
constexpr float kPanelFill = 0.85f;
constexpr float kPanelDepth = 0.9998f; // under the labels (0.9999)
constexpr float kNameSize = 11.0f;
constexpr float kNameX = 12.0f; // from the panel's corner
constexpr float kNameY = 16.0f;
constexpr float kFigureSize = 18.0f;
constexpr float kFigureX = 92.0f;
constexpr float kFigureY = 8.0f;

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
    // render turns the shadow off when the shield is gone and does not turn it on again, even
    // after healing; it comes back only through this line.
    shieldSprite.setShadow(true);
    // The alpha here is just a starting value: render sets its own, at most 0.6, before it draws
    // the shield.
    shieldSprite.setColour(1.0f, 1.0f, 1.0f, 0.7f);
    shieldSprite.setDepth(kShieldDepth);
    Ship::dress(section);
}

void PlayerShip::saveState(StateWriter& out) const {
    Ship::saveState(out);
    // Read back in the same order by restoreState, after the ship's part.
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
    // showStatus takes its font from the world, so a ship restored outside one has to wait for its
    // next update.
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
    // Scales green and blue: full hit points give white, half give (1, 0.5, 0.5).
    const float r = hitPoints / hitPointCap;
    // Slot 0 spans 18 to 178 and slot 1 spans 188 to 348, which leaves a gap of 10 between the
    // panels.
    const float left = kPanelLeft + kPanelStep * static_cast<float>(hudSlot);
    statusPanel.place(left, kPanelTop, left + kPanelWidth, kPanelTop + kPanelHeight);
    statusPanel.setDepth(kPanelDepth);
    statusLabel.setColour(1.0f, r, r, 1.0f);
    statusLabel.setFont(world().headUpFont(), kFigureSize);
    statusLabel.setPose(left + kFigureX, kPanelTop + kFigureY, 0.0f);
    statusName.setColour(0.6f, 0.9f, 1.0f, 1.0f);
    statusName.setFont(world().headUpFont(), kNameSize);
    statusName.setPose(left + kNameX, kPanelTop + kNameY, 0.0f);
    statusName.setText(hudSlot == 0 ? "Player 1" : "Player 2");
    char text[64];
    // 4.5 hit points show as 45, padded to three characters so that the figure keeps its width in
    // characters below 100.
    std::snprintf(text, sizeof text, "%3.0f", hitPoints * kStatusScale);
    statusLabel.setText(text);
}

void PlayerShip::render(DisplayList& world, DisplayList& overlay) {
    if (hudOpacity > 0.0f) {
        for (TextLabel* label : {&statusLabel, &statusName}) {
            // Only the alpha is replaced; the red tint from showStatus has to survive.
            const Colour c = label->colour();
            label->setColour(c.r, c.g, c.b, hudOpacity);
            label->setBorderColour(0.0f, 0.0f, 0.0f, hudOpacity);
            label->addTo(overlay);
        }
        statusPanel.setOpacity(hudOpacity, kPanelFill);
        statusPanel.addTo(overlay);
    }
    // With a cap of 10, 8 hit points are held to 0.6, 5 give 0.5, and 4 drop straight to 0.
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
    // Healing arrives as a negative amount and must not lower the damage figure.
    if (amount > 0.0f) {
        tally.damageTaken += amount;
    }
    Ship::damage(amount);
}

void PlayerShip::onDeath() {
    // Ship's own onDeath is not called, so these steps are all that a player's death does.
    destroyed = true;
    world().remove(Ref<Entity>(this));
    world().effects().sound(id, deathSound, 1.0f);
}
