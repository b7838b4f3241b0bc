// The "Play together" screen's pages as drawn, and the clicks on them.

#include "display/DisplayList.h"
#include "display/HudObjects.h"
#include "display/WordLines.h"
#include "net/InvitationCode.h"
#include "netgame/NetworkGame.h"
#include "netgame/PlayTogetherScreen.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>

namespace {

// Layout, in overlay units (800 x 600, y down), in the other screens' style.
constexpr float kOverlayWidth = 800.0f;
constexpr float kOverlayHeight = 600.0f;
constexpr float kPanelLeft = 90.0f, kPanelRight = 710.0f;
constexpr float kPanelTop = 34.0f, kPanelBottom = 574.0f;
constexpr float kTitleY = 46.0f;
constexpr float kTitleSize = 22.0f;
constexpr float kTextSize = 12.0f;
constexpr float kSmallSize = 9.0f;
constexpr float kHelpY = 533.0f;
constexpr float kPadHelpY = 552.0f;

// The first page: two choices, each a line and a line that says what it does.
constexpr float kChoiceY[] = {170.0f, 270.0f};
// Each choice owns a band that starts 12 above its title, 158 to 234 and 258 to 334, so 24 units
// between the two belong to neither. The marker and click() both work from these numbers and have
// to change together.
constexpr float kChoiceHeight = 76.0f;
constexpr float kChoiceSize = 22.0f;
constexpr float kChoiceDetailDrop = 40.0f; // the title is 35 high

// The Host page, read across a room: the addresses, the port and the code.
constexpr float kBigSize = 30.0f;
constexpr float kCodeSize = 48.0f;
// Texts are 1.65 times their size high with the outline: 20 at 12, 47 at
// 30, 74 at 48.
constexpr float kAddressHeadingY = 86.0f;
constexpr float kFirstAddressY = 112.0f;
// A line at size 30 is 47 high, so this pitch leaves 1 between lines. Three lines from 112 end at
// 255, just above the port's heading at 262; a fourth would run into it.
constexpr float kAddressPitch = 48.0f;
constexpr float kPortHeadingY = 262.0f;
constexpr float kPortY = 284.0f;
constexpr float kCodeHeadingY = 338.0f;
constexpr float kCodeY = 360.0f;
constexpr float kWaitingY = 446.0f;

// The Join page: the games found, then the two fields, then what happened.
constexpr float kListHeadingY = 82.0f;
constexpr float kColumnHeadingY = 104.0f;
constexpr float kFirstGameY = 126.0f;
// A row's band starts 4 above its text, at 122 for the first. Seven bands end at 290, above the
// address field at 300; an eighth would reach 314 and overlap it.
constexpr float kGamePitch = 24.0f;
constexpr float kColumnX[] = {120.0f, 430.0f, 540.0f};
constexpr float kFieldLabelX = 120.0f;
constexpr float kFieldLeft = 330.0f, kFieldRight = 690.0f;
constexpr float kAddressFieldY = 300.0f;
constexpr float kCodeFieldY = 340.0f;
constexpr float kFieldHeight = 26.0f;
constexpr float kFieldTextSize = 14.0f;
constexpr float kStatusY = 396.0f;
constexpr float kReasonY = 420.0f;
constexpr float kReasonPitch = 22.0f;
// The reason's lines are cut between words at this many characters, which
// the text's size keeps inside the panel.
constexpr std::size_t kReasonColumns = 68;

// In front of the whole overlay, as the other screens are.
constexpr float kShadeDepth = 0.99991f;
// The steps between these depths set the layering: the panel over the shade, markers and field
// boxes over the panel, texts and the caret over those.
constexpr float kPanelDepth = 0.99992f;
constexpr float kMarkerDepth = 0.99993f;
constexpr float kTextDepth = 0.99995f;

constexpr float kInk[] = {0.72f, 0.83f, 0.91f};
constexpr float kCyan[] = {0.24f, 0.9f, 1.0f};
constexpr float kGold[] = {1.0f, 0.85f, 0.29f};
constexpr float kGrey[] = {0.55f, 0.65f, 0.75f};
constexpr float kRed[] = {1.0f, 0.45f, 0.35f};

// Taking the array by reference lets the compiler refuse one that does not hold exactly three
// components.
void colour(TextLabel& label, const float (&rgb)[3]) {
    label.setColour(rgb[0], rgb[1], rgb[2], 1.0f);
}

// Takes two corners, top left first, and turns them into a position and a size. The zero origin
// makes the pose the top left corner, so x1 and y1 must not be less than x0 and y0.
void placeBox(Sprite& sprite, float x0, float y0, float x1, float y1, float depth) {
    sprite.setOrigin(0.0f, 0.0f);
    sprite.setSize(x1 - x0, y1 - y0);
    sprite.setPose(x0, y0, 0.0f);
    sprite.setDepth(depth);
}

// Sets everything but the colour anew on each call, so a label needs no preparing before its first
// frame and may move between calls. The given point is the text's top left corner.
void placeText(TextLabel& label, float x, float y, float size, const std::string& text) {
    label.setFont(hudFont, size);
    label.setOrigin(0.0f, 0.0f);
    label.setPose(x, y, 0.0f);
    label.setDepth(kTextDepth);
    label.setText(text);
}

// Centres across the overlay, not around a given x. The pose stays at x 0 and the origin carries
// the whole shift: centreOrigin() accounts for half the text's width, then 400 is added. It must
// follow placeText(), since the width depends on the font and text just set. The zero for the
// origin's y keeps y as the top edge.
void placeCentred(TextLabel& label, float y, float size, const std::string& text) {
    placeText(label, 0.0f, y, size, text);
    label.centreOrigin();
    label.setOrigin(label.origin().x + kOverlayWidth / 2.0f, 0.0f);
}

// Hours appear from 3600 seconds on: 125 gives "2:05" and 3725 gives "1:02:05". The largest count
// gives "1193046:28:15", which fits the buffer easily.
std::string runningText(std::uint32_t seconds) {
    char text[32];
    if (seconds >= 3600) {
        std::snprintf(text, sizeof text, "%u:%02u:%02u", seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
    } else {
        std::snprintf(text, sizeof text, "%u:%02u", seconds / 60, seconds % 60);
    }
    return text;
}

// The order decides what a player reads when several things apply: a host of another build whose
// place is taken shows "other build", since a free place would not help there.
std::string placeWords(const net::LanBrowser::Game& game) {
    if (!game.sameBuild) {
        return "other build";
    }
    if (!game.sameRules) {
        return "other rules";
    }
    return game.placeFree ? "free" : "taken";
}

} // namespace

// Runs once a frame and before addTo(), which relies on the positions, texts and marker flag set
// here. update() comes first so that the page drawn is the current one, and it runs even while the
// screen is closed. The menu's entry line gets a fade of 0 while the screen is open, not available
// or may not open.
void PlayTogetherScreen::draw(float menuFade, bool available) {
    update();
    entry_.draw(open_ || !available || !mayOpen() ? 0.0f : menuFade);
    // Cleared each frame; a page that places the marker sets it again, so a marker from another
    // page or an earlier frame is not shown.
    markerShown_ = false;
    if (!open_) {
        return;
    }
    placeBox(shade_, 0.0f, 0.0f, kOverlayWidth, kOverlayHeight, kShadeDepth);
    shade_.setColour(0.0f, 0.0f, 0.02f, 0.998f);
    panel_.place(kPanelLeft, kPanelTop, kPanelRight, kPanelBottom);
    panel_.setDepth(kPanelDepth);
    panel_.setOpacity(1.0f, 1.0f);
    switch (page_) {
    case Page::Choice:
        drawChoice();
        break;
    case Page::Host:
        drawHost();
        break;
    case Page::Join:
        drawJoin();
        break;
    }
}

void PlayTogetherScreen::drawChoice() {
    placeCentred(title_, kTitleY, kTitleSize, "PLAY TOGETHER");
    colour(title_, kCyan);
    static constexpr const char* kTitles[] = {"Host a game", "Join a game"};
    static constexpr const char* kDetails[] = {
        "A friend joins your game with the code your screen shows",
        "Find a game on your network, or type a host's address"};
    // kChoiceY, kTitles and kDetails are indexed alongside choices_ and hold two entries each, so
    // choices_ must not grow without them.
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        placeCentred(choices_[i].title, kChoiceY[i], kChoiceSize, kTitles[i]);
        colour(choices_[i].title, i == choice_ ? kGold : kInk);
        placeCentred(choices_[i].detail, kChoiceY[i] + kChoiceDetailDrop, kTextSize, kDetails[i]);
        colour(choices_[i].detail, kGrey);
    }
    // For the second choice this gives 258 to 334, the same band in which click() accepts it.
    const float top = kChoiceY[choice_] - 12.0f;
    placeBox(marker_, kPanelLeft + 60.0f, top, kPanelRight - 60.0f, top + kChoiceHeight,
             kMarkerDepth);
    marker_.setColour(kCyan[0], kCyan[1], kCyan[2], 0.2f);
    markerShown_ = true;
    drawReason(kReasonY);
    placeCentred(help_, kHelpY, kSmallSize, "Up/Down choose   Enter take   Esc back");
    colour(help_, kGrey);
    placeCentred(padHelp_, kPadHelpY, kSmallSize,
                 "Pad: hat or stick choose   Button " + std::to_string(kPadActivateButton + 1) +
                     " take   Button " + std::to_string(kPadBackButton + 1) + " back");
    colour(padHelp_, kGrey);
}

