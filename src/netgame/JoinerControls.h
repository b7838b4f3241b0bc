#pragma once
// JoinerControls: the joining player's keyboard and mouse in a network game.
//
// The joiner steers the second ship, but its keys and mouse must not touch
// the controllers the shared steps use (those are set from both sides'
// inputs, the same on both machines). So its events land here instead, and
// once a frame `read` turns them into the second ship's controls: the
// movement keys as the first player's (opposite keys cancel, any one gives
// full speed), the pointer as a world point, the heading from the ship to
// it, the left button the normal shot and the right one the big shot. A pad
// steers it as it steers the second ship of a local game: its movement stick
// while out of its dead zone (else the keys), its aiming stick turning the
// ship when it points clearly, and its fire and rockets buttons as the mouse's.

#include "kit/Vector2.h"
#include "replay/FrameInput.h"

class InputEvent;
class PlayerShip;
class ShipController;

class JoinerControls {
public:
    // True when the event was a control's.
    bool handleEvent(const InputEvent& event);
    // The controls now, for `ship` (none: the heading stays as it was).
    ControllerInput read(const PlayerShip* ship);
    // The controls as they stand, to `controller`, which steers `ship` from
    // now on: the keys held, the heading, and the pointer if it moved.
    void handTo(ShipController& controller, const PlayerShip* ship);
    void reset() { *this = JoinerControls(); }

private:
    Vector2 stick_;
    Vector2 padMove_; // the pad's sticks, -1 to 1 on each axis
    Vector2 padAim_;
    bool padAimed_ = false; // the pad, not the pointer, aimed last
    Vector2 pointer_;       // window pixels
    bool pointerSeen_ = false;
    float heading_ = 0.0f;
    bool trigger_ = false;
    bool bigShot_ = false;
};
