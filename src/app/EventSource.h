#pragma once
// Translates the window's pending raw events into the game's InputEvents.
//
// One reusable object per event class; each successful poll overwrites the
// object of the event's class and makes it `current`, so an event is valid
// until the next poll. Raw types the game has no class for (window-manager,
// resize, expose and user events) are skipped inside the same poll. Events
// come from the window of the current render device; with no device there
// are none.
//
// beginEvents/endEvents bracket one frame's polls. The game keeps no record
// of held keys or buttons beside the events themselves (every reader works
// from the events). endEvents has the window look for joysticks plugged in
// or pulled out since (Joysticks::watch): after the polls, so that a pad
// pulled out mid-press has had its release read first.

#include "app/JoystickEvents.h"
#include "app/KeyboardEvent.h"
#include "app/MouseEvents.h"
#include "app/WindowEvents.h"

class EventSource {
public:
    EventSource() = default;
    EventSource(const EventSource&) = delete;
    EventSource& operator=(const EventSource&) = delete;

    void beginEvents() {}
    bool pollEvent();
    const InputEvent& current() const { return *current_; }
    void endEvents();

private:
    InputEvent* eventFor(const RawEvent& raw);

    ActiveEvent active_;
    KeyboardEvent keyboard_;
    QuitEvent quit_;
    MouseMotionEvent mouseMotion_;
    MouseButtonEvent mouseButton_;
    JoystickAxisEvent joystickAxis_;
    JoystickButtonEvent joystickButton_;
    JoystickHatEvent joystickHat_;
    JoystickBallEvent joystickBall_;
    InputEvent* current_ = &null_;
    NullEvent null_;
};

extern EventSource eventSource;
