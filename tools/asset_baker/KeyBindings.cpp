/*
 * Reads an ini file line by line, stripping comments and outer blanks before telling section
 * headers from bindings, and looks up readable words for short key names.
 */
#include "KeyBindings.h"

#include <fstream>

namespace {

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    // A blank string must leave here, since a is npos and no valid start for substr.
    if (a == std::string::npos) {
        return "";
    }
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

} // namespace

std::map<std::string, std::string> readKeyBindings(const std::string& path) {
    std::map<std::string, std::string> keys;
    std::ifstream in(path);
    std::string line;
    std::string section;
    while (std::getline(in, line)) {
        // Without a ';' find gives npos, and substr then keeps the whole line.
        line = trim(line.substr(0, line.find(';')));
        if (line.empty()) {
            continue;
        }
        if (line.front() == '[' && line.find(']') != std::string::npos) {
            section = trim(line.substr(1, line.find(']') - 1));
            continue;
        }
        size_t eq = line.find('=');
        if (section == "keys" && eq != std::string::npos) {
            // Splitting at the first '=' leaves later ones in the value; a repeated action keeps
            // its last key.
            keys[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
        }
    }
    return keys;
}

std::string displayKeyName(const std::string& keyName) {
    static const std::map<std::string, std::string> words = {
        {"L Shft", "Left Shift"}, {"R Shft", "Right Shift"}, {"L Ctrl", "Left Ctrl"},
        {"R Ctrl", "Right Ctrl"}, {"L Alt", "Left Alt"},     {"R Alt", "Right Alt"},
        {"Spc", "Space"},         {"Bksp", "Backspace"},     {"Pg Up", "Page Up"},
        {"Pg Dn", "Page Down"},   {"Ins", "Insert"},         {"Del", "Delete"},
    };
    auto it = words.find(keyName);
    return it != words.end() ? it->second : keyName;
}
