#pragma once
// The replays screen, a page over the menu as the settings screen is: the
// replays the recorder keeps, newest first, each with its date, length,
// players, raiders destroyed and whether it was a network game, and the
// folder they are in. Choosing one plays it as `--replay` does (Tab
// fast-forwards); its end, or Esc, comes back here.
//
// The menu's line "Replays  [F3]" (under the settings' line), F3, or the
// pad's Button 5 opens it while the menu shows and no network game runs; a
// key or button an action has keeps it. Keyboard: Up and Down (or the
// movement keys) choose, Enter or Space plays, Del or Bksp asks to delete the
// chosen file and a second press deletes it (any other key leaves it), Esc or
// F3 goes back. Mouse: a click chooses a row and a click on the chosen row
// plays it, the right button deletes as Del does, the wheel chooses. Pad: the
// hat or the first stick chooses, Button 1 plays, Button 3 deletes, Button 2
// goes back. A file that does not play shows why in its row.
//
// While it is open the screen takes every event but the window's close
// request, so nothing reaches the ships or the play state's keys.

#include "display/PanelBox.h"
#include "display/Sprite.h"
#include "display/TextLabel.h"
#include "player/KeyActions.h"
#include "player/MenuEntry.h"
#include "player/PadActions.h"
#include "player/PadRows.h"
#include "replay/ReplayList.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class DisplayList;
class InputEvent;

class ReplaysScreen {
public:
    static constexpr std::size_t kShownRows = 12;

    // True when the event was the screen's (opening it, or anything while
    // open); `available`: the menu shows and a replay may be watched now.
    bool handleEvent(const InputEvent& event, bool available);
    // Once a frame; the menu's line shows with `menuFade` when `available`.
    void draw(float menuFade, bool available);
    void addTo(DisplayList& overlay);

    bool isOpen() const { return open_; }
    // Opens the screen on the replays in the recorder's folder, read anew,
    // the newest chosen: a row number kept from an earlier visit would name
    // another file once a game has been saved since.
    void open();
    // Opens it again when watching one ends: the replay watched stays chosen.
    void reopen();
    void close();

    // What the keys, the mouse and the pad do.
    void move(int rows);
    // Plays the chosen replay; false (and a message why) when it cannot be.
    bool play();
    // The first call asks, the second deletes the chosen file.
    void remove();

    const std::vector<ReplayEntry>& entries() const { return entries_; }
    std::size_t selected() const { return selected_; }
    bool deleteAsked() const { return deleteAsked_; }
    const std::string& message() const { return message_; }
    // The texts the screen adds to the overlay now.
    std::vector<const TextLabel*> labels() const;
    const PanelBox& panel() const { return panel_; }

private:
    struct Point {
        float x, y;
    };
    struct Row {
        std::array<TextLabel, 5> cells;
    };

    // The labels shown now, for drawing and (const) for tests.
    template <class Self> static auto shownLabels(Self& self);
    // Opens on the list read anew, `chosen` (a path) chosen where it is
    // listed, else the newest.
    void show(const std::string& chosen);
    bool handleMenuEvent(const InputEvent& event);
    bool handleOpenEvent(const InputEvent& event);
    void handleKey(std::int32_t code);
    void select(std::size_t row);
    std::size_t rowAt(Point p) const;
    void scrollToChoice();

    bool open_ = false;
    std::vector<ReplayEntry> entries_;
    std::size_t selected_ = 0;
    std::size_t first_ = 0; // the first row shown
    bool deleteAsked_ = false;
    std::string message_;
    bool messageIsError_ = false;
    PadRows padRows_;

    Sprite shade_;
    PanelBox panel_;
    Sprite marker_;
    // Under the settings' line.
    MenuEntry entry_{{46.0f, "Replays  [F3]", kReplaysKey, kPadReplaysButton, true}};
    TextLabel title_;
    TextLabel folder_;
    std::array<TextLabel, 5> headings_;
    std::array<Row, kShownRows> rows_;
    TextLabel empty_;
    TextLabel messageLabel_;
    TextLabel help_;
    TextLabel padHelp_;
};

extern ReplaysScreen replaysScreen;
