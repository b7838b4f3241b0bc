#pragma once
// MenuEntry: a line on the menu that opens a screen over it, as the
// settings', the replays' and the network game's lines do (top right, one
// under the other), and the ways in beside the click on it: a key of its
// own and a pad button of its own.
//
// A key or pad button that a player's action holds stays the action's
// (where `yieldsToActions` says so for the pad); the line still opens the
// screen. The line shows with the menu's opacity while the screen is closed
// and may open. Coordinates are the 800 x 600 overlay's.

#include "display/Sprite.h"
#include "display/TextLabel.h"

#include <cstdint>
#include <string>
#include <utility>

class DisplayList;
class InputEvent;

// Overlay units (800 x 600, y down) of a window pixel, as the overlay's
// viewport maps them (or the window's whole, before one is set).
struct OverlayPoint {
    float x, y;
};
OverlayPoint overlayPoint(std::int32_t x, std::int32_t y);

class MenuEntry {
public:
    struct Place {
        float top;               // of the line's panel; the panels are all as tall
        std::string text;        // "Replays  [F3]"
        std::int32_t key;        // an SDL 1.2 key symbol
        std::int32_t padButton;  // from 0
        bool padYieldsToActions; // a pad action given the button keeps it
    };
    enum class Outcome {
        Ignored, // not the entry's
        Taken,   // its key or button let go: nothing else acts on it
        Open,    // the screen opens
    };

    // Wide enough for the longest line, "Play together  [F4]".
    static constexpr float kLeft = 604.0f, kRight = 788.0f;
    static constexpr float kHeight = 28.0f;

    explicit MenuEntry(Place place) : place_(std::move(place)) {}

    // For an event while the screen is closed and may open.
    Outcome handleEvent(const InputEvent& event) const;
    // Once a frame: 0 hides the line.
    void draw(float opacity);
    void addTo(DisplayList& overlay);
    // The line's text while it shows, else null.
    const TextLabel* shownLabel() const { return opacity_ > 0.0f ? &label_ : nullptr; }

private:
    Place place_;
    float opacity_ = 0.0f;
    Sprite panel_;
    TextLabel label_;
};
