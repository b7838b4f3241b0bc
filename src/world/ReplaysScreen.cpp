/*
 * Draws the list of recorded games over the menu and lets the player choose, play or delete one by
 * keyboard, mouse or pad. While the list is closed, events go to the menu's entry, which opens it;
 * while it is open, all but quit and activation events stop here. Opening reads the replay folder
 * anew, and the input paths then meet in select, move, play and remove, which share the chosen
 * index, the first shown row and a pending delete question. Playing closes the list and hands the
 * opened recording to playState. Each frame draw has to come before addTo, because it places and
 * fills the labels that addTo puts on the display list.
 */
#include "world/ReplaysScreen.h"

#include "app/JoystickEvents.h"
#include "app/KeyboardEvent.h"
#include "app/MouseEvents.h"
#include "app/SystemSettings.h"
#include "display/Display.h"
#include "display/DisplayList.h"
#include "display/HudObjects.h"
#include "kit/BuildName.h"
#include "kit/Console.h"
#include "kit/RenderDevice.h"
#include "player/KeyActions.h"
#include "player/PadActions.h"
#include "replay/ReplayPlayback.h"
#include "world/PlayState.h"
#include "world/RulesDigest.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <type_traits>

namespace {

// Key codes of the screen's own keys (SDL 1.2 key symbols).
constexpr std::int32_t kBackspace = 8;
constexpr std::int32_t kEnter = 13;
constexpr std::int32_t kEscape = 27;
constexpr std::int32_t kSpace = 32;
constexpr std::int32_t kDelete = 127;
constexpr std::int32_t kKeypadEnter = 271;
constexpr std::int32_t kUp = 273;
constexpr std::int32_t kDown = 274;

constexpr std::int32_t kWheelUp = 4; // mouse buttons as the window system numbers them
constexpr std::int32_t kWheelDown = 5;

// Layout, in overlay units (800 x 600, y down), in the settings screen's style.
constexpr float kOverlayWidth = 800.0f;
constexpr float kOverlayHeight = 600.0f;
constexpr float kPanelLeft = 90.0f, kPanelRight = 710.0f;
constexpr float kPanelTop = 34.0f, kPanelBottom = 574.0f;
constexpr float kTitleY = 46.0f;
constexpr float kFolderY = 78.0f;
constexpr float kHeadingY = 104.0f;
constexpr float kFirstRowY = 128.0f;
// Row i's text starts at 128 + 24 * i, so row 3 is at 200. The band that draw marks and rowAt hits
// begins 4 units higher, for that row from 196 to 220.
constexpr float kRowHeight = 24.0f;
// The columns: date, length, players, raiders, network.
constexpr std::array<float, 5> kColumnX = {120.0f, 340.0f, 430.0f, 520.0f, 610.0f};
// Runs parallel to kColumnX: draw indexes both with the same counter, so a new column needs an
// entry in each.
constexpr const char* kHeadings[] = {"Played", "Length", "Players", "Raiders", "Network"};
constexpr float kTextSize = 12.0f;
constexpr float kTitleSize = 22.0f;
constexpr float kSmallSize = 9.0f;
constexpr float kMessageY = 510.0f;
constexpr float kHelpY = 533.0f;
constexpr float kPadHelpY = 552.0f;

// In front of the whole overlay, as the settings screen is.
constexpr float kShadeDepth = 0.99991f;
// The values rise from back to front: the panel covers the shade, the marker lies on the panel,
// and the text stays readable over the marker.
constexpr float kPanelDepth = 0.99992f;
constexpr float kMarkerDepth = 0.99993f;
constexpr float kTextDepth = 0.99995f;

// Takes two corners instead of a size. With the origin at zero the pose is the top left corner, so
// (100, 124) to (700, 148) becomes a 600 by 24 box at (100, 124).
void placeBox(Sprite& sprite, float x0, float y0, float x1, float y1, float depth) {
    sprite.setOrigin(0.0f, 0.0f);
    sprite.setSize(x1 - x0, y1 - y0);
    sprite.setPose(x0, y0, 0.0f);
    sprite.setDepth(depth);
}

void placeText(TextLabel& label, float x, float y, float size, const std::string& text) {
    label.setFont(hudFont, size);
    label.setPose(x, y, 0.0f);
    label.setDepth(kTextDepth);
    label.setText(text);
}

// The text has to be set before centreOrigin, since the centring depends on its width. Half the
// overlay's width, 400, is then added to the horizontal origin while the pose stays at x = 0. The
// vertical origin is set to 0, so y means the same as in placeText.
void placeCentred(TextLabel& label, float y, float size, const std::string& text) {
    placeText(label, 0.0f, y, size, text);
    label.centreOrigin();
    label.setOrigin(label.origin().x + kOverlayWidth / 2.0f, 0.0f);
}

std::string home() {
    const char* value = std::getenv("HOME");
    // getenv gives null when the variable is unset, and a std::string must not be built from null.
    return value ? value : "";
}

} // namespace

