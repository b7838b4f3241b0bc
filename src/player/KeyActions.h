#pragma once
// The ten actions of sysconfig.ini's [keys] section, in the file's order:
// the key each is stored under, the words a player reads for it, and its
// field in KeyBindings. The settings screen lists them and the rebinding
// rules name them.

#include "app/SystemSettings.h"

#include <array>
#include <cstdint>
#include <string>

struct KeyAction {
    const char* key;   // in the [keys] section
    const char* label; // as the settings screen shows it
    std::int32_t KeyBindings::*field;
};

inline constexpr std::array<KeyAction, 10> kKeyActions = {{
    {"up", "Move up", &KeyBindings::up},
    {"down", "Move down", &KeyBindings::down},
    {"left", "Move left", &KeyBindings::left},
    {"right", "Move right", &KeyBindings::right},
    {"togglePlayer2", "Second player", &KeyBindings::togglePlayer2},
    {"pause", "Start / pause", &KeyBindings::pause},
    {"slowmo", "Slow motion", &KeyBindings::slowmo},
    {"restart", "New game", &KeyBindings::restart},
    {"quit", "Quit", &KeyBindings::quit},
    {"screenshot", "Screenshot", &KeyBindings::screenshot},
}};

// The key that opens the settings from the menu. It belongs to no action of
// the file, so the rebinding rules keep it free.
inline constexpr std::int32_t kSettingsKey = 9; // Tab
inline constexpr const char* kSettingsKeyLabel = "Settings";
// The key that opens the replays from the menu, kept free the same way. A
// function key: no movement layout wants one, and the only shipped keys
// near it are the second player's F2 and the new game's F5. Tab is taken:
// it fast-forwards a replay being watched.
inline constexpr std::int32_t kReplaysKey = 284; // F3
inline constexpr const char* kReplaysKeyLabel = "Replays";
// The key that opens "Play together" from the menu, kept free the same way;
// beside F3, and as far from the shipped F5 as F2 is.
inline constexpr std::int32_t kTogetherKey = 285; // F4
inline constexpr const char* kTogetherKeyLabel = "Play together";
