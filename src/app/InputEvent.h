#pragma once
// The game's input events: one small class per kind of window-system event,
// filled from the kit's RawEvent by `assign`. Each class answers true in
// exactly its own type test; the NullEvent answers false in all of them.
// Event objects belong to the EventSource and are overwritten by every poll:
// a handler copies what it keeps.

#include <string>

#include "kit/RawEvent.h"

class InputEvent {
public:
    InputEvent(const InputEvent&) = delete;
    InputEvent& operator=(const InputEvent&) = delete;

    virtual std::string describe() const = 0;
    virtual bool isActive() const { return false; }
    virtual bool isKeyboard() const { return false; }
    virtual bool isMouseButton() const { return false; }
    virtual bool isMouseMotion() const { return false; }
    virtual bool isQuit() const { return false; }
    virtual bool isJoystickAxis() const { return false; }
    virtual bool isJoystickButton() const { return false; }
    virtual bool isJoystickHat() const { return false; }
    virtual bool isJoystickBall() const { return false; }
    virtual void assign(const RawEvent& raw) = 0;

protected:
    InputEvent() = default;
    ~InputEvent() = default;
};

// Stands for "no event": the current event when nothing is pending.
class NullEvent final : public InputEvent {
public:
    std::string describe() const override { return "Null Event"; }
    void assign(const RawEvent&) override {}
};
