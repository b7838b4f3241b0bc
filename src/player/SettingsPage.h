#pragma once
// What the settings screen shows and changes, without the drawing: a list of
// rows (volumes, window options, camera shake, the ten keys, the pad's axes
// and buttons and its dead zone, reset, back), the selected row, and the
// one-line message under them.
//
// Every change takes effect at once in systemSettings and the sound system,
// is recorded in playerSettings and written to the player's file, so that
// quitting at any moment keeps it. A change of the window options (full
// screen, vsync, samples) is only flagged: the window is made anew by the
// caller between frames (takeVideoChange).
//
// A key row is rebound by `beginCapture` and then the next key pressed
// (`capture`), by the rules of rebindKey; `unbind` leaves its action without
// a key. A pad row steps through the pad's axes or buttons, passing over
// those another pad action has (and, for the menu's actions, the button
// that opens the settings from the menu), or takes the next one pressed
// (`capturePad`). "Reset to defaults" forgets every change of the player's
// file.

#include <cstddef>
#include <cstdint>
#include <string>

class SettingsPage {
public:
    enum Row : std::size_t {
        kMusic,
        kEffects,
        kFullscreen,
        kVsync,
        kSamples,
        kShake,
        kFirstKey,
        kLastKey = kFirstKey + 9,
        kFirstPad,
        kLastPad = kFirstPad + 9,
        kDeadZone,
        kReset,
        kBack,
        kRowCount
    };

    static bool isKeyRow(std::size_t row) { return row >= kFirstKey && row <= kLastKey; }
    static bool isPadRow(std::size_t row) { return row >= kFirstPad && row <= kLastPad; }
    // Rows whose value steps left and right (the others are switched or chosen).
    static bool isStepped(std::size_t row) {
        return row <= kShake || isPadRow(row) || row == kDeadZone;
    }

    std::size_t selected() const { return selected_; }
    void select(std::size_t row);
    void move(int rows); // wraps around

    // Left (-1) or right (+1) on the selected row: volumes by a tenth, shake
    // by 0.1 from 0 to 2, samples through 0, 2, 4, 8, switches flip.
    void step(int direction);
    // Enter, a click or the joystick's button: switches flip, samples and
    // stepped values go one up (round), key rows wait for a key, pad rows
    // for a pad's axis or button, reset resets.
    // Returns true when the row is "Back".
    bool activate();

    bool capturing() const { return capturing_; }
    void beginCapture();
    void cancelCapture();
    // The key pressed while capturing: bound, or refused with a message.
    void capture(std::int32_t code);
    bool capturingPad() const { return capturing_ && isPadRow(selected_); }
    // The pad's axis (or button) moved while a pad row of an axis (of a
    // button) waits: taken, or refused with a message when another pad
    // action has it. Input of the other kind is ignored.
    void capturePad(bool axis, std::int32_t index);
    // Leaves the selected key or pad row's action without a key or button.
    void unbind();
    void resetToDefaults();

    std::string label(std::size_t row) const;
    std::string value(std::size_t row) const;
    const std::string& message() const { return message_; }
    bool messageIsError() const { return messageIsError_; }

    // True once after a change that needs a new window.
    bool takeVideoChange();

private:
    static int along(int index, int last, int direction, bool wrap);
    void change(int direction, bool wrap);
    void stepPad(int direction, bool wrap);
    void setPad(std::size_t action, std::int32_t index);
    void setMessage(std::string text, bool error);
    void save();

    std::size_t selected_ = 0;
    bool capturing_ = false;
    bool videoChanged_ = false;
    std::string message_;
    bool messageIsError_ = false;
};
