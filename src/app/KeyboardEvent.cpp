/*
 * Copies a raw key event and describes it as key name, code, held modifiers and state. Left Ctrl
 * and left Shift (0x41) with key 97 pressed give "Keyboard Event: A (97) LCTRL LSHIFT pressed ".
 */
#include "app/KeyboardEvent.h"

#include "app/KeyNames.h"

namespace {

// The order in which descriptions list held modifiers, whatever the order of pressing.
struct ModifierName {
    std::int32_t bit;
    const char* name;
};
// Each name carries its own trailing space, so they can be appended without separators.
constexpr ModifierName kModifierNames[] = {
    {KeyboardEvent::kLeftAlt, "LALT "},     {KeyboardEvent::kRightAlt, "RALT "},
    {KeyboardEvent::kLeftCtrl, "LCTRL "},   {KeyboardEvent::kRightCtrl, "RCTRL "},
    {KeyboardEvent::kLeftShift, "LSHIFT "}, {KeyboardEvent::kRightShift, "RSHIFT "},
    {KeyboardEvent::kLeftMeta, "LMETA "},   {KeyboardEvent::kRightMeta, "RMETA "},
};

} // namespace

std::string KeyboardEvent::describe() const {
    std::string text =
        "Keyboard Event: " + keyName(keyCode_) + " (" + std::to_string(keyCode_) + ") ";
    for (const ModifierName& modifier : kModifierNames) {
        // Bits not in the table are left out of the text but stay in modifiers().
        if (modifiers_ & modifier.bit) {
            text += modifier.name;
        }
    }
    if (state_ == 1) {
        text += "pressed ";
    } else if (state_ == 0) {
        text += "released ";
    }
    return text;
}

void KeyboardEvent::assign(const RawEvent& raw) {
    state_ = raw.state;
    keyCode_ = raw.sym;
    modifiers_ = raw.mod;
    character_ = raw.unicode;
}