void PlayTogetherScreen::drawHost() {
    placeCentred(title_, kTitleY, kTitleSize, "HOSTING A GAME");
    colour(title_, kCyan);
    placeCentred(addressHeading_, kAddressHeadingY, kTextSize,
                 "Your friend chooses Join a game and types the address");
    colour(addressHeading_, kInk);
    // One address a line, the first few: a machine on many networks lists
    // the rest on the console.
    std::string rest = network_.addresses();
    // Takes one address off the front of the list per line: "A, B" gives "A" and leaves "B", then
    // gives "B" and leaves nothing. Lines left over are still given an empty text, which clears
    // what an earlier frame wrote and makes shownLabels() leave them out.
    for (std::size_t i = 0; i < addressLines_.size(); ++i) {
        std::string line;
        if (!rest.empty()) {
            const std::size_t comma = rest.find(", ");
            // Without a comma, find() returns npos and substr() takes all that is left, so the
            // last address needs no case of its own here.
            line = rest.substr(0, comma);
            rest = comma == std::string::npos ? std::string() : rest.substr(comma + 2);
        } else if (i == 0) {
            // Reached on the first line alone, so it shows when the list was empty from the start
            // and not after the last address.
            line = "(no network address)";
        }
        placeCentred(addressLines_[i], kFirstAddressY + kAddressPitch * static_cast<float>(i),
                     kBigSize, line);
        colour(addressLines_[i], kGold);
    }
    placeCentred(portHeading_, kPortHeadingY, kTextSize, "Port");
    colour(portHeading_, kInk);
    placeCentred(port_, kPortY, kBigSize, std::to_string(network_.port()));
    colour(port_, kGold);
    placeCentred(codeHeading_, kCodeHeadingY, kTextSize, "and the invitation code");
    colour(codeHeading_, kInk);
    placeCentred(invitation_, kCodeY, kCodeSize,
                 net::formatInvitationCode(network_.invitationCode()));
    colour(invitation_, kGold);
    placeCentred(waitingLine_, kWaitingY, kTextSize, "Waiting for a friend to join...");
    colour(waitingLine_, kCyan);
    placeCentred(help_, kHelpY, kSmallSize,
                 "Enter or Esc: play while you wait (the code stays on the menu)");
    colour(help_, kGrey);
    placeCentred(padHelp_, kPadHelpY, kSmallSize, "Pad: any button plays while you wait");
    colour(padHelp_, kGrey);
}

