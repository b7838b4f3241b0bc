/*
 * Keeps the latest raw mouse event in typed form and can print it as one line of text. `assign`
 * overwrites every field, and `describe` reads only those stored copies, so before the first
 * `assign` it shows zeros.
 */
#include "app/MouseEvents.h"

namespace {

std::string pair(const char* label, std::int32_t a, std::int32_t b) {
    return std::string(label) + "(" + std::to_string(a) + ", " + std::to_string(b) + ") ";
}

} // namespace

std::string MouseMotionEvent::describe() const {
    std::string text = "Mouse Motion Event: ";
    // Each bit is tested on its own, so 5 (4 + 1) lists "LEFT RIGHT ".
    if (buttons_ & 1) {
        text += "LEFT ";
    }
    if (buttons_ & 2) {
        text += "MIDDLE ";
    }
    if (buttons_ & 4) {
        text += "RIGHT ";
    }
    return text + pair("abs", x_, y_) + pair("rel", dx_, dy_);
}

void MouseMotionEvent::assign(const RawEvent& raw) {
    buttons_ = raw.state;
    x_ = raw.x;
    y_ = raw.y;
    dx_ = raw.xrel;
    dy_ = raw.yrel;
}

std::string MouseButtonEvent::describe() const {
    std::string text = "Mouse Button Event: ";
    // A button number, not a mask: 3 is right here, while 3 in a motion event means left and
    // middle.
    if (button_ == kLeft) {
        text += "LEFT ";
    } else if (button_ == kMiddle) {
        text += "MIDDLE ";
    } else if (button_ == kRight) {
        text += "RIGHT ";
    }
    if (state_ == 1) {
        text += "pressed ";
    } else if (state_ == 0) {
        text += "released ";
    }
    return text + pair("abs", x_, y_);
}

void MouseButtonEvent::assign(const RawEvent& raw) {
    state_ = raw.state;
    button_ = raw.button;
    x_ = raw.x;
    y_ = raw.y;
}