void ReplaysScreen::open() {
    show({});
}

void ReplaysScreen::reopen() {
    // The conditional yields a copy of the path, not a reference into entries_. show needs that:
    // it replaces entries_ first and only then searches the new list for the path.
    show(selected_ < entries_.size() ? entries_[selected_].path : std::string());
}

// Reads the folder again and looks for the chosen path in the new list. A path that is no longer
// there, or none given, puts the choice on the first row. Scrolling starts from the top, so a
// choice further down ends up on the last shown row.
void ReplaysScreen::show(const std::string& chosen) {
    open_ = true;
    entries_ = ReplayList::read(playState.recorder().folder(), rulesDigest());
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const ReplayEntry& entry) { return entry.path == chosen; });
    selected_ = found == entries_.end() ? 0 : static_cast<std::size_t>(found - entries_.begin());
    first_ = 0;
    deleteAsked_ = false;
    message_.clear();
    messageIsError_ = false;
    scrollToChoice();
}

void ReplaysScreen::close() {
    open_ = false;
    deleteAsked_ = false;
}

void ReplaysScreen::select(std::size_t row) {
    // Moving to another row withdraws the delete question, so a confirmation cannot fall on a file
    // it was not asked about. Selecting the same row again keeps the question, which the second
    // right click in handleOpenEvent relies on.
    if (row != selected_) {
        deleteAsked_ = false;
        message_.clear();
    }
    selected_ = row;
    scrollToChoice();
}

void ReplaysScreen::move(int rows) {
    // With no entries, last would be -1 and clamp would get an upper bound below its lower one,
    // which is undefined.
    if (entries_.empty()) {
        return;
    }
    const auto last = static_cast<long>(entries_.size()) - 1;
    // The sum is made in signed numbers because -1 from row 0 would wrap in std::size_t. The
    // choice stops at the ends: with 5 entries, row 4 plus 1 stays 4.
    select(static_cast<std::size_t>(std::clamp(static_cast<long>(selected_) + rows, 0L, last)));
}

// Opens the recording before closing the list, so that on failure the list stays up with the
// reason shown. Returns true only when playState has taken the replay over.
bool ReplaysScreen::play() {
    deleteAsked_ = false;
    if (selected_ >= entries_.size()) {
        return false;
    }
    const ReplayEntry& entry = entries_[selected_];
    ReplayReader reader;
    if (!reader.open(entry.path, rulesDigest())) {
        // Changed or removed since the list was read.
        consoleLine(reader.error());
        const std::string& line = reader.error();
        // The console gets the whole line, the screen only what follows the quoted path. The 3
        // skipped characters are the closing quote, the colon and the space: from "a.rep": too
        // short, the screen shows too short.
        const std::size_t reason = line.find("\": ");
        message_ = "This replay does not play: " +
                   (reason == std::string::npos ? line : line.substr(reason + 3));
        messageIsError_ = true;
        return false;
    }
    // A recording from another build still plays; the difference is only noted on the console. A
    // recording that names no build gives no note.
    if (!reader.build().empty() && reader.build() != buildName()) {
        consoleLine("replay \"" + entry.path + "\": recorded by " + reader.build() +
                    ", played by " + buildName() + "; the game may go another way.");
    }
    // close only resets flags and leaves entries_ alone, so the reference entry is still valid for
    // the path on the next line.
    close();
    playState.watchFromList(std::make_unique<ReplayPlayback>(std::move(reader), entry.path));
    return true;
}