void PlayTogetherScreen::drawJoin() {
    placeCentred(title_, kTitleY, kTitleSize, "JOIN A GAME");
    colour(title_, kCyan);
    placeText(listHeading_, kColumnX[0], kListHeadingY, kTextSize,
              browser_ ? "Games on your network" : "Games on your network cannot be looked for");
    colour(listHeading_, kInk);
    static constexpr const char* kHeadings[] = {"Host", "Running", "Place"};
    for (std::size_t c = 0; c < columnHeadings_.size(); ++c) {
        placeText(columnHeadings_[c], kColumnX[c], kColumnHeadingY, kSmallSize, kHeadings[c]);
        colour(columnHeadings_[c], kCyan);
    }
    const auto& found = games();
    // Rows past this bound keep their old texts and positions. shownLabels() stops at the same
    // bound, so they do not appear; the two must agree.
    for (std::size_t i = 0; i < kShownGames && i < found.size(); ++i) {
        const float y = kFirstGameY + kGamePitch * static_cast<float>(i);
        GameRow& row = rows_[i];
        std::string name = found[i].name.empty() ? found[i].address : found[i].name;
        constexpr std::size_t kLongestName = 32;
        if (name.size() > kLongestName) {
            // The dots count towards the limit: a name of 40 becomes its first 29 and three dots,
            // 32 in all, to keep it clear of the next column.
            name = name.substr(0, kLongestName - 3) + "...";
        }
        placeText(row.cells[0], kColumnX[0], y, kTextSize, name);
        placeText(row.cells[1], kColumnX[1], y, kTextSize, runningText(found[i].seconds));
        placeText(row.cells[2], kColumnX[2], y, kTextSize, placeWords(found[i]));
        const bool chosen = focus_ == Focus::Games && gameRow_ == i;
        for (TextLabel& cell : row.cells) {
            colour(cell, chosen ? kGold : kInk);
        }
    }
    // Placed every frame where the first row would stand; shownLabels() lists it just when no game
    // was found, so the two never overlap.
    placeText(noGames_, kColumnX[0], kFirstGameY, kTextSize,
              "Looking for games... (a host shows here while it hosts)");
    colour(noGames_, kGrey);
    // The chosen row may lie past the end of the list, as row 0 does when nothing is found; then
    // no marker is placed.
    if (focus_ == Focus::Games && gameRow_ < found.size()) {
        const float top = kFirstGameY + kGamePitch * static_cast<float>(gameRow_) - 4.0f;
        placeBox(marker_, kPanelLeft + 10.0f, top, kPanelRight - 10.0f, top + kGamePitch,
                 kMarkerDepth);
        marker_.setColour(kCyan[0], kCyan[1], kCyan[2], 0.28f);
        markerShown_ = true;
    }

    placeText(addressLabel_, kFieldLabelX, kAddressFieldY + 5.0f, kTextSize, "Address");
    colour(addressLabel_, focus_ == Focus::Address ? kGold : kInk);
    drawField(address_, addressText_, addressBox_, kAddressFieldY, focus_ == Focus::Address);
    placeText(codeLabel_, kFieldLabelX, kCodeFieldY + 5.0f, kTextSize, "Invitation code");
    colour(codeLabel_, focus_ == Focus::Code ? kGold : kInk);
    drawField(code_, codeText_, codeBox_, kCodeFieldY, focus_ == Focus::Code);

    // The text is empty when no join is under way, which also wipes the line once an attempt ends.
    placeCentred(status_, kStatusY, kTextSize,
                 joining_ ? "Joining " + joiningTo_ + "...   (Esc gives up)" : "");
    colour(status_, kCyan);
    drawReason(kReasonY);
    placeCentred(help_, kHelpY, kSmallSize,
                 "Up/Down choose   Enter take / join   Ctrl+V paste   Esc back");
    colour(help_, kGrey);
    placeCentred(padHelp_, kPadHelpY, kSmallSize,
                 "Pad: hat choose   Button " + std::to_string(kPadActivateButton + 1) +
                     " take   Button " + std::to_string(kPadBackButton + 1) +
                     " back   (the code needs a keyboard)");
    colour(padHelp_, kGrey);
}

