/*
 * Turns keyboard, mouse and joystick events into calls on page_ and lays the page out on the
 * overlay. While the screen is closed, events go to the menu's entry line; while it is open, they
 * are sorted by kind and drawing waits for the next frame. Then draw applies a pending window
 * change, scrolls to the chosen row and places the sprites and labels, so it must run before
 * labels and addTo, which hand out what it placed. Drawing and clicking share first_ and rowTop.
 */
#include "player/SettingsScreen.h"

#include "app/JoystickEvents.h"
#include "app/KeyboardEvent.h"
#include "app/MouseEvents.h"
#include "app/SystemSettings.h"
#include "display/Display.h"
#include "display/DisplayList.h"
#include "display/HudObjects.h"
#include "player/KeyActions.h"
#include "player/PadActions.h"
#include "player/WindowRestart.h"

#include <algorithm>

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
constexpr std::int32_t kRight = 275;
constexpr std::int32_t kLeft = 276;

constexpr std::int32_t kWheelUp = 4; // mouse buttons as the window system numbers them
constexpr std::int32_t kWheelDown = 5;

constexpr std::int32_t kHatUp = 1, kHatRight = 2, kHatDown = 4, kHatLeft = 8;
constexpr float kStickThreshold = 0.5f; // of full deflection: a step

// Layout, in overlay units (800 x 600, y down).
constexpr float kOverlayWidth = 800.0f;
constexpr float kOverlayHeight = 600.0f;
constexpr float kPanelLeft = 150.0f, kPanelRight = 650.0f; // the help line fits inside
constexpr float kPanelTop = 34.0f, kPanelBottom = 574.0f;
constexpr float kTitleY = 46.0f;
constexpr float kFirstRowY = 92.0f;
// Eighteen rows and the two gaps that can show at once take 18 * 22 + 2 * 10 = 416 units: from 89,
// 3 above the first text, to 505, just short of the message at 510.
constexpr float kRowHeight = 22.0f;
constexpr float kGroupGap = 10.0f; // before the keys, and before reset and back
constexpr float kLabelX = 200.0f;
constexpr float kValueX = 430.0f;
constexpr float kValueMiddle = 500.0f; // a click left of it steps down, right of it up
constexpr float kTextSize = 12.0f;     // 20 units high with its outline: 2 to spare a row
constexpr float kTitleSize = 22.0f;
constexpr float kMessageY = 510.0f;
constexpr float kHelpY = 533.0f;
constexpr float kPadHelpY = 552.0f;
constexpr float kHelpSize = 9.0f;

// In front of the whole overlay: the menu (0.2), the win picture (0.3) and
// the ships' status labels, which sit at the labels' usual 0.9999.
constexpr float kShadeDepth = 0.99991f;
constexpr float kPanelDepth = 0.99992f;
constexpr float kMarkerDepth = 0.99993f;
constexpr float kTextDepth = 0.99995f;

void placeBox(Sprite& sprite, float x0, float y0, float x1, float y1, float depth) {
    sprite.setOrigin(0.0f, 0.0f);
    sprite.setSize(x1 - x0, y1 - y0);
    sprite.setPose(x0, y0, 0.0f);
    sprite.setDepth(depth);
}

void placeText(TextLabel& label, float x, float y, float size) {
    label.setFont(hudFont, size);
    label.setPose(x, y, 0.0f);
    label.setDepth(kTextDepth);
}

// A line centred across the overlay at height y.
void placeCentred(TextLabel& label, float y, float size, const std::string& text) {
    placeText(label, 0.0f, y, size);
    label.setText(text);
    // This needs the font and text already set, since the width depends on both. The origin is
    // then moved by half the overlay, 400 units, and its y put back to 0, so that y means the same
    // as in placeText.
    label.centreOrigin();
    label.setOrigin(label.origin().x + kOverlayWidth / 2.0f, 0.0f);
}

} // namespace

void SettingsScreen::open() {
    open_ = true;
    page_.select(0);
    first_ = 0;
}

void SettingsScreen::close() {
    // page_ outlives the closing, so a wait left standing could swallow the first key after the
    // next opening.
    page_.cancelCapture();
    open_ = false;
}

bool SettingsScreen::handleEvent(const InputEvent& event, bool menuShown) {
    if (open_) {
        return handleOpenEvent(event);
    }
    return menuShown && handleMenuEvent(event);
}

