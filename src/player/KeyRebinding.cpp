/*
 * Checks a requested key against the menu's reserved keys and the other actions before storing it,
 * so a refusal leaves the bindings untouched. The key's file name decides whether it can be kept;
 * its label is what the messages show.
 */
#include "player/KeyRebinding.h"

#include "app/KeyNames.h"
#include "player/KeyActions.h"

RebindOutcome rebindKey(KeyBindings& keys, std::size_t action, std::int32_t code) {
    // An index past the table throws here, before anything has changed.
    const KeyAction& target = kKeyActions.at(action);
    const std::string& fileName = keyName(code);
    // A ';' would start a comment in the settings file and read back as no key.
    if (code == 0 || fileName.empty() || fileName.find(';') != std::string::npos) {
        return {false, "That key has no name the settings could keep"};
    }
    const std::string name = keyLabel(code);
    // The three reserved keys are refused even to an action that already holds one.
    if (code == kSettingsKey) {
        return {false, name + " is already bound to " + kSettingsKeyLabel};
    }
    if (code == kReplaysKey) {
        return {false, name + " is already bound to " + kReplaysKeyLabel};
    }
    if (code == kTogetherKey) {
        return {false, name + " is already bound to " + kTogetherKeyLabel};
    }
    for (std::size_t other = 0; other < kKeyActions.size(); ++other) {
        if (other != action && keys.*kKeyActions[other].field == code) {
            return {false, name + " is already bound to " + kKeyActions[other].label};
        }
    }
    keys.*target.field = code;
    return {true, std::string(target.label) + " is now " + name};
}

std::string boundKeyText(std::int32_t code) {
    const std::string name = keyLabel(code);
    return name.empty() ? "(none)" : name;
}
