/*
 * Runs a list of setting rows: selected_ is the row the player is on, and capturing_ says that the
 * page waits for a key or pad input for that row. Steps go through change or stepPad, captured
 * inputs through capture or capturePad, to the same end: the value in systemSettings changes, the
 * choice is put into playerSettings or dropped from it, and save writes it out. Video rows also
 * raise videoChanged_ for takeVideoChange. While capturing_ is set, select, move, change and
 * activate do nothing, so selected_ still names the row being captured.
 */
#include "player/SettingsPage.h"

#include "app/KeyNames.h"
#include "app/SystemSettings.h"
#include "audio/SoundSystem.h"
#include "config/IniDocument.h"
#include "kit/Console.h"
#include "player/KeyActions.h"
#include "player/KeyRebinding.h"
#include "player/PadActions.h"
#include "player/PlayerSettings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kVolumeSteps = 10; // a volume moves by a tenth
constexpr float kShakeStep = 0.1f;
constexpr float kShakeMax = 2.0f;
// Must stay in ascending order: the search in change takes the last entry that is not above the
// current value, and the first entry when there is none.
constexpr std::array<int, 4> kSampleChoices = {0, 2, 4, 8};
constexpr float kDeadZoneStep = 0.05f;

// Heard when the effects volume changes, at the volume the game plays it.
constexpr const char* kSampleEffectSection = "Normal Shot";

// Rounds to the nearest tenth, so 0.68 counts as 7, and clamps first, so a number outside the
// range still gives 0 to 10.
int tenths(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * kVolumeSteps));
}