bool SettingsScreen::handleMenuEvent(const InputEvent& event) {
    const MenuEntry::Outcome outcome = entry_.handleEvent(event);
    if (outcome == MenuEntry::Outcome::Open) {
        open();
    }
    return outcome != MenuEntry::Outcome::Ignored;
}

bool SettingsScreen::handleOpenEvent(const InputEvent& event) {
    if (event.isQuit() || event.isActive()) {
        return false;
    }
    if (event.isKeyboard()) {
        const auto& key = static_cast<const KeyboardEvent&>(event);
        if (key.pressed()) {
            // A pad row's wait makes capturing() true as well, so it is asked about first. The key
            // that ends such a wait does nothing else: Esc here keeps the old button and leaves
            // the screen open.
            if (page_.capturingPad()) {
                page_.cancelCapture();
            } else if (page_.capturing()) {
                page_.capture(key.keyCode());
            } else {
                handleKey(key.keyCode());
            }
        }
        return true;
    }
    if (event.isMouseButton()) {
        const auto& button = static_cast<const MouseButtonEvent&>(event);
        if (!button.pressed()) {
            return true;
        }
        if (page_.capturing()) {
            page_.cancelCapture();
            return true;
        }
        const OverlayPoint o = overlayPoint(button.x(), button.y());
        const Point p{o.x, o.y};
        const std::size_t row = rowAt(p);
        if (row >= SettingsPage::kRowCount) {
            return true;
        }
        // step, unbind and activate work on the selected row, so the row under the pointer is
        // selected first.
        page_.select(row);
        if (button.button() == kWheelUp || button.button() == kWheelDown) {
            page_.step(button.button() == kWheelUp ? 1 : -1);
        } else if (button.isRight()) {
            page_.unbind();
        } else if (button.isLeft()) {
            // Full screen and vsync count as stepped but have two states, so a click anywhere on
            // them flips them. On the others the side counts: x 480 steps down, 500 and 520 step
            // up. Pad rows are stepped too, so a click on one does not start its wait.
            if (SettingsPage::isStepped(row) && row != SettingsPage::kFullscreen &&
                row != SettingsPage::kVsync) {
                page_.step(p.x < kValueMiddle ? -1 : 1);
            } else if (page_.activate()) {
                close();
            }
        }
        return true;
    }
    if (event.isJoystickButton()) {
        const auto& button = static_cast<const JoystickButtonEvent&>(event);
        if (!button.pressed()) {
            return true;
        }
        // Tested before the back button, so that a waiting pad row is offered that button too
        // instead of the screen closing.
        if (page_.capturingPad()) {
            page_.capturePad(false, button.button());
        } else if (page_.capturing()) {
            page_.cancelCapture();
        } else if (button.button() == kPadBackButton) {
            close();
        } else if (button.button() == kPadActivateButton && page_.activate()) {
            close();
        }
        return true;
    }
    if (event.isJoystickHat()) {
        const auto& hat = static_cast<const JoystickHatEvent&>(event);
        const int v = hat.value();
        // Opposite bits cancel out. A hat at 3, up and right, gives dx 1 and dy -1; a centred one
        // gives 0 and 0, which does nothing.
        handleJoystickDirection((v & kHatRight ? 1 : 0) - (v & kHatLeft ? 1 : 0),
                                (v & kHatDown ? 1 : 0) - (v & kHatUp ? 1 : 0));
        return true;
    }
    if (event.isJoystickAxis()) {
        const auto& axis = static_cast<const JoystickAxisEvent&>(event);
        const float value = axis.normalisedValue();
        const int direction = value > kStickThreshold ? 1 : (value < -kStickThreshold ? -1 : 0);
        if (page_.capturingPad()) {
            if (direction != 0) {
                page_.capturePad(true, axis.axis());
                // The stick returning to rest must not then move the choice.
                stickX_ = axis.axis() == 0 ? direction : stickX_;
                stickY_ = axis.axis() == 1 ? direction : stickY_;
            }
            return true;
        }
        // A step when the stick crosses the threshold, not for every report.
        if (axis.axis() == 0 && direction != stickX_) {
            // Kept even when the stick comes back to 0, which moves nothing but makes the next
            // push count: reports of 0.6, 0.8, 0.2 and 0.7 give two steps. It is kept during a key
            // row's wait too, so a stick held throughout does not step afterwards.
            stickX_ = direction;
            handleJoystickDirection(direction, 0);
        } else if (axis.axis() == 1 && direction != stickY_) {
            stickY_ = direction;
            handleJoystickDirection(0, direction);
        }
        return true;
    }
    return true;
}

