#pragma once
// Key names: the vocabulary of the [keys] section of sysconfig.ini and of
// keyboard event descriptions.
//
// Key codes are SDL 1.2 key symbols (0 to 322) plus the five mouse codes 324
// to 328; 0 means no key. Letters are reported by their lower-case codes, so
// "A" names 97 and no name gives 65. The 135 names are distinct even without
// regard to case.

#include <string>
#include <string_view>

constexpr int kLastKeyCode = 328;

// The name of a key code, or "" for codes without one (including < 0 and > 328).
const std::string& keyName(int code);

// The name a player reads on the screen: the file's name where it is a
// word already, spelled out where the file abbreviates ("L Shft" is shown
// as "Left Shift", "Spc" as "Space", "L Mouse" as "Left button"); "" where
// keyName has none. The file keeps its own short names.
std::string keyLabel(int code);

// The code of a name, compared without regard to case or surrounding white
// space; 0 for an unknown, empty or blank name.
int keyCode(std::string_view name);
