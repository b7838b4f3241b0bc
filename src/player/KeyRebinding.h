#pragma once
// The rules for giving an action a new key: a key already bound to another
// action (or a screen's key of the menu) is refused with a message that names the
// action holding it, and a key without a name (one the window system cannot
// identify, which a settings file could not hold) is refused too. Giving an
// action the key it already has changes nothing and is no error, unless a
// hand-written settings file gave that key to another action as well: the
// refusal then names the other, so the player learns where else it is.

#include "app/SystemSettings.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct RebindOutcome {
    bool accepted = false;
    std::string message; // what the player is told, accepted or not
};

// `action` indexes kKeyActions. On acceptance `keys` holds the new binding.
RebindOutcome rebindKey(KeyBindings& keys, std::size_t action, std::int32_t code);

// The words the settings screen shows for a key code: its name, or "(none)".
std::string boundKeyText(std::int32_t code);
