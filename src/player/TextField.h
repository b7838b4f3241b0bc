#pragma once
// TextField: a line of text a player types, as text boxes everywhere work.
//
// Typed characters go in at the cursor; Left and Right move it a character,
// Home and End to either end; Backspace takes the character before it,
// Delete the one after; Ctrl+V or Shift+Insert pastes the clipboard's first
// line where the platform has one (kit/Clipboard), and does nothing where it
// has none. Only printable ASCII is kept (addresses and codes are made of
// it), and never more than `longest` characters. The cursor counts
// characters from the start, 0 to the length.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class TextField {
public:
    explicit TextField(std::size_t longest) : longest_(longest) {}

    // True when the key was the field's: it typed, moved or erased. Other
    // keys (Enter, Esc, Up, Down) are left to the screen.
    bool handleKey(std::int32_t code, std::uint32_t character, std::int32_t modifiers);
    // Puts `text` in at the cursor, as far as it fits, up to its first line end.
    void insert(std::string_view text);

    const std::string& text() const { return text_; }
    std::size_t cursor() const { return cursor_; }
    // The text replaced, the cursor at its end.
    void setText(std::string_view text);

    // Where a paste reads from: the desktop's clipboard unless a test says.
    std::function<std::string()> clipboard;

private:
    std::size_t longest_;
    std::string text_;
    std::size_t cursor_ = 0;
};
