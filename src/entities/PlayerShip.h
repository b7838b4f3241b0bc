#pragma once
// PlayerShip: a ship steered by a controller (which pushes its body and
// writes aimAngle, trigger and bigShot), with its hit points shown on the
// overlay in a panel of its own (the first player's top left, the second's
// beside it) and a translucent shield bubble that fades with them.
//
// Its body is shielded: rockets pass through player ships without any push.
// The weapon is handled inside update; aim and shoot stay empty. On death
// the ship leaves the registry, while the play state and the controller
// keep their references to it. Its tally keeps the run's figures.

#include "display/PanelBox.h"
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

    // Hit points x 10 as "%3.0f", reddening as they fall, and the player's
    // name, in the status panel; all three fade out with `hudOpacity`.
    TextLabel statusLabel;
    TextLabel statusName;
    PanelBox statusPanel;
    int hudSlot = 0;         // 0: the first player's panel, 1: the second's
    float hudOpacity = 1.0f; // the play state's: 0 under the menu
    // Alpha: hitPoints / hitPointCap up to 0.6; 0 (and no more shadow until
    // the next configure) at 4 hit points or less.
    Sprite shieldSprite;
    RunTally tally;
    bool destroyed = false; // its death sequence has run

private:
    // The status label from the hit points: every step, and after a restore.
    void showStatus();
};
