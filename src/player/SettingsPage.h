#pragma once
// What the settings screen shows and changes, without the drawing: a list of
// rows (volumes, window options, camera shake, the ten keys, reset, back),
// the selected row, and the one-line message under them.
//
// Every change takes effect at once in systemSettings and the sound system,
// is recorded in playerSettings and written to the player's file, so that
// quitting at any moment keeps it. A change of the window options (full
// screen, vsync, samples) is only flagged: the window is made anew by the
// caller between frames (takeVideoChange).
//
// A key row is rebound by `beginCapture` and then the next key pressed
// (`capture`), by the rules of rebindKey; `unbind` leaves its action without
// a key. "Reset to defaults" forgets every change of the player's file.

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
        kReset,
        kBack,
        kRowCount
    };

    static bool isKeyRow(std::size_t row) { return row >= kFirstKey && row <= kLastKey; }
    // Rows whose value steps left and right (the others are switched or chosen).
    static bool isStepped(std::size_t row) { return row <= kShake; }

    std::size_t selected() const { return selected_; }
    void select(std::size_t row);
    void move(int rows); // wraps around

    // Left (-1) or right (+1) on the selected row: volumes by a tenth, shake
    // by 0.1 from 0 to 2, samples through 0, 2, 4, 8, switches flip.
    void step(int direction);
    // Enter, a click or the joystick's button: switches flip, samples and
    // stepped values go one up (round), key rows wait for a key, reset resets.
    // Returns true when the row is "Back".
    bool activate();

    bool capturing() const { return capturing_; }
    void beginCapture();
    void cancelCapture();
    // The key pressed while capturing: bound, or refused with a message.
    void capture(std::int32_t code);
    // Leaves the selected key row's action without a key.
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
    void setMessage(std::string text, bool error);
    void save();

    std::size_t selected_ = 0;
    bool capturing_ = false;
    bool videoChanged_ = false;
    std::string message_;
    bool messageIsError_ = false;
};
