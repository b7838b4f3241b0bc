#pragma once
// ResultsPanel: how the run went, on the head-up display. A panel near the
// bottom of the 800 x 600 overlay (below the win picture's words) with a
// title and the players' names on one line, one row per figure (time survived, raiders destroyed of
// 100, shots fired, shots hit with the accuracy, damage taken, pickups) in a column for each player
// who was in the game, and a last line with the best run and the key that starts a new game.
//
// `show` fixes the texts once, when the run ends; `draw` sets the font and
// the opacity every frame, so the panel fades under the menu as the rest of
// the head-up display does.

#include "display/PanelBox.h"
#include "display/TextLabel.h"
#include "player/RunRecord.h"

#include <optional>
#include <string>
#include <vector>

class DisplayList;

class ResultsPanel {
public:
    struct Content {
        bool won = false;                // the waves are over, rather than the ship destroyed
        RunRecord first;                 // the first player's run
        std::optional<RunRecord> second; // the second player's, when in the game
        std::string footer;              // the best run and the restart key
    };

    void show(const Content& content);
    void hide();
    bool shown() const { return shown_; }

    void draw(const Ref<FontResource>& font, float opacity);
    void addTo(DisplayList& overlay);

    // The drawn lines, top to bottom and left to right, for tests.
    std::vector<std::string> texts() const;
    std::vector<const TextLabel*> labels() const;
    const PanelBox& panel() const { return backdrop_; }

    // How a figure is shown: minutes and seconds; hit points x 10, as the
    // ship's own status shows them.
    static std::string clockText(float seconds);
    static std::string damageText(float hitPoints);

private:
    struct Cell {
        TextLabel label;
        float glyphSize = 0.0f;
        float r = 1.0f, g = 1.0f, b = 1.0f;
    };
    void addCell(const std::string& text, float x, float y, float size, const float (&rgb)[3]);

    bool shown_ = false;
    PanelBox backdrop_;
    std::vector<Cell> cells_;
};