// Positive dy is down, as move counts rows. On a hat's diagonal the choice of row wins and the
// value is left alone.
void SettingsScreen::handleJoystickDirection(int dx, int dy) {
    if (page_.capturing()) {
        return;
    }
    if (dy != 0) {
        page_.move(dy);
    } else if (dx != 0) {
        page_.step(dx);
    }
}

void SettingsScreen::handleKey(std::int32_t code) {
    // The player's movement keys are read afresh at each press, so a key just rebound counts here
    // at once. They are tested before the keys that activate and close: with Space bound to up,
    // Space moves the choice.
    const KeyBindings& keys = systemSettings.keys;
    if (code == kUp || code == keys.up) {
        page_.move(-1);
    } else if (code == kDown || code == keys.down) {
        page_.move(1);
    } else if (code == kLeft || code == keys.left) {
        page_.step(-1);
    } else if (code == kRight || code == keys.right) {
        page_.step(1);
    } else if (code == kEnter || code == kKeypadEnter || code == kSpace) {
        if (page_.activate()) {
            close();
        }
    } else if (code == kDelete || code == kBackspace) {
        page_.unbind();
    } else if (code == kEscape || code == kSettingsKey) {
        close();
    }
}

// Gives the y of a row's text. The row must not lie above first_: the difference is unsigned and
// would wrap to a huge number.
float SettingsScreen::rowTop(std::size_t row) const {
    float y = kFirstRowY + static_cast<float>(row - first_) * kRowHeight;
    // A gap before each group shown below the first row.
    for (std::size_t group : {static_cast<std::size_t>(SettingsPage::kFirstKey),
                              static_cast<std::size_t>(SettingsPage::kFirstPad),
                              static_cast<std::size_t>(SettingsPage::kReset)}) {
        // A group that begins at or above the first shown row adds no gap. With first_ 0, row 6,
        // the first key, stands at 92 + 132 + 10 = 234; with first_ 6 the same row stands at 92.
        if (row >= group && group > first_) {
            y += kGroupGap;
        }
    }
    return y;
}

// Scrolls only as far as needed. With first_ 0, choosing row 20 gives 20 + 1 - 18 = 3, so rows 3
// to 20 show. The last row, 28, gives 11, and 11 + 18 = 29 is kRowCount: the loops from first_
// rely on this to stay inside labels_ and values_.
void SettingsScreen::scrollToChoice() {
    const std::size_t chosen = page_.selected();
    if (chosen < first_) {
        first_ = chosen;
    } else if (chosen >= first_ + kShownRows) {
        first_ = chosen + 1 - kShownRows;
    }
}

std::size_t SettingsScreen::rowAt(Point p) const {
    if (p.x < kPanelLeft || p.x > kPanelRight) {
        return SettingsPage::kRowCount;
    }
    for (std::size_t row = first_; row < first_ + kShownRows; ++row) {
        // The same 3 units above the text as the marker in draw, so the band that takes a click is
        // the one highlighted. A point in the gap between two groups belongs to no row.
        const float top = rowTop(row) - 3.0f;
        if (p.y >= top && p.y < top + kRowHeight) {
            return row;
        }
    }
    return SettingsPage::kRowCount;
}

