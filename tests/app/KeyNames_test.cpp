/*
 * Checks the mapping between key codes and names in both directions: keyCode reads a name, keyName
 * names a code, and keyLabel gives the longer text for the screens. Three tests compare fixed
 * tables with these functions. The last one walks the codes 0 to 400 and feeds what keyName
 * returns back into keyCode, so the two directions cannot drift apart. An unknown name reads as
 * code 0, and a code without a name gives an empty string.
 */
#include "app/KeyNames.h"

#include <cctype>
#include <gtest/gtest.h>
#include <set>
#include <string>

TEST(KeyNames, NamesToCodes) {
    struct Case {
        const char* name;
        int code;
    };
    // Whitespace is trimmed at the ends but not squeezed inside: " \tUp \r\n" gives 273, while
    // "Keypad  5" with two spaces gives 0. A control character such as \x01 is not trimmed and
    // spoils the match.
    for (const Case& c : {Case{"up", 273},
                          Case{"UP", 273},
                          Case{"Up", 273},
                          Case{" \tUp \r\n", 273},
                          Case{"a", 97},
                          Case{"A", 97},
                          Case{"Keypad 5", 261},
                          Case{"keypad enter", 271},
                          Case{"Keypad \\", 267},
                          Case{"F1", 282},
                          Case{"F10", 291},
                          Case{"f15", 296},
                          Case{"Spc", 32},
                          Case{",", 44},
                          Case{"\\", 92},
                          Case{"`", 96},
                          Case{"L Shft", 304},
                          Case{"Esc", 27},
                          Case{"Del", 127},
                          Case{"L Mouse", 324},
                          Case{"MWheel Dn", 328},
                          Case{"Foo", 0},
                          Case{"", 0},
                          Case{"   ", 0},
                          Case{"%", 0},
                          Case{"Keypad  5", 0},
                          Case{"Up\x01", 0}}) {
        EXPECT_EQ(keyCode(c.name), c.code) << "'" << c.name << "'";
    }
}

TEST(KeyNames, CodesToNames) {
    struct Case {
        int code;
        const char* name;
    };
    // Many of the empty results sit just outside a named range: 255 before 256, 297 after 296, 314
    // between 313 and 315, 323 and 329 around 324 to 328. Letters are named under their lower-case
    // codes, so 97 gives "A" but 65 gives nothing.
    for (const Case& c :
         {Case{8, "Bksp"},       Case{13, "Enter"},    Case{33, "!"},         Case{48, "0"},
          Case{97, "A"},         Case{122, "Z"},       Case{256, "Keypad 0"}, Case{266, "Keypad ."},
          Case{272, "Keypad ="}, Case{280, "Pg Up"},   Case{291, "F10"},      Case{313, "Alt Gr"},
          Case{318, "Break"},    Case{326, "R Mouse"}, Case{0, ""},           Case{37, ""},
          Case{65, ""},          Case{90, ""},         Case{123, ""},         Case{255, ""},
          Case{297, ""},         Case{314, ""},        Case{323, ""},         Case{329, ""},
          Case{65535, ""},       Case{-1, ""}}) {
        EXPECT_EQ(keyName(c.code), c.name) << c.code;
    }
}

// What the screens show: the file's short names spelled out, every other
// name as the file has it, and nothing for a code without a name.
TEST(KeyNames, LabelsSpellOutTheFilesAbbreviations) {
    struct Case {
        int code;
        const char* label;
    };
    for (const Case& c :
         {Case{304, "Left Shift"}, Case{303, "Right Shift"}, Case{32, "Space"},
          Case{8, "Backspace"}, Case{127, "Delete"}, Case{281, "Page Down"},
          Case{324, "Left button"}, Case{326, "Right button"}, Case{27, "Esc"}, Case{97, "A"},
          Case{291, "F10"}, Case{313, "Alt Gr"}, Case{0, ""}, Case{37, ""}}) {
        EXPECT_EQ(keyLabel(c.code), c.label) << c.code;
    }
}

TEST(KeyNames, ExactlyTheDocumentedCodesHaveNamesThatReadBackInAnyCase) {
    std::set<int> documented = {8, 9, 12, 13, 19, 27, 32, 127};
    auto addRange = [&](int first, int last) {
        for (int code = first; code <= last; ++code) {
            documented.insert(code);
        }
    };
    addRange(33, 36);
    addRange(38, 64);
    addRange(91, 122);
    addRange(256, 296);
    addRange(300, 313);
    addRange(315, 318);
    addRange(324, 328);
    // 8 single codes plus ranges of 4, 27, 32, 41, 14, 4 and 5 make 135; a range of the wrong
    // length, or one overlapping another, stops the test here.
    ASSERT_EQ(documented.size(), 135u);

    std::set<std::string> lowerNames;
    for (int code = 0; code <= 400; ++code) {
        const std::string& name = keyName(code);
        // Fails both ways: for a documented code without a name and for a name on an undocumented
        // code.
        EXPECT_EQ(!name.empty(), documented.count(code) == 1) << code;
        if (name.empty()) {
            continue;
        }
        std::string lower, upper;
        for (char c : name) {
            // tolower and toupper are undefined for negative values other than EOF, hence the cast
            // to unsigned char.
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        lowerNames.insert(lower);
        EXPECT_EQ(keyCode(name), code) << name;
        EXPECT_EQ(keyCode(lower), code) << lower;
        EXPECT_EQ(keyCode(upper), code) << upper;
    }
    EXPECT_EQ(lowerNames.size(), 135u); // distinct without regard to case
}