std::string number(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string onOff(int value) {
    return value != 0 ? "On" : "Off";
}

KeyBindings shippedKeys() {
    KeyBindings keys;
    for (const KeyAction& action : kKeyActions) {
        keys.*action.field = keyCode(playerSettings.shipped("keys", action.key));
    }
    return keys;
}

// Three cases: no entry in the game's file means full volume, 1.0; text that toFloat makes NaN of
// means 0.0; a number is held to 0..1, so 1.5 gives 1.0.
float shippedVolume(const char* key) {
    const std::string text = playerSettings.shipped("sound", key);
    if (text.empty()) {
        return 1.0f;
    }
    const float volume = IniDocument::toFloat(text);
    return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

// Records a number the player chose: one that reads as the game's own value
// ("1" for "1.0", or full volume where the game's file names none) is no
// change, so the player's file keeps only what really differs.
void recordNumber(const char* section, const char* key, const std::string& text, float gameValue) {
    // The text is parsed back before comparing, so the chosen value has the rounding of its
    // printed form and can match the shipped one exactly. A NaN gameValue equals nothing, so the
    // choice is then stored.
    if (IniDocument::toFloat(text) == gameValue) {
        playerSettings.forget(section, key);
    } else {
        playerSettings.set(section, key, text);
    }
}

float shippedNumber(const char* section, const char* key) {
    return IniDocument::toFloat(playerSettings.shipped(section, key));
}

// Whether the pad action may have this axis or button: no other pad action
// of its kind has it, and a menu action keeps off the button that opens the
// settings from the menu (which would take it there first).
bool padFree(std::size_t action, std::int32_t index) {
    // Having no input (-1) is open to several actions at once.
    if (index < 0) {
        return true;
    }
    const PadAction& wanted = kPadActions[action];
    if (!wanted.axis && wanted.menu && index == kPadActivateButton) {
        return false;
    }
    for (std::size_t other = 0; other < kPadActions.size(); ++other) {
        // Axes and buttons are numbered apart, so axis 2 and button 2 do not clash.
        if (other != action && kPadActions[other].axis == wanted.axis &&
            systemSettings.joystick.*kPadActions[other].field == index) {
            return false;
        }
    }
    return true;
}

// The pad action that has this axis or button, other than `action`.
const PadAction* padHolder(std::size_t action, std::int32_t index) {
    for (std::size_t other = 0; other < kPadActions.size(); ++other) {
        if (other != action && kPadActions[other].axis == kPadActions[action].axis &&
            systemSettings.joystick.*kPadActions[other].field == index) {
            return &kPadActions[other];
        }
    }
    return nullptr;
}

void playSampleEffect() {
    soundSystem.playSound(gameSettings.getString(kSampleEffectSection, "sound"),
                          gameSettings.getFloat(kSampleEffectSection, "volume"));
}

} // namespace

void SettingsPage::select(std::size_t row) {
    // An out-of-range row is ignored. So is a change during a capture, since capture and
    // capturePad work out the action from selected_.
    if (row < kRowCount && !capturing_) {
        selected_ = row;
    }
}

void SettingsPage::move(int rows) {
    if (capturing_) {
        return;
    }
    const int count = static_cast<int>(kRowCount);
    // Wraps both ways. From row 0 with rows = -1, the inner % gives -1, and adding count gives
    // count - 1, the last row; the outer % brings sums of count or more back into range.
    selected_ =
        static_cast<std::size_t>(((static_cast<int>(selected_) + rows) % count + count) % count);
}

void SettingsPage::step(int direction) {
    change(direction, false);
}

// One step along a row's choices, 0 to last: held at the ends, or (wrap)
// going round from the top to the bottom.
int SettingsPage::along(int index, int last, int direction, bool wrap) {
    // With last = 10, a step up from 10 gives 0 when wrapping and stays at 10 otherwise. A step
    // down from 0 stays at 0 in both cases.
    const int next = index + direction;
    if (wrap && next > last) {
        return 0;
    }
    return std::clamp(next, 0, last);
}

// Cases that end in break share the tail below, which clears the message and saves; those that
// return skip it.
void SettingsPage::change(int direction, bool wrap) {
    if (capturing_ || direction == 0) {
        return;
    }
    direction = direction > 0 ? 1 : -1;
    SystemSettings& s = systemSettings;
    switch (selected_) {
    case kMusic:
    case kEffects: {
        const bool music = selected_ == kMusic;
        float& volume = music ? s.music_volume : s.effects_volume;
        // Counts in whole tenths, so repeated steps gather no float error: 0.7 is 7, one up is 8,
        // stored as 0.8.
        const int next = along(tenths(volume), kVolumeSteps, direction, wrap);
        volume = static_cast<float>(next) / kVolumeSteps;
        const char* key = music ? "music" : "effects";
        recordNumber("sound", key, number("%.1f", volume), shippedVolume(key));
        if (music) {
            soundSystem.setMusicVolume(volume);
        } else {
            soundSystem.setEffectsVolume(volume);
            playSampleEffect();
        }
        break;
    }
    case kFullscreen:
    case kVsync: {
        std::int32_t& flag = selected_ == kFullscreen ? s.fullscreen : s.vsync;
        flag = flag != 0 ? 0 : 1;
        const char* key = selected_ == kFullscreen ? "fullscreen" : "vsync";
        recordNumber("video", key, std::to_string(flag), shippedNumber("video", key));
        videoChanged_ = true;
        break;
    }
    case kSamples: {
        // The nearest choice at or below the current value, then one along.
        int at = 0;
        const int last = static_cast<int>(kSampleChoices.size()) - 1;
        for (int i = 0; i <= last; ++i) {
            if (kSampleChoices[static_cast<std::size_t>(i)] <= s.samples) {
                at = i;
            }
        }
        // A current value between two choices works too: 6 starts from 4, so a step up gives 8 and
        // a step down 2.
        const int chosen =
            kSampleChoices[static_cast<std::size_t>(along(at, last, direction, wrap))];
        // Held at an end: leaving here keeps videoChanged_ and the player's file untouched.
        if (chosen == s.samples) {
            return;
        }
        s.samples = chosen;
        recordNumber("video", "samples", std::to_string(s.samples),
                     shippedNumber("video", "samples"));
        videoChanged_ = true;
        break;
    }
    case kShake: {
        const int last = static_cast<int>(std::lround(kShakeMax / kShakeStep));
        const int now =
            static_cast<int>(std::lround(std::clamp(s.shake_scale, 0.0f, kShakeMax) / kShakeStep));
        s.shake_scale = static_cast<float>(along(now, last, direction, wrap)) * kShakeStep;
        recordNumber("system", "shake_scale", number("%.1f", s.shake_scale),
                     shippedNumber("system", "shake_scale"));
        break;
    }
    case kDeadZone: {
        const int last = static_cast<int>(std::lround(kLargestDeadZone / kDeadZoneStep));
        float& deadZone = s.joystick.deadZone;
        // A value off the grid is rounded onto it first: 0.12 / 0.05 is 2.4, so it counts as 2,
        // and one step up gives 0.15.
        const int now = static_cast<int>(
            std::lround(std::clamp(deadZone, 0.0f, kLargestDeadZone) / kDeadZoneStep));
        deadZone = static_cast<float>(along(now, last, direction, wrap)) * kDeadZoneStep;
        recordNumber("joystick", kDeadZoneKey, number("%.2f", deadZone),
                     readJoystickLayout(playerSettings, true).deadZone);
        break;
    }
    default:
        // stepPad saves and clears the message itself, and only when the binding changed, so the
        // tail below is skipped.
        if (isPadRow(selected_)) {
            stepPad(direction, wrap);
        }
        return; // keys, reset and back do not step
    }
    setMessage("", false);
    save();
}

// Along the pad's axes or buttons, none (-1) first, passing over those the
// action may not have.
void SettingsPage::stepPad(int direction, bool wrap) {
    const std::size_t action = selected_ - kFirstPad;
    const PadAction& pad = kPadActions[action];
    const int last = pad.axis ? kPadAxes - 1 : kPadButtons - 1;
    const std::int32_t now = systemSettings.joystick.*pad.field;
    int next = now;
    // At most once round every choice: some other one is free, or none is.
    for (int tries = 0; tries <= last + 1; ++tries) {
        const int candidate = next + direction;
        if (candidate > last) {
            if (!wrap) {
                return;
            }
            // Wrapping lands on none, which padFree accepts, so the search ends here at the
            // latest. With last = 3 and now = 3, a step up gives -1.
            next = -1;
        } else if (candidate < -1) {
            return;
        } else {
            next = candidate;
        }
        if (padFree(action, next)) {
            break;
        }
    }
    if (next == now || !padFree(action, next)) {
        return;
    }
    setPad(action, next);
    setMessage("", false);
}

void SettingsPage::setPad(std::size_t action, std::int32_t index) {
    const PadAction& pad = kPadActions[action];
    systemSettings.joystick.*pad.field = index;
    if (readJoystickLayout(playerSettings, true).*pad.field == index) {
        playerSettings.forget("joystick", pad.key);
    } else {
        // The file counts from one, with 0 for none: index 4 is written as "5", and -1 as "0".
        playerSettings.set("joystick", pad.key, std::to_string(index + 1));
    }
    save();
}

void SettingsPage::capturePad(bool axis, std::int32_t index) {
    if (!capturingPad()) {
        return;
    }
    const std::size_t action = selected_ - kFirstPad;
    const PadAction& pad = kPadActions[action];
    // An input of the other kind is passed over and the capture goes on, so a stick nudged while a
    // button is awaited does not end it.
    if (pad.axis != axis) {
        return;
    }
    capturing_ = false;
    if (padFree(action, index)) {
        setPad(action, index);
        setMessage(std::string(pad.label) + " is " + padInputName(pad, index) + " now", false);
    } else if (const PadAction* holder = padHolder(action, index)) {
        setMessage(padInputName(pad, index) + " is already " + holder->label, true);
    } else {
        setMessage(padInputName(pad, index) + " opens the settings from the menu", true);
    }
}

// Returns true just for the Back row, as the sign to leave the page. During a capture it does
// nothing, so the input being waited for cannot also set off a row.
bool SettingsPage::activate() {
    if (capturing_) {
        return false;
    }
    if (isKeyRow(selected_) || isPadRow(selected_)) {
        beginCapture();
    } else if (selected_ == kReset) {
        resetToDefaults();
    } else if (selected_ == kBack) {
        return true;
    } else {
        // One button has to reach all the choices, so this steps up with wrapping: a volume at
        // 100% goes on to 0%.
        change(1, true);
    }
    return false;
}

void SettingsPage::beginCapture() {
    if (isPadRow(selected_)) {
        const PadAction& pad = kPadActions[selected_ - kFirstPad];
        capturing_ = true;
        setMessage(
            std::string(pad.axis ? "Move the pad's axis for " : "Press the pad's button for ") +
                pad.label + "  (a key keeps " + value(selected_) + ")",
            false);
        return;
    }
    if (!isKeyRow(selected_)) {
        return;
    }
    capturing_ = true;
    setMessage(std::string("Press the new key for ") + kKeyActions[selected_ - kFirstKey].label +
                   "  (click to keep " + value(selected_) + ")",
               false);
}

void SettingsPage::cancelCapture() {
    // The check keeps a message left by an earlier action from being wiped when no capture is
    // running.
    if (capturing_) {
        capturing_ = false;
        setMessage("", false);
    }
}

void SettingsPage::capture(std::int32_t code) {
    // Pad rows wait for capturePad, so a key leaves their capture running. Past this test
    // selected_ is a key row, since beginCapture starts captures on those two kinds only.
    if (!capturing_ || isPadRow(selected_)) {
        return;
    }
    capturing_ = false;
    const std::size_t action = selected_ - kFirstKey;
    const RebindOutcome outcome = rebindKey(systemSettings.keys, action, code);
    setMessage(outcome.message, !outcome.accepted);
    if (outcome.accepted) {
        playerSettings.set("keys", kKeyActions[action].key, keyName(code));
        save();
    }
}

void SettingsPage::unbind() {
    if (!capturing_ && isPadRow(selected_)) {
        const PadAction& pad = kPadActions[selected_ - kFirstPad];
        setPad(selected_ - kFirstPad, -1);
        setMessage(std::string(pad.label) + " has no " + (pad.axis ? "axis" : "button") + " now",
                   false);
        return;
    }
    if (capturing_ || !isKeyRow(selected_)) {
        return;
    }
    const KeyAction& action = kKeyActions[selected_ - kFirstKey];
    // Code 0 stands for no key. The entry below is set, not forgotten, since forgetting it would
    // give the action its shipped key again.
    systemSettings.keys.*action.field = 0;
    playerSettings.set("keys", action.key, "");
    setMessage(std::string(action.label) + " has no key now", false);
    save();
}

void SettingsPage::resetToDefaults() {
    capturing_ = false;
    SystemSettings& s = systemSettings;
    // Read before forgetAll: afterwards the same calls give the game's own values, and the two
    // sets are compared below to see whether the video settings differ.
    const int samples = playerSettings.getInt("video", "samples");
    const int fullscreen = playerSettings.getInt("video", "fullscreen");
    const int vsync = playerSettings.getInt("video", "vsync");
    playerSettings.forgetAll();

    s.keys = shippedKeys();
    // Has to come after forgetAll; before it, this read and the getBoundedFloat and getInt calls
    // below would still find the player's choices.
    s.joystick = readJoystickLayout(playerSettings);
    s.shake_scale =
        playerSettings.getBoundedFloat("system", "shake_scale", kLargestSimulationSetting);
    s.music_volume = shippedVolume("music");
    s.effects_volume = shippedVolume("effects");
    soundSystem.setMusicVolume(s.music_volume);
    soundSystem.setEffectsVolume(s.effects_volume);
    s.samples = playerSettings.getInt("video", "samples");
    s.fullscreen = playerSettings.getInt("video", "fullscreen");
    s.vsync = playerSettings.getInt("video", "vsync");
    if (s.samples != samples || s.fullscreen != fullscreen || s.vsync != vsync) {
        videoChanged_ = true;
    }
    setMessage("Every setting is the game's own again", false);
    save();
}

std::string SettingsPage::label(std::size_t row) const {
    switch (row) {
    case kMusic:
        return "Music volume";
    case kEffects:
        return "Effects volume";
    case kFullscreen:
        return "Full screen";
    case kVsync:
        return "Vertical sync";
    case kSamples:
        return "Antialiasing";
    case kShake:
        return "Camera shake";
    case kDeadZone:
        return kDeadZoneLabel;
    case kReset:
        return "Reset to defaults";
    case kBack:
        return "Back to the menu";
    default:
        // Pad and key rows lie in blocks from kFirstPad and kFirstKey, so the offset into a block
        // is the index into its action table.
        if (isPadRow(row)) {
            return kPadActions[row - kFirstPad].label;
        }
        return isKeyRow(row) ? kKeyActions[row - kFirstKey].label : "";
    }
}

std::string SettingsPage::value(std::size_t row) const {
    const SystemSettings& s = systemSettings;
    switch (row) {
    case kMusic:
        return std::to_string(tenths(s.music_volume) * 10) + "%";
    case kEffects:
        return std::to_string(tenths(s.effects_volume) * 10) + "%";
    case kFullscreen:
        return onOff(s.fullscreen);
    case kVsync:
        return onOff(s.vsync);
    case kSamples:
        return s.samples > 1 ? std::to_string(s.samples) + " samples" : "Off";
    case kShake:
        return number("%.1f", static_cast<double>(s.shake_scale));
    case kDeadZone:
        return number("%.2f", static_cast<double>(s.joystick.deadZone));
    default:
        if (isPadRow(row)) {
            if (capturing_ && row == selected_) {
                return "...";
            }
            const PadAction& pad = kPadActions[row - kFirstPad];
            return padInputName(pad, s.joystick.*pad.field);
        }
        if (isKeyRow(row)) {
            if (capturing_ && row == selected_) {
                return "...";
            }
            return boundKeyText(s.keys.*kKeyActions[row - kFirstKey].field);
        }
        return "";
    }
}

bool SettingsPage::takeVideoChange() {
    // Reading clears the flag, so several changes since the last call are reported once, together.
    const bool changed = videoChanged_;
    videoChanged_ = false;
    return changed;
}

void SettingsPage::setMessage(std::string text, bool error) {
    message_ = std::move(text);
    messageIsError_ = error;
}

void SettingsPage::save() {
    // A failed save is reported on the console and goes no further: the values already changed in
    // systemSettings stay as they are.
    std::string error;
    if (!playerSettings.save(&error)) {
        consoleLine("Cannot save settings: " + playerSettings.userFile() + " (" + error + ")");
    }
}
