#pragma once

// A list's rows as a pad moves through them: the hat's up and down, and the
// first stick's vertical axis, a row each time it crosses half its travel
// (not one for every report while it is held).

#include <optional>

class InputEvent;

class PadRows {
public:
    // True for the pad's hat and axis events, which a list takes as its own;
    // `rows` is then set when the event moves the choice: -1 up, 1 down, 0
    // when the hat is let go or the stick comes back to the middle.
    bool read(const InputEvent& event, std::optional<int>& rows);
    // A new list: the stick's last direction is forgotten.
    void reset() { stickY_ = 0; }

private:
    int stickY_ = 0; // the first stick's last direction, -1, 0, 1
};