// Works in two calls: the first only asks, the second deletes the file if the question still
// stands. The key, the right click and the pad button all come through here, so a question asked
// by one can be confirmed by another.
void ReplaysScreen::remove() {
    if (selected_ >= entries_.size()) {
        return;
    }
    const ReplayEntry& entry = entries_[selected_];
    if (!deleteAsked_) {
        deleteAsked_ = true;
        // Buttons are numbered from 0 in the code and from 1 on the screen, hence the + 1.
        message_ = "Delete " + entry.date + "?  Press Del again (or pad Button " +
                   std::to_string(kPadDeleteButton + 1) + ")";
        messageIsError_ = true;
        return;
    }
    deleteAsked_ = false;
    std::error_code error;
    // remove also returns false, with no error set, when the file was already gone. The message
    // then carries no reason, and the entry stays in the list.
    if (!std::filesystem::remove(entry.path, error) || error) {
        message_ = "Cannot delete " + entry.name + (error ? ": " + error.message() : "");
        messageIsError_ = true;
        consoleLine("Cannot delete the replay " + entry.path +
                    (error ? ": " + error.message() : ""));
        return;
    }
    // Copied because entry refers into entries_, and the erase below moves or destroys what it
    // refers to.
    const std::string gone = entry.date;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(selected_));
    // The index stays, so the choice falls to the entry that followed. Deleting the last of 5
    // (index 4) gives 3. An empty list gives 0, since size() - 1 would wrap to a huge number.
    selected_ = std::min(selected_, entries_.empty() ? 0 : entries_.size() - 1);
    scrollToChoice();
    message_ = "Deleted " + gone;
    messageIsError_ = false;
}

bool ReplaysScreen::handleEvent(const InputEvent& event, bool available) {
    if (open_) {
        return handleOpenEvent(event);
    }
    // When the entry is not available it does not even see the event, which is left to the caller.
    return available && handleMenuEvent(event);
}

bool ReplaysScreen::handleMenuEvent(const InputEvent& event) {
    const MenuEntry::Outcome outcome = entry_.handleEvent(event);
    if (outcome == MenuEntry::Outcome::Open) {
        open();
    }
    return outcome != MenuEntry::Outcome::Ignored;
}

bool ReplaysScreen::handleOpenEvent(const InputEvent& event) {
    // Quit and activation events are passed on, so closing the window and losing the focus still
    // work with the list open. Everything below returns true and so keeps keys and buttons from
    // acting on what lies behind.
    if (event.isQuit() || event.isActive()) {
        return false;
    }
    if (event.isKeyboard()) {
        const auto& key = static_cast<const KeyboardEvent&>(event);
        if (key.pressed()) {
            handleKey(key.keyCode());
        }
        return true;
    }
    if (event.isMouseButton()) {
        const auto& button = static_cast<const MouseButtonEvent&>(event);
        if (!button.pressed()) {
            return true;
        }
        // Tested before the row under the pointer is looked up, so the wheel moves the choice
        // wherever the pointer is.
        if (button.button() == kWheelUp || button.button() == kWheelDown) {
            move(button.button() == kWheelUp ? -1 : 1);
            return true;
        }
        const OverlayPoint p = overlayPoint(button.x(), button.y());
        const std::size_t row = rowAt({p.x, p.y});
        if (row >= entries_.size()) {
            return true;
        }
        // The first right click chooses the row and asks; a second one on the same row deletes. On
        // another row, select drops the old question and remove asks anew.
        if (button.isRight()) {
            select(row);
            remove();
        } else if (button.isLeft()) {
            // A left click on a row not yet chosen only chooses it; a click on the chosen row
            // plays it, so two clicks on one row start it.
            if (row == selected_) {
                play();
            } else {
                select(row);
            }
        }
        return true;
    }
    if (event.isJoystickButton()) {
        const auto& button = static_cast<const JoystickButtonEvent&>(event);
        if (!button.pressed()) {
            return true;
        }
        if (button.button() == kPadBackButton) {
            close();
        } else if (button.button() == kPadActivateButton) {
            play();
        } else if (button.button() == kPadDeleteButton) {
            remove();
        }
        return true;
    }
    std::optional<int> rows;
    if (padRows_.read(event, rows) && rows) {
        move(*rows);
    }
    return true;
}

void ReplaysScreen::handleKey(std::int32_t code) {
    const KeyBindings& keys = systemSettings.keys;
    // Handled before the question is withdrawn below, otherwise the second press could never
    // confirm.
    if (code == kDelete || code == kBackspace) {
        remove();
        return;
    }
    deleteAsked_ = false; // any other key leaves the file be
    // The player's own up and down bindings work beside the arrows. They are compared before the
    // play and close keys, so a control bound to Space moves the choice instead of playing.
    if (code == kUp || code == keys.up) {
        move(-1);
    } else if (code == kDown || code == keys.down) {
        move(1);
    } else if (code == kEnter || code == kKeypadEnter || code == kSpace) {
        play();
    } else if (code == kEscape || code == kReplaysKey) {
        close();
    }
}

