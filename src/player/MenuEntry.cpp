/*
 * Runs one line of the menu that opens a screen by key, left click or pad button, and draws it as
 * a panel with text. Clicks are mapped from window coordinates to the 800 x 600 overlay, so the
 * hit test and the drawing share the same edges. The settings' bindings are looked up at each
 * event, so a rebinding counts at once. draw stores the opacity and prepares both objects, so it
 * has to come before addTo.
 */
#include "player/MenuEntry.h"

#include "app/JoystickEvents.h"
#include "app/KeyboardEvent.h"
#include "app/MouseEvents.h"
#include "app/SystemSettings.h"
#include "display/Display.h"
#include "display/DisplayList.h"
#include "display/HudObjects.h"
#include "kit/RenderDevice.h"
#include "player/KeyActions.h"
#include "player/PadActions.h"

#include <algorithm>

namespace {

constexpr float kOverlayWidth = 800.0f;
constexpr float kOverlayHeight = 600.0f;
constexpr float kTextSize = 12.0f;
constexpr float kTextInset = 8.0f; // from the panel's left edge
constexpr float kTextDrop = 5.0f;  // from its top
// In front of the whole overlay, as the screens they open are.
constexpr float kPanelDepth = 0.99992f;
constexpr float kTextDepth = 0.99995f;

bool keyBoundToAction(std::int32_t code) {
    return std::any_of(kKeyActions.begin(), kKeyActions.end(), [code](const KeyAction& action) {
        return systemSettings.keys.*action.field == code;
    });
}

bool padButtonBoundToAction(std::int32_t index) {
    return std::any_of(kPadActions.begin(), kPadActions.end(), [index](const PadAction& action) {
        // Axis entries are skipped, so an equal number there does not count as this button.
        return !action.axis && systemSettings.joystick.*action.field == index;
    });
}

} // namespace

OverlayPoint overlayPoint(std::int32_t x, std::int32_t y) {
    const Viewport& viewport = display.overlayViewport();
    float width = viewport.width();
    float height = viewport.height();
    float x0 = viewport.x0, y0 = viewport.y0;
    // A viewport without a size would mean dividing by zero: the device's full size stands in for
    // it, and without that the point is returned unscaled.
    if (width <= 0.0f || height <= 0.0f) {
        const RenderDevice* device = RenderDevice::current();
        if (!device || device->width() <= 0 || device->height() <= 0) {
            return {static_cast<float>(x), static_cast<float>(y)};
        }
        width = static_cast<float>(device->width());
        height = static_cast<float>(device->height());
        x0 = y0 = 0.0f;
    }
    // With a viewport 1600 x 900 whose corner is at (100, 0), a click at (500, 450) becomes (200,
    // 300).
    return {(static_cast<float>(x) - x0) * kOverlayWidth / width,
            (static_cast<float>(y) - y0) * kOverlayHeight / height};
}

MenuEntry::Outcome MenuEntry::handleEvent(const InputEvent& event) const {
    if (event.isKeyboard()) {
        const auto& key = static_cast<const KeyboardEvent&>(event);
        // A player who bound the key to an action in sysconfig.ini keeps it.
        if (key.keyCode() != place_.key || keyBoundToAction(place_.key)) {
            return Outcome::Ignored;
        }
        // The release is answered with Taken, not Ignored, so the caller can tell that it belonged
        // to this entry.
        return key.pressed() ? Outcome::Open : Outcome::Taken;
    }
    if (event.isMouseButton()) {
        const auto& button = static_cast<const MouseButtonEvent&>(event);
        const OverlayPoint p = overlayPoint(button.x(), button.y());
        const bool onLine =
            p.x >= kLeft && p.x <= kRight && p.y >= place_.top && p.y <= place_.top + kHeight;
        return button.pressed() && button.isLeft() && onLine ? Outcome::Open : Outcome::Ignored;
    }
    if (event.isJoystickButton()) {
        const auto& button = static_cast<const JoystickButtonEvent&>(event);
        // Unlike the key, the pad button gives way to a bound action only if the place asks for
        // it.
        if (button.button() != place_.padButton ||
            (place_.padYieldsToActions && padButtonBoundToAction(place_.padButton))) {
            return Outcome::Ignored;
        }
        return button.pressed() ? Outcome::Open : Outcome::Taken;
    }
    return Outcome::Ignored;
}

void MenuEntry::draw(float opacity) {
    opacity_ = std::clamp(opacity, 0.0f, 1.0f);
    panel_.setOrigin(0.0f, 0.0f);
    panel_.setSize(kRight - kLeft, kHeight);
    panel_.setPose(kLeft, place_.top, 0.0f);
    panel_.setDepth(kPanelDepth);
    // The panel stays more transparent than its text: at opacity 0.5 its alpha is 0.4.
    panel_.setColour(0.04f, 0.09f, 0.16f, 0.8f * opacity_);
    label_.setFont(hudFont, kTextSize);
    label_.setPose(kLeft + kTextInset, place_.top + kTextDrop, 0.0f);
    label_.setDepth(kTextDepth);
    label_.setText(place_.text);
    label_.setColour(0.62f, 0.94f, 1.0f, opacity_);
}

void MenuEntry::addTo(DisplayList& overlay) {
    // A fully faded entry adds nothing to the list.
    if (opacity_ > 0.0f) {
        panel_.addTo(overlay);
        label_.addTo(overlay);
    }
}