void SettingsScreen::draw(float menuFade) {
    // Asked before the test of open_, so that a change made just before closing still reaches the
    // window, and ahead of the layout, since the restart may load fonts and textures again.
    if (page_.takeVideoChange()) {
        restartWindow();
    }
    entry_.draw(open_ ? 0.0f : menuFade);
    if (!open_) {
        return;
    }

    placeBox(shade_, 0.0f, 0.0f, kOverlayWidth, kOverlayHeight, kShadeDepth);
    // The menu's words would show between the rows through anything less
    // than opaque; just under 1 keeps the shade in the translucent array,
    // in depth order with the pictures it covers.
    shade_.setColour(0.0f, 0.0f, 0.02f, 0.998f);
    panel_.place(kPanelLeft, kPanelTop, kPanelRight, kPanelBottom);
    panel_.setDepth(kPanelDepth);
    panel_.setOpacity(1.0f, 1.0f);
    scrollToChoice();
    // Only after scrollToChoice is the selected row sure not to lie above first_, as rowTop
    // requires.
    const float markerTop = rowTop(page_.selected()) - 3.0f;
    placeBox(marker_, kPanelLeft + 10.0f, markerTop, kPanelRight - 10.0f, markerTop + kRowHeight,
             kMarkerDepth);
    if (page_.capturing()) {
        marker_.setColour(1.0f, 0.85f, 0.29f, 0.35f);
    } else {
        marker_.setColour(0.24f, 0.9f, 1.0f, 0.28f);
    }

    placeCentred(title_, kTitleY, kTitleSize, "SETTINGS");
    title_.setColour(0.24f, 0.9f, 1.0f, 1.0f);

    for (std::size_t row = first_; row < first_ + kShownRows; ++row) {
        const bool chosen = row == page_.selected();
        TextLabel& label = labels_[row];
        placeText(label, kLabelX, rowTop(row), kTextSize);
        label.setText(page_.label(row));
        const float shade = chosen ? 1.0f : 0.8f;
        label.setColour(0.72f * shade + (chosen ? 0.28f : 0.0f),
                        0.83f * shade + (chosen ? 0.17f : 0.0f),
                        0.91f * shade + (chosen ? 0.09f : 0.0f), 1.0f);

        TextLabel& value = values_[row];
        std::string text = page_.value(row);
        // The arrows stand on just the rows where a left click steps by side, so this condition
        // must match the one in handleOpenEvent.
        if (SettingsPage::isStepped(row) && row != SettingsPage::kFullscreen &&
            row != SettingsPage::kVsync) {
            text = "<  " + text + "  >";
        }
        placeText(value, kValueX, rowTop(row), kTextSize);
        value.setText(text);
        if ((SettingsPage::isKeyRow(row) || SettingsPage::isPadRow(row)) && text == "(none)") {
            value.setColour(0.55f, 0.6f, 0.68f, 1.0f);
        } else {
            value.setColour(1.0f, 0.85f, 0.29f, 1.0f);
        }
    }

    placeCentred(message_, kMessageY, kTextSize, page_.message());
    if (page_.messageIsError()) {
        message_.setColour(1.0f, 0.45f, 0.35f, 1.0f);
    } else {
        message_.setColour(0.62f, 0.94f, 1.0f, 1.0f);
    }

    placeCentred(help_, kHelpY, kHelpSize,
                 "Up/Down choose   Left/Right change   Enter set   Del unbind   Esc back");
    help_.setColour(0.55f, 0.65f, 0.75f, 1.0f);
    placeCentred(padHelp_, kPadHelpY, kHelpSize,
                 "Pad: hat or stick choose and change   Button " +
                     std::to_string(kPadActivateButton + 1) + " set   Button " +
                     std::to_string(kPadBackButton + 1) + " back");
    padHelp_.setColour(0.55f, 0.65f, 0.75f, 1.0f);
}

// Must name the same texts that addTo adds, so a new label belongs in both. The pointers lead to
// members and hold only as long as the screen does.
std::vector<const TextLabel*> SettingsScreen::labels() const {
    std::vector<const TextLabel*> shown;
    if (!open_) {
        if (const TextLabel* line = entry_.shownLabel()) {
            shown.push_back(line);
        }
        return shown;
    }
    shown.push_back(&title_);
    for (std::size_t row = first_; row < first_ + kShownRows; ++row) {
        shown.push_back(&labels_[row]);
        shown.push_back(&values_[row]);
    }
    if (!page_.message().empty()) {
        shown.push_back(&message_);
    }
    shown.push_back(&help_);
    shown.push_back(&padHelp_);
    return shown;
}

// Goes from back to front, in the order of the depths set in draw.
void SettingsScreen::addTo(DisplayList& overlay) {
    if (!open_) {
        entry_.addTo(overlay);
        return;
    }
    shade_.addTo(overlay);
    panel_.addTo(overlay);
    marker_.addTo(overlay);
    title_.addTo(overlay);
    for (std::size_t row = first_; row < first_ + kShownRows; ++row) {
        labels_[row].addTo(overlay);
        values_[row].addTo(overlay);
    }
    if (!page_.message().empty()) {
        message_.addTo(overlay);
    }
    help_.addTo(overlay);
    padHelp_.addTo(overlay);
}
