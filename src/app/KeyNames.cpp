/*
 * Translates between key codes and names through two tables indexed by code. The first holds the
 * names as written, the second a lower-case copy of it for searching, and both are built once, on
 * first use. keyName reads the first directly, keyCode searches the second, and keyLabel starts
 * from keyName and replaces the abbreviations.
 */
#include "app/KeyNames.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace {

using NameTable = std::array<std::string, kLastKeyCode + 1>;

std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        // The cast matters: tolower is undefined for negative values other than EOF, which a plain
        // char above 127 may become.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return result;
}

// Codes not set here keep an empty string, which means "no name".
NameTable buildNames() {
    NameTable names;
    names[8] = "Bksp";
    names[9] = "Tab";
    names[12] = "Clear";
    names[13] = "Enter";
    names[19] = "Pause";
    names[27] = "Esc";
    names[32] = "Spc";
    // Printable ASCII keys are named by their character, upper-cased. 37 (%)
    // and the upper-case letters 65 to 90 are never reported and stay unnamed.
    for (int code = 33; code <= 122; ++code) {
        // Code 97 is thus named "A". Were 65 named too, keyCode("A") would find 65 first and miss
        // the code that is reported.
        if (code != 37 && (code < 65 || code > 90)) {
            names[code] = std::string(1, static_cast<char>(std::toupper(code)));
        }
    }
    names[127] = "Del";
    for (int digit = 0; digit <= 9; ++digit) {
        // Keypad 7, for example, is code 263.
        names[256 + digit] = "Keypad ";
        names[256 + digit] += static_cast<char>('0' + digit);
    }
    names[266] = "Keypad .";
    names[267] = "Keypad \\";
    names[268] = "Keypad *";
    names[269] = "Keypad -";
    names[270] = "Keypad +";
    names[271] = "Keypad Enter";
    names[272] = "Keypad =";
    const char* navigation[] = {"Up",   "Down", "Right", "Left", "Ins",
                                "Home", "End",  "Pg Up", "Pg Dn"};
    for (int i = 0; i < 9; ++i) {
        // Runs from 273 (Up) to 281 (Pg Dn), so the order of the list fixes the codes.
        names[273 + i] = navigation[i];
    }
    for (int f = 1; f <= 15; ++f) {
        // Room for the longest name, "F15", and its terminator.
        char name[4];
        std::snprintf(name, sizeof name, "F%d", f);
        // F1 is 282 and F15 is 296.
        names[281 + f] = name;
    }
    const char* modifiers[] = {"Num Lock", "Caps Lock", "Scroll Lock", "R Shft", "L Shft",
                               "R Ctrl",   "L Ctrl",    "R Alt",       "L Alt",  "R Meta",
                               "L Meta",   "L Win",     "R Win",       "Alt Gr"};
    for (int i = 0; i < 14; ++i) {
        // Again the order fixes the codes: Num Lock is 300, L Shft 304, Alt Gr 313.
        names[300 + i] = modifiers[i];
    }
    names[315] = "Help";
    names[316] = "Print";
    names[317] = "Sys Req";
    names[318] = "Break";
    names[324] = "L Mouse";
    names[325] = "Mid Mouse";
    names[326] = "R Mouse";
    names[327] = "MWheel Up";
    names[328] = "MWheel Dn";
    return names;
}

// Function-local tables: settings are read during static initialisation too.
const NameTable& names() {
    static const NameTable table = buildNames();
    return table;
}

// Derived from names(), so the two tables can't drift apart.
const NameTable& lowerCaseNames() {
    static const NameTable table = [] {
        NameTable lower;
        for (std::size_t code = 0; code < lower.size(); ++code) {
            lower[code] = lowered(names()[code]);
        }
        return lower;
    }();
    return table;
}

bool isCSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

const std::string& keyName(int code) {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    if (code < 0 || code > kLastKeyCode) {
        return none;
    }
    return names()[code];
}

int keyCode(std::string_view name) {
    const std::string wanted = lowered(name);
    // A view into wanted, so trimming copies nothing; wanted has to live as long as it.
    std::string_view t = wanted;
    while (!t.empty() && isCSpace(t.front())) {
        t.remove_prefix(1);
    }
    while (!t.empty() && isCSpace(t.back())) {
        t.remove_suffix(1);
    }
    const NameTable& lower = lowerCaseNames();
    // The lowest matching code wins. Entry 0 is empty, so a blank name stops there and gives 0
    // instead of a later unnamed code. For example, " l shft " is trimmed and found at 304.
    for (std::size_t code = 0; code < lower.size(); ++code) {
        if (lower[code] == t) {
            return static_cast<int>(code);
        }
    }
    return 0;
}

std::string keyLabel(int code) {
    struct Word {
        std::string_view file;
        const char* shown;
    };
    static constexpr Word kWords[] = {
        {"L Shft", "Left Shift"},    {"R Shft", "Right Shift"},  {"L Ctrl", "Left Ctrl"},
        {"R Ctrl", "Right Ctrl"},    {"L Alt", "Left Alt"},      {"R Alt", "Right Alt"},
        {"L Meta", "Left Meta"},     {"R Meta", "Right Meta"},   {"L Win", "Left Windows"},
        {"R Win", "Right Windows"},  {"Spc", "Space"},           {"Bksp", "Backspace"},
        {"Pg Up", "Page Up"},        {"Pg Dn", "Page Down"},     {"Ins", "Insert"},
        {"Del", "Delete"},           {"L Mouse", "Left button"}, {"Mid Mouse", "Middle button"},
        {"R Mouse", "Right button"}, {"MWheel Up", "Wheel up"},  {"MWheel Dn", "Wheel down"},
    };
    const std::string& name = keyName(code);
    // Matches the exact spelling in buildNames, so a name changed there must change here too.
    for (const Word& word : kWords) {
        if (word.file == name) {
            return word.shown;
        }
    }
    // Names not in the list, such as "F5", are shown as they are.
    return name;
}