// Draws one input field: the box, its text and, when it has the focus, the caret. Both fields
// share one caret and one measuring label, so at most one of them may be focused in a frame. While
// a join is under way neither looks focused, matching click(), which then ignores the page.
void PlayTogetherScreen::drawField(TextField& field, TextLabel& text, Sprite& box, float y,
                                   bool focused) {
    placeBox(box, kFieldLeft, y, kFieldRight, y + kFieldHeight, kMarkerDepth);
    if (focused && !joining_) {
        box.setColour(kCyan[0], kCyan[1], kCyan[2], 0.28f);
    } else {
        box.setColour(0.1f, 0.2f, 0.3f, 0.6f);
    }
    const float textX = kFieldLeft + 8.0f;
    placeText(text, textX, y + 4.0f, kFieldTextSize, field.text());
    colour(text, kGold);
    // The measuring label is set like the visible text so that its right edge falls where the
    // cursor is; shownLabels() never lists it. The cursor must not exceed the text's length, or
    // substr() throws.
    if (focused && !joining_) {
        // The caret stands after the text before the cursor.
        placeText(measure_, textX, y + 4.0f, kFieldTextSize,
                  field.text().substr(0, field.cursor()));
        // With the cursor at the start there is no text to measure, so the caret takes the text's
        // own left edge. Elsewhere it is 2 wide and straddles the measured edge: an edge at 420
        // puts it from 419 to 421.
        const float x = field.cursor() == 0 ? textX : measure_.bounds().right - 1.0f;
        placeBox(caret_, x, y + 4.0f, x + 2.0f, y + kFieldHeight - 4.0f, kTextDepth);
        // Just short of opaque: it stays among the translucent, over the shade.
        caret_.setColour(kGold[0], kGold[1], kGold[2], 0.99f);
    }
}

