#pragma once
// The settings screen, a page over the menu: the rows of SettingsPage drawn
// on the overlay, worked by keyboard, mouse or joystick, and the line on the
// menu that opens it ("Settings  Tab", top right; Tab, a click on the line,
// or the joystick's first button while the menu shows).
//
// Keyboard: Up and Down (or the movement keys) choose a row, Left and Right
// change its value, Enter or Space switches it or waits for a new key, Del or
// Bksp leaves a key row without a key, Esc or Tab goes back to the menu.
// While a key row waits, the next key pressed is the new key, whatever it is
// (Esc too); a click or a joystick button keeps the old one. Mouse: a click
// chooses a row and switches it or (left or right of a value's middle) steps
// it down or up, the wheel steps, the right button unbinds a key. Pointing
// alone chooses nothing: a new window under a resting pointer would move
// the keyboard's choice. Joystick: the hat or the first stick chooses and
// steps, the first button (Button 1) switches or waits for the pad's new
// axis or button, the second goes back; a key keeps a pad row's old one.
// The rows scroll: kShownRows of them show, the chosen one always among them.
//
// While it is open the screen takes every event but the window's close
// request, so nothing reaches the ships or the play state's keys. A change
// of the window options makes the window anew before the next frame
// (restartWindow), with every texture and font loaded again.

#include "display/PanelBox.h"
#include "display/Sprite.h"
#include "display/TextLabel.h"
#include "player/KeyActions.h"
#include "player/MenuEntry.h"
#include "player/PadActions.h"
#include "player/SettingsPage.h"

#include <array>
#include <cstdint>
#include <vector>

class DisplayList;
class InputEvent;

class SettingsScreen {
public:
    // True when the event was the screen's (opening it, or anything while open).
    bool handleEvent(const InputEvent& event, bool menuShown);
    // Once a frame: lays the screen out for the menu's opacity, and makes the
    // window anew when a change asks for it.
    void draw(float menuFade);
    void addTo(DisplayList& overlay);

    static constexpr std::size_t kShownRows = 18;

    bool isOpen() const { return open_; }
    void open();
    void close();
    SettingsPage& page() { return page_; }
    // The texts the screen adds to the overlay now, and the panel they lie in
    // while it is open.
    std::vector<const TextLabel*> labels() const;
    const PanelBox& panel() const { return panel_; }

private:
    struct Point {
        float x, y;
    };

    bool handleOpenEvent(const InputEvent& event);
    bool handleMenuEvent(const InputEvent& event);
    void handleKey(std::int32_t code);
    void handleJoystickDirection(int dx, int dy);
    // The row under an overlay point, or kRowCount.
    std::size_t rowAt(Point p) const;
    float rowTop(std::size_t row) const;
    // Scrolls so that the chosen row shows.
    void scrollToChoice();

    SettingsPage page_;
    bool open_ = false;
    std::size_t first_ = 0;       // the first row shown
    int stickX_ = 0, stickY_ = 0; // the first stick's last direction, -1, 0, 1

    Sprite shade_;   // hides the menu
    PanelBox panel_; // behind the rows
    Sprite marker_;  // behind the chosen row
    TextLabel title_;
    TextLabel message_;
    TextLabel help_;
    TextLabel padHelp_;
    MenuEntry entry_{{12.0f, "Settings  [Tab]", kSettingsKey, kPadActivateButton, false}};
    std::array<TextLabel, SettingsPage::kRowCount> labels_;
    std::array<TextLabel, SettingsPage::kRowCount> values_;
};

extern SettingsScreen settingsScreen;