// Moves the window of shown rows only as far as needed to hold the choice. If 10 rows were shown
// from row 0, choosing row 12 would give first_ = 3, showing rows 3 to 12.
void ReplaysScreen::scrollToChoice() {
    if (selected_ < first_) {
        first_ = selected_;
    } else if (selected_ >= first_ + kShownRows) {
        first_ = selected_ + 1 - kShownRows;
    }
}

// Returns the index in entries_ under an overlay point, or entries_.size() for none, which callers
// test before using it.
std::size_t ReplaysScreen::rowAt(Point p) const {
    // Points above the first band have to leave here: converting a negative quotient to
    // std::size_t below would be undefined.
    if (p.x < kPanelLeft || p.x > kPanelRight || p.y < kFirstRowY - 4.0f) {
        return entries_.size();
    }
    // The bands start at y = 124: a point at y = 180 gives 56 / 24, cut to row 2, and first_ is
    // then added for the scrolled list.
    const auto row = static_cast<std::size_t>((p.y - kFirstRowY + 4.0f) / kRowHeight);
    return row < kShownRows && first_ + row < entries_.size() ? first_ + row : entries_.size();
}

void ReplaysScreen::draw(float menuFade, bool available) {
    // The menu's line gets zero opacity while the list is open or the entry is unavailable, and
    // otherwise fades with the menu.
    entry_.draw(open_ || !available ? 0.0f : menuFade);
    if (!open_) {
        return;
    }

    placeBox(shade_, 0.0f, 0.0f, kOverlayWidth, kOverlayHeight, kShadeDepth);
    shade_.setColour(0.0f, 0.0f, 0.02f, 0.998f);
    panel_.place(kPanelLeft, kPanelTop, kPanelRight, kPanelBottom);
    panel_.setDepth(kPanelDepth);
    panel_.setOpacity(1.0f, 1.0f);

    placeCentred(title_, kTitleY, kTitleSize, "REPLAYS");
    title_.setColour(0.24f, 0.9f, 1.0f, 1.0f);
    placeCentred(folder_, kFolderY, kSmallSize,
                 "Kept in " + ReplayList::shortened(playState.recorder().folder(), home()));
    folder_.setColour(0.55f, 0.65f, 0.75f, 1.0f);
    for (std::size_t c = 0; c < headings_.size(); ++c) {
        placeText(headings_[c], kColumnX[c], kHeadingY, kTextSize, kHeadings[c]);
        headings_[c].setColour(0.24f, 0.9f, 1.0f, 1.0f);
    }

    scrollToChoice();
    if (selected_ >= first_ && selected_ < first_ + kShownRows && selected_ < entries_.size()) {
        const float top = kFirstRowY + static_cast<float>(selected_ - first_) * kRowHeight - 4.0f;
        placeBox(marker_, kPanelLeft + 10.0f, top, kPanelRight - 10.0f, top + kRowHeight,
                 kMarkerDepth);
        // The marker turns from blue to red while a delete waits for its confirmation.
        if (deleteAsked_) {
            marker_.setColour(1.0f, 0.45f, 0.35f, 0.35f);
        } else {
            marker_.setColour(0.24f, 0.9f, 1.0f, 0.28f);
        }
    }
    for (std::size_t i = 0; i < kShownRows && first_ + i < entries_.size(); ++i) {
        const ReplayEntry& entry = entries_[first_ + i];
        const float y = kFirstRowY + static_cast<float>(i) * kRowHeight;
        const bool chosen = first_ + i == selected_;
        Row& row = rows_[i];
        placeText(row.cells[0], kColumnX[0], y, kTextSize, entry.date);
        if (entry.playable()) {
            placeText(row.cells[1], kColumnX[1], y, kTextSize, entry.lengthText());
            placeText(row.cells[2], kColumnX[2], y, kTextSize, std::to_string(entry.players));
            placeText(row.cells[3], kColumnX[3], y, kTextSize, entry.raidersText());
            placeText(row.cells[4], kColumnX[4], y, kTextSize, entry.networkText());
        } else {
            // Smaller, and cut, so that the longest reason keeps inside the panel.
            constexpr std::size_t kLongestReason = 48;
            std::string reason = entry.problem;
            if (reason.size() > kLongestReason) {
                // Three characters are given up for the dots, so a cut reason is exactly 48 long.
                reason = reason.substr(0, kLongestReason - 3) + "...";
            }
            placeText(row.cells[1], kColumnX[1], y + 2.0f, kSmallSize, "does not play: " + reason);
            for (std::size_t c = 2; c < row.cells.size(); ++c) {
                // The labels belong to screen rows, not to entries. Without emptying them, the
                // numbers of a playable entry shown here earlier would remain beside the reason.
                row.cells[c].setText("");
            }
        }
        const float shade = chosen ? 1.0f : 0.8f;
        // The chosen row's date comes out white, as 0.72 + 0.28, 0.83 + 0.17 and 0.91 + 0.09 are
        // each 1. The others are dimmed to 0.8 of the base colour, about 0.58, 0.66 and 0.73.
        row.cells[0].setColour(0.72f * shade + (chosen ? 0.28f : 0.0f),
                               0.83f * shade + (chosen ? 0.17f : 0.0f),
                               0.91f * shade + (chosen ? 0.09f : 0.0f), 1.0f);
        for (std::size_t c = 1; c < row.cells.size(); ++c) {
            if (entry.playable()) {
                row.cells[c].setColour(1.0f, 0.85f, 0.29f, 1.0f);
            } else {
                row.cells[c].setColour(0.55f, 0.6f, 0.68f, 1.0f);
            }
        }
    }
    // Placed whether or not there are entries; shownLabels decides if it is seen, and does the
    // same for the message.
    placeCentred(empty_, kFirstRowY + kRowHeight, kTextSize,
                 "No replays yet: every game played is recorded here");
    empty_.setColour(0.55f, 0.6f, 0.68f, 1.0f);

    placeCentred(messageLabel_, kMessageY, kTextSize, message_);
    if (messageIsError_) {
        messageLabel_.setColour(1.0f, 0.45f, 0.35f, 1.0f);
    } else {
        messageLabel_.setColour(0.62f, 0.94f, 1.0f, 1.0f);
    }
    placeCentred(help_, kHelpY, kSmallSize,
                 "Up/Down choose   Enter play (hold Tab: fast)   Del delete   Esc back");
    help_.setColour(0.55f, 0.65f, 0.75f, 1.0f);
    placeCentred(padHelp_, kPadHelpY, kSmallSize,
                 "Pad: hat or stick choose   Button " + std::to_string(kPadActivateButton + 1) +
                     " play   Button " + std::to_string(kPadDeleteButton + 1) +
                     " delete   Button " + std::to_string(kPadBackButton + 1) + " back");
    padHelp_.setColour(0.55f, 0.65f, 0.75f, 1.0f);
}