// Writes every reason line, with empty text for those not needed, so a short reason leaves nothing
// of a longer one before it. wordLines() is given the number of labels as its limit.
void PlayTogetherScreen::drawReason(float y) {
    const std::vector<std::string> lines = wordLines(reason_, kReasonColumns, reasonLines_.size());
    for (std::size_t index = 0; index < reasonLines_.size(); ++index) {
        placeCentred(reasonLines_[index], y + kReasonPitch * static_cast<float>(index), kTextSize,
                     index < lines.size() ? lines[index] : std::string());
        colour(reasonLines_[index], kRed);
    }
}

// Reads the labels back instead of reason_, so it gives the words as last laid out, joined by
// spaces. Until the next drawReason() it can lag behind a changed reason_.
std::string PlayTogetherScreen::shownReason() const {
    std::string shown;
    for (const TextLabel& line : reasonLines_) {
        if (!line.text().empty()) {
            shown += (shown.empty() ? "" : " ") + line.text();
        }
    }
    return shown;
}

// Takes a point in overlay units and tests it against the layout constants the drawing uses, not
// against the drawn objects. Points outside the panel do nothing, and inside it x plays no further
// part: a choice, field or row answers across the panel's whole width.
void PlayTogetherScreen::click(float x, float y) {
    if (x < kPanelLeft || x > kPanelRight || y < kPanelTop || y > kPanelBottom) {
        return;
    }
    switch (page_) {
    case Page::Choice:
        for (std::size_t i = 0; i < choices_.size(); ++i) {
            const float top = kChoiceY[i] - 12.0f;
            if (y >= top && y < top + kChoiceHeight) {
                // activate() takes no argument, so the choice must be set before it is called.
                choice_ = i;
                activate();
                return;
            }
        }
        return;
    case Page::Host:
        // The page has nothing to pick, so a click anywhere on the panel leaves it, as its help
        // line says of Enter and Esc.
        close();
        return;
    case Page::Join:
        if (joining_) {
            return;
        }
        // The fields are tested before the list because the list's test has no lower edge: y 310
        // would otherwise count as row 7.
        if (y >= kAddressFieldY && y < kAddressFieldY + kFieldHeight) {
            focus_ = Focus::Address;
        } else if (y >= kCodeFieldY && y < kCodeFieldY + kFieldHeight) {
            focus_ = Focus::Code;
        } else if (y >= kFirstGameY - 4.0f) {
            // The 4 matches the marker's top edge, so y 150 gives 28 / 24 and row 1. The test
            // above keeps the value from being negative, which a cast to an unsigned type could
            // not take.
            const auto row = static_cast<std::size_t>((y - kFirstGameY + 4.0f) / kGamePitch);
            // This also turns away clicks further down the panel, whose row number runs past the
            // list.
            if (row < kShownGames && row < games().size()) {
                gameRow_ = row;
                takeGame(row);
            }
        }
        return;
    }
}

