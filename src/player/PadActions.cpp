/*
 * Turns the [joystick] settings into a JoystickLayout and names pad inputs for the player. Stored
 * numbers count from 1, with 0 for none; the layout and both naming functions count from 0, with a
 * negative index for none. readJoystickLayout walks kPadActions, so a row added there is read
 * without a change here, and then takes the dead zone.
 */
#include "player/PadActions.h"

#include "config/IniDocument.h"
#include "kit/Console.h"
#include "player/PlayerSettings.h"

#include <cmath>
#include <cstdio>

std::string padInputName(const PadAction& action, std::int32_t index) {
    if (index < 0) {
        return "(none)";
    }
    return (action.axis ? "Axis " : "Button ") + std::to_string(index + 1);
}

std::string padButtonCap(std::int32_t index) {
    return index < 0 ? std::string() : "Pad " + std::to_string(index + 1);
}

JoystickLayout readJoystickLayout(const PlayerSettings& settings, bool shippedOnly) {
    const auto text = [&](const char* key) {
        return shippedOnly ? settings.shipped("joystick", key)
                           : settings.getString("joystick", key);
    };
    const auto warn = [&](const char* key, const std::string& value, const char* what) {
        // The player's file is named only when the value read came from it; with shippedOnly it
        // never did.
        const bool mine = !shippedOnly && settings.isChanged("joystick", key);
        consoleLine("Warning: " + (mine ? settings.userFile() : std::string("sysconfig.ini")) +
                    ": [joystick] " + key + " = " + value + " is " + what +
                    "; the game's own is used.");
    };

    JoystickLayout layout;
    for (const PadAction& action : kPadActions) {
        const std::string value = text(action.key);
        if (value.empty()) {
            continue;
        }
        // The round trip through text accepts only the plain decimal form: "06" or "6x" cannot
        // equal to_string's "6", whatever toInt makes of them.
        const int number = IniDocument::toInt(value);
        const int most = action.axis ? kPadAxes : kPadButtons;
        if (number < 0 || number > most || std::to_string(number) != value) {
            char range[48];
            std::snprintf(range, sizeof range, "not %s from 0 to %d",
                          action.axis ? "an axis" : "a button", most);
            warn(action.key, value, range);
            continue;
        }
        // "6" becomes index 5, and "0" becomes -1, no input.
        layout.*action.field = number - 1;
    }
    const std::string deadZone = text(kDeadZoneKey);
    if (!deadZone.empty()) {
        const float value = IniDocument::toFloat(deadZone);
        if (std::isfinite(value) && value >= 0.0f && value <= kLargestDeadZone) {
            layout.deadZone = value;
        } else {
            char range[48];
            std::snprintf(range, sizeof range, "out of range (0 to %g)",
                          static_cast<double>(kLargestDeadZone));
            warn(kDeadZoneKey, deadZone, range);
        }
    }
    return layout;
}
