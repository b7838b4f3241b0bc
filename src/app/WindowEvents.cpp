/*
 * Stores a focus change and puts it into words, with one gained or lost for all the state bits it
 * carries.
 */
#include "app/WindowEvents.h"

namespace {

constexpr std::int32_t kMouseFocus = 1;
constexpr std::int32_t kInputFocus = 2;
constexpr std::int32_t kActive = 4;

} // namespace

std::string ActiveEvent::describe() const {
    std::string text = "Active Event: ";
    // State 6 with a non-zero gain reads "active input focus gained ".
    if (state_ & kActive) {
        text += "active ";
    }
    if (state_ & kInputFocus) {
        text += "input focus ";
    }
    if (state_ & kMouseFocus) {
        text += "mouse focus ";
    }
    text += gained_ ? "gained " : "lost ";
    return text;
}

void ActiveEvent::assign(const RawEvent& raw) {
    state_ = raw.state;
    gained_ = raw.gain != 0;
}