// The one list of what is visible, shared by labels() on a const screen and addTo() on a mutable
// one; Self's constness picks the pointer type. The return type is deduced, so this definition has
// to stand before both callers.
template <class Self> auto PlayTogetherScreen::shownLabels(Self& self) {
    using Label = std::conditional_t<std::is_const_v<Self>, const TextLabel, TextLabel>;
    std::vector<Label*> shown;
    if (!self.open_) {
        return shown;
    }
    shown.push_back(&self.title_);
    switch (self.page_) {
    case Page::Choice:
        for (auto& option : self.choices_) {
            shown.push_back(&option.title);
            shown.push_back(&option.detail);
        }
        break;
    case Page::Host:
        shown.push_back(&self.addressHeading_);
        for (Label& line : self.addressLines_) {
            if (!line.text().empty()) {
                shown.push_back(&line);
            }
        }
        shown.push_back(&self.portHeading_);
        shown.push_back(&self.port_);
        shown.push_back(&self.codeHeading_);
        shown.push_back(&self.invitation_);
        shown.push_back(&self.waitingLine_);
        break;
    case Page::Join: {
        shown.push_back(&self.listHeading_);
        for (Label& heading : self.columnHeadings_) {
            shown.push_back(&heading);
        }
        // The same bound as in drawJoin(), so no row is listed that was not filled this frame.
        const std::size_t found = std::min(self.games().size(), kShownGames);
        for (std::size_t i = 0; i < found; ++i) {
            for (Label& cell : self.rows_[i].cells) {
                shown.push_back(&cell);
            }
        }
        if (found == 0) {
            shown.push_back(&self.noGames_);
        }
        shown.push_back(&self.addressLabel_);
        shown.push_back(&self.addressText_);
        shown.push_back(&self.codeLabel_);
        shown.push_back(&self.codeText_);
        shown.push_back(&self.status_);
        break;
    }
    }
    // drawHost() does not lay out the reason, so on that page these labels may still hold another
    // page's text.
    if (self.page_ != Page::Host) {
        for (Label& line : self.reasonLines_) {
            shown.push_back(&line);
        }
    }
    shown.push_back(&self.help_);
    shown.push_back(&self.padHelp_);
    return shown;
}

// With the screen closed shownLabels() gives nothing, and the menu's entry line is the one label
// that can be on show.
std::vector<const TextLabel*> PlayTogetherScreen::labels() const {
    std::vector<const TextLabel*> shown = shownLabels(*this);
    if (const TextLabel* line = entry_.shownLabel(); line && !open_) {
        shown.push_back(line);
    }
    return shown;
}

// Hands over what draw() placed, so draw() has to come first in a frame. A closed screen adds its
// menu entry and nothing else.
void PlayTogetherScreen::addTo(DisplayList& overlay) {
    if (!open_) {
        entry_.addTo(overlay);
        return;
    }
    shade_.addTo(overlay);
    panel_.addTo(overlay);
    if (markerShown_) {
        marker_.addTo(overlay);
    }
    if (page_ == Page::Join) {
        addressBox_.addTo(overlay);
        codeBox_.addTo(overlay);
        // The opposite case of drawField()'s test: with the focus on the games or a join under way
        // the caret was not placed this frame and would show at its old position.
        if (!joining_ && focus_ != Focus::Games) {
            caret_.addTo(overlay);
        }
    }
    for (TextLabel* label : shownLabels(*this)) {
        label->addTo(overlay);
    }
}
