/*
 * Draws raw events from the current device's window and turns each into one of the source's own
 * event objects. The device is looked up afresh in every call, so a device replaced between calls
 * is picked up.
 */
#include "app/EventSource.h"

#include "kit/Clock.h"
#include "kit/RenderDevice.h"
#include "kit/Window.h"

bool EventSource::pollEvent() {
    // Reset first, so that a poll that finds nothing leaves current() on the null event and not on
    // the last one handled.
    current_ = &null_;
    RenderDevice* device = RenderDevice::current();
    if (!device) {
        return false;
    }
    RawEvent raw;
    while (device->window().pollEvent(raw)) {
        if (InputEvent* event = eventFor(raw)) {
            event->assign(raw);
            current_ = event;
            return true;
        }
    }
    return false;
}

void EventSource::endEvents() {
    if (RenderDevice* device = RenderDevice::current()) {
        device->window().joysticks().watch(Clock::now());
    }
}

// Press and release share one object, told apart by the state that assign copies. A null result
// makes pollEvent go on to the next raw event.
InputEvent* EventSource::eventFor(const RawEvent& raw) {
    switch (raw.type) {
    case RawEvent::Active:
        return &active_;
    case RawEvent::KeyDown:
    case RawEvent::KeyUp:
        return &keyboard_;
    case RawEvent::MouseMotion:
        return &mouseMotion_;
    case RawEvent::MouseButtonDown:
    case RawEvent::MouseButtonUp:
        return &mouseButton_;
    case RawEvent::JoyAxisMotion:
        return &joystickAxis_;
    case RawEvent::JoyBallMotion:
        return &joystickBall_;
    case RawEvent::JoyHatMotion:
        return &joystickHat_;
    case RawEvent::JoyButtonDown:
    case RawEvent::JoyButtonUp:
        return &joystickButton_;
    case RawEvent::Quit:
        return &quit_;
    default:
        return nullptr;
    }
}
