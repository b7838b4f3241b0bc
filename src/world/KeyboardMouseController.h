#pragma once
// KeyboardMouseController: steers the first player.
//
// The four movement keys move `stick` (see MovementKeys.h), and the direction
// is the stick cut down to unit length. The mouse pointer, turned into a world
// point, is the `target`; the aim runs from the ship to it every step, so it
// follows the ship while the mouse is still. The left button fires the
// normal shot, the right one the big shot. The slow-motion key slows the play
// state's clock while held and lowers the pitch of every sound by a third.
//
// Its ship is the one the enemies aim at. One process-wide instance,
// `keyboardMouseController`.

#include "world/ShipController.h"

class KeyboardMouseController : public ShipController {
public:
    bool handleEvent(const InputEvent& event) override;
    void updateAim(float dt) override;

    // What the slow-motion key does on press (true) and on release (false);
    // a replay plays it back through here.
    void holdSlowMotion(bool held);
    bool slowMotionHeld() const { return slowMotionHeld_; }

private:
    bool slowMotionHeld_ = false;
};

extern KeyboardMouseController keyboardMouseController;
