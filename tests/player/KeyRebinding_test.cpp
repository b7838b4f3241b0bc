// Giving an action a new key: refused, with the holder named, when another
// action (or the settings key) has it, or when a settings file could not
// hold its name.

#include "app/KeyNames.h"
#include "player/KeyActions.h"
#include "player/KeyRebinding.h"

#include <gtest/gtest.h>

namespace {

KeyBindings defaults() {
    KeyBindings keys;
    keys.up = keyCode("W");
    keys.down = keyCode("S");
    keys.left = keyCode("A");
    keys.right = keyCode("D");
    keys.togglePlayer2 = keyCode("F2");
    keys.pause = keyCode("Esc");
    keys.slowmo = keyCode("L Shft");
    keys.restart = keyCode("F5");
    keys.quit = keyCode("F10");
    keys.screenshot = keyCode("F12");
    return keys;
}

constexpr std::size_t kUp = 0, kPause = 5, kQuit = 8;

struct Case {
    const char* what;
    std::size_t action;
    const char* key; // by name; "" for code 0
    int code;        // used when key is null
    bool accepted;
    const char* message;
};

const Case kCases[] = {
    {"a free key", kUp, "Up", 0, true, "Move up is now Up"},
    {"the key it has", kUp, "W", 0, true, "Move up is now W"},
    {"another action's key", kUp, "S", 0, false, "S is already bound to Move down"},
    {"the pause key", kQuit, "Esc", 0, false, "Esc is already bound to Start / pause"},
    {"the settings key", kPause, "Tab", 0, false, "Tab is already bound to Settings"},
    {"the replays key", kPause, "F3", 0, false, "F3 is already bound to Replays"},
    {"the play-together key", kPause, "F4", 0, false, "F4 is already bound to Play together"},
    // Named as the screens show keys, not as the file abbreviates them.
    {"a key the file abbreviates", kUp, "L Shft", 0, false,
     "Left Shift is already bound to Slow motion"},
    {"a free key the file abbreviates", kUp, "Spc", 0, true, "Move up is now Space"},
    {"no key", kUp, nullptr, 0, false, "That key has no name the settings could keep"},
    {"a key without a name", kUp, nullptr, 37, false,
     "That key has no name the settings could keep"},
    {"the comment character", kUp, ";", 0, false, "That key has no name the settings could keep"},
};

} // namespace

TEST(KeyRebinding, AcceptsFreeKeysAndNamesTheHolderOfATakenOne) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        KeyBindings keys = defaults();
        const int code = c.key ? keyCode(c.key) : c.code;
        const RebindOutcome outcome = rebindKey(keys, c.action, code);
        EXPECT_EQ(outcome.accepted, c.accepted);
        EXPECT_EQ(outcome.message, c.message);
        const KeyBindings before = defaults();
        for (std::size_t i = 0; i < kKeyActions.size(); ++i) {
            const std::int32_t expected =
                (c.accepted && i == c.action) ? code : before.*kKeyActions[i].field;
            EXPECT_EQ(keys.*kKeyActions[i].field, expected) << kKeyActions[i].key;
        }
    }
}

TEST(KeyRebinding, AKeyFreedByUnbindingCanBeTakenByAnotherAction) {
    KeyBindings keys = defaults();
    keys.pause = 0;
    const RebindOutcome outcome = rebindKey(keys, kQuit, keyCode("Esc"));
    EXPECT_TRUE(outcome.accepted);
    EXPECT_EQ(keys.quit, 27);
    // And an action that has no key does not hold code 0 against others.
    EXPECT_EQ(boundKeyText(keys.pause), "(none)");
}
