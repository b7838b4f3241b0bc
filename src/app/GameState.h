#pragma once
// A game state: the protocol the StateMachine drives, one `run` per frame.
//
// A frame: the clock ticks; every pending input event is handled; the steps
// the clock granted each `update` with the scaled fixed step; `draw` gets the
// real frame time once; `render` runs when a redraw was requested (cleared
// after) or is always wanted. States are process-wide objects and are never
// deleted through this base.

#include "app/FrameClock.h"

class EventSource;
class InputEvent;

class GameState {
public:
    GameState() = default;
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    virtual void handleEvent(const InputEvent& event) = 0;
    virtual void processEvents(EventSource& source);
    virtual void render() = 0;
    virtual void stepFrame();
    virtual void update(float stepSeconds) = 0;
    virtual void draw(float frameSeconds) = 0;
    virtual void enter() = 0;
    virtual void leave() = 0;
    virtual void run(EventSource* source); // source may be null: no events

    FrameClock& clock() { return clock_; }

protected:
    ~GameState() = default;

    void requestRedraw() { redrawRequested_ = true; }
    void setRedrawAlways(bool always) { redrawAlways_ = always; }

private:
    FrameClock clock_;
    bool redrawRequested_ = false;
    bool redrawAlways_ = false;
};
