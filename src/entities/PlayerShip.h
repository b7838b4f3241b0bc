#pragma once
// PlayerShip: a ship steered by a controller (which pushes its body and
// writes aimAngle, trigger and bigShot), with its hit points shown on the
// overlay and a translucent shield bubble that fades with them.
//
// Its body is shielded: rockets pass through player ships without any push.
// The weapon is handled inside update; aim and shoot stay empty. On death
// the ship leaves the registry, while the play state and the controller
// keep their references to it. Its tally keeps the run's figures.

#include "display/Sprite.h"
#include "display/TextLabel.h"
#include "entities/RunTally.h"
#include "entities/Ship.h"

class PlayerShip : public Ship {
public:
    void update(float dt) override;
    void render(DisplayList& world, DisplayList& overlay) override;
    void configure(const std::string& section) override;
    // The shield's look, then the ship's.
    void dress(const std::string& section) override;
    EntityKind kind() const override { return EntityKind::PlayerShip; }
    // The ship's, then whether it was destroyed and its tally.
    void saveState(StateWriter& out) const override;
    void restoreState(StateReader& in) override;
    void onDeath() override;
    // Ship's damage, with the hit points lost added to the tally.
    void damage(float amount) override;

    // Hit points x 10 as "%3.0f", at overlay (60, 30), reddening as they fall.
    TextLabel statusLabel;
    // Alpha: hitPoints / hitPointCap up to 0.6; 0 (and no more shadow until
    // the next configure) at 4 hit points or less.
    Sprite shieldSprite;
    RunTally tally;
    bool destroyed = false; // its death sequence has run

private:
    // The status label from the hit points: every step, and after a restore.
    void showStatus();
};