// The one list of visible labels, as a template so that the const labels() and the changing addTo
// cannot disagree. Its return type is deduced, so the definition has to stand before both of them.
template <class Self> auto ReplaysScreen::shownLabels(Self& self) {
    using Label = std::conditional_t<std::is_const_v<Self>, const TextLabel, TextLabel>;
    std::vector<Label*> shown;
    if (!self.open_) {
        return shown; // the menu's line is the entry's
    }
    shown.push_back(&self.title_);
    shown.push_back(&self.folder_);
    for (Label& heading : self.headings_) {
        shown.push_back(&heading);
    }
    // The same bounds as in draw's loop: rows past the end of the entries may still hold text from
    // a longer list and must be left out.
    for (std::size_t i = 0; i < kShownRows && self.first_ + i < self.entries_.size(); ++i) {
        for (Label& cell : self.rows_[i].cells) {
            shown.push_back(&cell);
        }
    }
    if (self.entries_.empty()) {
        shown.push_back(&self.empty_);
    }
    if (!self.message_.empty()) {
        shown.push_back(&self.messageLabel_);
    }
    shown.push_back(&self.help_);
    shown.push_back(&self.padHelp_);
    return shown;
}

std::vector<const TextLabel*> ReplaysScreen::labels() const {
    std::vector<const TextLabel*> shown = shownLabels(*this);
    // With the list closed, shownLabels gives nothing, and the menu entry's line is the only one
    // that can be on the screen.
    if (const TextLabel* line = entry_.shownLabel(); line && !open_) {
        shown.push_back(line);
    }
    return shown;
}

void ReplaysScreen::addTo(DisplayList& overlay) {
    if (!open_) {
        entry_.addTo(overlay);
        return;
    }
    shade_.addTo(overlay);
    panel_.addTo(overlay);
    // An empty list has no choice, and draw did not place the marker for it.
    if (selected_ < entries_.size()) {
        marker_.addTo(overlay);
    }
    for (TextLabel* label : shownLabels(*this)) {
        label->addTo(overlay);
    }
}
