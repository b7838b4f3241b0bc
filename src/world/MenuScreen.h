#pragma once
// MenuScreen: a screen that opens over the menu from a line of its own and
// that the play state knows only through this face, because what it works
// lives above the world (the network game's screen).
//
// While open it takes every event but the window's close request. The play
// state hands it events before its own keys, and draws it once a frame.

class DisplayList;
class InputEvent;

class MenuScreen {
public:
    virtual ~MenuScreen() = default;

    // True when the event was the screen's (opening it, or anything while
    // open); `available`: the menu shows and the screen may open now.
    virtual bool handleEvent(const InputEvent& event, bool available) = 0;
    // Once a frame; the menu's line shows with `menuFade` when `available`.
    virtual void draw(float menuFade, bool available) = 0;
    virtual void addTo(DisplayList& overlay) = 0;
    virtual bool isOpen() const = 0;
};
