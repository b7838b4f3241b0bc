/*
 * Edits one line of text by key codes and typed characters. Typing, pasting and setText all go
 * through insert, which alone adds characters and so keeps the limits on kind and length; the
 * cursor stays between 0 and the length.
 */
#include "player/TextField.h"

#include "app/KeyboardEvent.h"
#include "kit/Clipboard.h"

namespace {

// Key codes (SDL 1.2 key symbols).
constexpr std::int32_t kBackspace = 8;
constexpr std::int32_t kDelete = 127;
constexpr std::int32_t kRight = 275;
constexpr std::int32_t kLeft = 276;
constexpr std::int32_t kInsert = 277;
constexpr std::int32_t kHome = 278;
constexpr std::int32_t kEnd = 279;
constexpr std::int32_t kLetterV = 'v';

constexpr std::int32_t kCtrl = KeyboardEvent::kLeftCtrl | KeyboardEvent::kRightCtrl;
constexpr std::int32_t kShift = KeyboardEvent::kLeftShift | KeyboardEvent::kRightShift;

bool printable(std::uint32_t character) {
    return character >= 0x20 && character < 0x7f;
}

} // namespace

bool TextField::handleKey(std::int32_t code, std::uint32_t character, std::int32_t modifiers) {
    if ((code == kLetterV && (modifiers & kCtrl) != 0) ||
        (code == kInsert && (modifiers & kShift) != 0)) {
        // An empty function falls back to the platform's clipboard.
        insert(clipboard ? clipboard() : clipboardText());
        return true;
    }
    switch (code) {
    case kLeft:
        cursor_ -= cursor_ > 0 ? 1 : 0;
        return true;
    case kRight:
        cursor_ += cursor_ < text_.size() ? 1 : 0;
        return true;
    case kHome:
        cursor_ = 0;
        return true;
    case kEnd:
        cursor_ = text_.size();
        return true;
    case kBackspace:
        if (cursor_ > 0) {
            // The cursor steps back first: in "abc" at 2 this erases the b and leaves the cursor
            // at 1.
            text_.erase(--cursor_, 1);
        }
        return true;
    case kDelete:
        if (cursor_ < text_.size()) {
            text_.erase(cursor_, 1);
        }
        return true;
    default:
        break;
    }
    // A character typed with Ctrl is a shortcut of some other program's, not text.
    if (printable(character) && (modifiers & kCtrl) == 0) {
        // The key counts as taken even when the field is full and nothing goes in.
        insert(std::string(1, static_cast<char>(character)));
        return true;
    }
    return false;
}

void TextField::insert(std::string_view text) {
    for (const char ch : text) {
        if (ch == '\n' || ch == '\r') {
            break; // a pasted line, not what follows it
        }
        // Skips rather than stops, so a pasted "a", tab, "b" gives "ab".
        if (!printable(static_cast<unsigned char>(ch)) || text_.size() >= longest_) {
            continue;
        }
        text_.insert(cursor_++, 1, ch);
    }
}

void TextField::setText(std::string_view text) {
    text_.clear();
    // Reset before insert, which would otherwise use a position beyond the emptied text.
    cursor_ = 0;
    insert(text);
}
