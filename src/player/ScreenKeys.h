#pragma once
// ScreenKeys: the controls on the menu and the way out on the victory
// picture, drawn from the player's bindings over the pictures' art.
//
// The pictures carry the art only (the menu's controls panel and its
// heading, the victory band and its words); the actions, their keys and the
// prompts are drawn here every frame from the bindings as they stand, so a
// key the player rebinds is the key the screens name; the pad's buttons
// for the actions it has on the menu follow their keys ("Pad 10"). Each key sits in a
// key cap, a small panel of the game's own style. Coordinates are the
// 800 x 600 overlay's; the rows fill the picture's panel (150..650 across,
// 242..556 down).

#include "app/SystemSettings.h"
#include "display/PanelBox.h"
#include "display/TextLabel.h"
#include "kit/Ref.h"

#include <vector>

class DisplayList;
class FontResource;

class ScreenKeys {
public:
    // The menu picture's controls panel, which the rows keep inside.
    static constexpr OverlayBox kControlsPanel{150.0f, 242.0f, 650.0f, 556.0f};

    // `menuOpacity` fades the menu's rows and prompt with the menu picture;
    // `won`: the victory picture is up, and its prompt names the quit key
    // (the results below it name the new-game key where it works);
    // `otherPrompt`, when not empty, stands in the start prompt's place, for
    // a player whose own pause key does not run the menu.
    void draw(const Ref<FontResource>& font, const KeyBindings& keys, const JoystickLayout& pad,
              float menuOpacity, bool won, const std::string& otherPrompt = {});
    void addTo(DisplayList& overlay);

    // The drawn texts and the caps, for tests of the layout.
    std::vector<const TextLabel*> labels() const;
    std::vector<const PanelBox*> caps() const;

private:
    struct Cap {
        PanelBox box;
        TextLabel label;
    };
    struct Row {
        TextLabel action;
        std::vector<Cap> keys;
    };

    void layOutRow(Row& row, const Ref<FontResource>& font, float baseline, float opacity);

    std::vector<Row> rows_;
    TextLabel startPrompt_;
    TextLabel leavePrompt_;
    bool menuShown_ = false;
    bool winShown_ = false;
};
