// A text field edits as players expect: characters go in at the cursor,
// which Left, Right, Home and End move; Backspace and Delete take the
// character before and after it; Ctrl+V and Shift+Insert paste the
// clipboard's first line; nothing goes past the field's length or outside
// printable ASCII.

#include "app/KeyboardEvent.h"
#include "player/TextField.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Key {
    int code;
    char character = 0;
    int modifiers = 0;
};

Key typed(char ch) {
    return {ch, ch, 0};
}

struct Edit {
    const char* name;
    const char* start; // typed first, the cursor then at its end
    std::vector<Key> keys;
    const char* text;
    std::size_t cursor;
};

TEST(TextField, EditsAtTheCursor) {
    constexpr int kCtrl = KeyboardEvent::kLeftCtrl;
    constexpr int kShift = KeyboardEvent::kRightShift;
    const Edit edits[] = {
        {"typing", "", {typed('a'), typed('B'), typed('7')}, "aB7", 3},
        {"left then typing", "ac", {{SDLK_LEFT}, typed('b')}, "abc", 2},
        {"left stops at the start", "ab", {{SDLK_LEFT}, {SDLK_LEFT}, {SDLK_LEFT}}, "ab", 0},
        {"right stops at the end",
         "ab",
         {{SDLK_HOME}, {SDLK_RIGHT}, {SDLK_RIGHT}, {SDLK_RIGHT}},
         "ab",
         2},
        {"home then typing", "bc", {{SDLK_HOME}, typed('a')}, "abc", 1},
        {"end after home", "abc", {{SDLK_HOME}, {SDLK_END}, typed('d')}, "abcd", 4},
        {"backspace takes the one before", "abc", {{SDLK_LEFT}, {SDLK_BACKSPACE}}, "ac", 1},
        {"backspace at the start", "abc", {{SDLK_HOME}, {SDLK_BACKSPACE}}, "abc", 0},
        {"delete takes the one after", "abc", {{SDLK_HOME}, {SDLK_DELETE}}, "bc", 0},
        {"delete at the end", "abc", {{SDLK_DELETE}}, "abc", 3},
        {"ctrl+v pastes at the cursor",
         "1.2",
         {{SDLK_LEFT}, {SDLK_v, 'v', kCtrl}},
         "1.10.0.0.0:47702",
         15},
        {"shift+insert pastes", "", {{SDLK_INSERT, 0, kShift}}, "10.0.0.0:4770", 13},
        {"a ctrl key types nothing", "x", {{SDLK_a, 'a', kCtrl}}, "x", 1},
        {"no character past the length",
         "0123456789abcde",
         {typed('f'), typed('g')},
         "0123456789abcdef",
         16},
        {"unprintable characters stay out", "", {{SDLK_a, static_cast<char>(0xe9)}}, "", 0},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        TextField field(16);
        // The clipboard's first line only, as far as the field holds.
        field.clipboard = [] { return std::string("10.0.0.0:4770\nsecond line"); };
        field.insert(edit.start);
        for (const Key& key : edit.keys) {
            field.handleKey(key.code, static_cast<unsigned char>(key.character), key.modifiers);
        }
        EXPECT_EQ(field.text(), edit.text);
        EXPECT_EQ(field.cursor(), edit.cursor);
    }
}

TEST(TextField, KeysOfTheScreenAreLeftToIt) {
    TextField field(8);
    for (const int code : {SDLK_RETURN, SDLK_ESCAPE, SDLK_UP, SDLK_DOWN}) {
        EXPECT_FALSE(field.handleKey(code, code == SDLK_RETURN ? '\r' : 0, 0)) << code;
    }
    EXPECT_EQ(field.text(), "");
}

} // namespace
