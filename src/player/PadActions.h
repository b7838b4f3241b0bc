#pragma once
// The joystick's actions of sysconfig.ini's [joystick] section, in the
// file's order: the key each is stored under, the words a player reads for
// it, its field in JoystickLayout, and whether it takes an axis or a button.
// The file and the settings screen count axes and buttons from 1, as pads
// are labelled; 0 leaves an action without one. The start-up, the settings
// screen and the menu's key caps all read the layout through here.

#include "app/SystemSettings.h"

#include <array>
#include <cstdint>
#include <string>

class PlayerSettings;

struct PadAction {
    const char* key;   // in the [joystick] section
    const char* label; // as the settings screen shows it
    std::int32_t JoystickLayout::*field;
    bool axis; // an axis, else a button
    bool menu; // acts on the menu, where the activate button opens the settings
};

inline constexpr std::array<PadAction, 10> kPadActions = {{
    {"moveX", "Pad move across", &JoystickLayout::moveX, true, false},
    {"moveY", "Pad move up / down", &JoystickLayout::moveY, true, false},
    {"aimX", "Pad aim across", &JoystickLayout::aimX, true, false},
    {"aimY", "Pad aim up / down", &JoystickLayout::aimY, true, false},
    {"fire", "Pad fire", &JoystickLayout::fire, false, false},
    {"rockets", "Pad rockets", &JoystickLayout::rockets, false, false},
    {"pause", "Pad start / pause", &JoystickLayout::pause, false, true},
    {"togglePlayer2", "Pad second player", &JoystickLayout::togglePlayer2, false, true},
    {"restart", "Pad new game", &JoystickLayout::restart, false, true},
    {"quit", "Pad quit", &JoystickLayout::quit, false, true},
}};
inline constexpr const char* kDeadZoneKey = "deadzone";
inline constexpr const char* kDeadZoneLabel = "Pad dead zone";

// The menu's and the settings screen's own buttons (from 0), which no
// setting moves: the first opens the settings from the menu and there
// works the chosen row, the second goes back.
inline constexpr std::int32_t kPadActivateButton = 0;
inline constexpr std::int32_t kPadBackButton = 1;
// The button that opens the replays from the menu (Button 5, which the
// shipped layout leaves free; a pad action given it keeps it), and that
// deletes the chosen replay on their screen (Button 3 there: the screen
// takes every button while it is open).
inline constexpr std::int32_t kPadReplaysButton = 4;
inline constexpr std::int32_t kPadDeleteButton = 2;
// The button that opens "Play together" from the menu: Button 7, between the
// shipped layout's fire (6) and rockets (8), likewise kept by a pad action
// given it.
inline constexpr std::int32_t kPadTogetherButton = 6;

// The most axes and buttons a pad row offers (SDL numbers them in a byte,
// but no pad comes near this).
inline constexpr std::int32_t kPadAxes = 8;
inline constexpr std::int32_t kPadButtons = 16;

// "Axis 3", "Button 6", or "(none)" for -1.
std::string padInputName(const PadAction& action, std::int32_t index);
// "Pad 6": a button as a key cap names it; empty for none.
std::string padButtonCap(std::int32_t index);

// The layout from the [joystick] section of the player's settings (or of
// the game's own file alone): a key left out keeps the game's default, a
// value that is no axis or button of a pad, or a dead zone out of 0 to
// kLargestDeadZone, gets one console line and the default.
JoystickLayout readJoystickLayout(const PlayerSettings& settings, bool shippedOnly = false);
