#include "player/ScreenKeys.h"

#include "app/KeyNames.h"
#include "display/DisplayList.h"
#include "player/KeyActions.h"
#include "player/PadActions.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// The menu picture's controls panel: names end at kNameRight, caps start at
// kCapLeft, one row every kRowPitch from the first row's top.
constexpr float kNameRight = 385.0f;
constexpr float kCapLeft = 405.0f;
constexpr float kFirstRowTop = 284.0f; // just under the picture's heading
constexpr float kRowPitch = 22.5f;     // twelve rows inside the panel
constexpr float kCapHeight = 21.0f;
constexpr float kCapPadding = 8.0f; // either side of the key's name
constexpr float kCapGap = 6.0f;
constexpr float kNameSize = 13.0f;    // 21.5 units high with its outline
constexpr float kCapTextSize = 10.0f; // 17 units high: inside the cap's edge
// Below the panel, in gold, where the player looks for what to do.
constexpr float kStartPromptY = 571.0f;
constexpr float kStartPromptSize = 18.0f;
// Between the victory picture's words and its lower gold line (392), above
// the results panel.
constexpr float kLeavePromptY = 357.0f;
constexpr float kLeavePromptSize = 13.0f;
// Over the menu picture (0.2) and the victory picture (0.3), under the
// best run's line (0.25 over the menu) and the settings screen (0.9999).
constexpr float kMenuCapDepth = 0.21f;
constexpr float kMenuTextDepth = 0.22f;
constexpr float kLeaveDepth = 0.31f;

constexpr float kGold[] = {1.0f, 0.8f, 0.3f};
constexpr float kNameInk[] = {0.72f, 0.83f, 0.91f};

struct RowText {
    const char* action;
    std::vector<std::string> keys;
};

std::string upper(std::string text) {
    for (char& ch : text) {
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    return text;
}

// A key without a binding still gets its cap, saying so.
std::string capText(std::int32_t code) {
    const std::string label = keyLabel(code);
    return label.empty() ? "none" : label;
}

// The key, then the pad's button where the pad has one for the action.
std::vector<std::string> caps(std::int32_t key, std::int32_t padButton) {
    std::vector<std::string> texts{capText(key)};
    if (padButton >= 0) {
        texts.push_back(padButtonCap(padButton));
    }
    return texts;
}

std::vector<RowText> rowTexts(const KeyBindings& keys, const JoystickLayout& pad) {
    return {
        {"Move", {capText(keys.up), capText(keys.left), capText(keys.down), capText(keys.right)}},
        {"Aim", {"Mouse"}},
        {"Fire / rockets", {"Left button", "Right button"}},
        {"Start / pause", caps(keys.pause, pad.pause)},
        {"Slow motion (hold)", {capText(keys.slowmo)}},
        {"Second player", caps(keys.togglePlayer2, pad.togglePlayer2)},
        {"New game", caps(keys.restart, pad.restart)},
        {kSettingsKeyLabel, caps(kSettingsKey, kPadActivateButton)},
        {kTogetherKeyLabel, caps(kTogetherKey, kPadTogetherButton)},
        {kReplaysKeyLabel, caps(kReplaysKey, kPadReplaysButton)},
        {"Screenshot", {capText(keys.screenshot)}},
        {"Quit", caps(keys.quit, pad.quit)},
    };
}

float textWidth(const TextLabel& label) {
    const OverlayBox box = label.bounds();
    return box.right - box.left;
}

float textHeight(const TextLabel& label) {
    const OverlayBox box = label.bounds();
    return box.bottom - box.top;
}

// Where a label goes so that its box is centred on a row `height` tall at
// `top` (the box reaches one unit above the label's corner, for the outline).
float centredTop(const TextLabel& label, float top, float height) {
    return top + (height - textHeight(label)) / 2.0f + 1.0f;
}

void colour(TextLabel& label, const float (&rgb)[3], float opacity) {
    label.setColour(rgb[0], rgb[1], rgb[2], opacity);
    label.setBorderColour(0.0f, 0.0f, 0.0f, opacity);
}

// A line centred across the overlay with its top at y.
void centreLine(TextLabel& label, const Ref<FontResource>& font, float size,
                const std::string& text, float y, float depth) {
    label.setFont(font, size);
    label.setText(text);
    label.setOrigin(0.0f, 0.0f);
    label.setPose(0.0f, y, 0.0f);
    label.setPose((800.0f - textWidth(label)) / 2.0f, y, 0.0f);
    label.setDepth(depth);
}

} // namespace

void ScreenKeys::draw(const Ref<FontResource>& font, const KeyBindings& keys,
                      const JoystickLayout& pad, float menuOpacity, bool won,
                      const std::string& otherPrompt) {
    const float opacity = std::clamp(menuOpacity, 0.0f, 1.0f);
    menuShown_ = opacity > 0.0f;
    winShown_ = won;

    const std::vector<RowText> texts = rowTexts(keys, pad);
    rows_.resize(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        Row& row = rows_[i];
        row.action.setText(texts[i].action);
        row.keys.resize(texts[i].keys.size());
        for (std::size_t k = 0; k < row.keys.size(); ++k) {
            row.keys[k].label.setText(texts[i].keys[k]);
        }
        layOutRow(row, font, kFirstRowTop + kRowPitch * static_cast<float>(i), opacity);
    }

    std::string start = "PRESS " + upper(capText(keys.pause));
    if (pad.pause >= 0) {
        start += " OR " + upper(padButtonCap(pad.pause));
    }
    centreLine(startPrompt_, font, kStartPromptSize,
               otherPrompt.empty() ? start + " TO START" : otherPrompt, kStartPromptY,
               kMenuTextDepth);
    colour(startPrompt_, kGold, opacity);

    const std::string leave = "PRESS " + upper(capText(keys.quit)) + " TO LEAVE";
    centreLine(leavePrompt_, font, kLeavePromptSize, leave, kLeavePromptY, kLeaveDepth);
    // Under the menu as the victory picture is.
    colour(leavePrompt_, kGold, won ? 1.0f - opacity : 0.0f);
}

void ScreenKeys::layOutRow(Row& row, const Ref<FontResource>& font, float top, float opacity) {
    row.action.setFont(font, kNameSize);
    row.action.setOrigin(0.0f, 0.0f);
    row.action.setPose(0.0f, top, 0.0f);
    row.action.setPose(kNameRight - textWidth(row.action), centredTop(row.action, top, kCapHeight),
                       0.0f);
    row.action.setDepth(kMenuTextDepth);
    colour(row.action, kNameInk, opacity);

    float x = kCapLeft;
    for (Cap& cap : row.keys) {
        cap.label.setFont(font, kCapTextSize);
        cap.label.setOrigin(0.0f, 0.0f);
        const float width = textWidth(cap.label) + 2.0f * kCapPadding;
        cap.box.place(x, top, x + width, top + kCapHeight);
        cap.box.setOpacity(opacity, 0.9f);
        cap.box.setDepth(kMenuCapDepth);
        cap.label.setPose(x + kCapPadding, centredTop(cap.label, top, kCapHeight), 0.0f);
        cap.label.setDepth(kMenuTextDepth);
        colour(cap.label, {1.0f, 1.0f, 1.0f}, opacity);
        x += width + kCapGap;
    }
}

void ScreenKeys::addTo(DisplayList& overlay) {
    if (menuShown_) {
        for (Row& row : rows_) {
            row.action.addTo(overlay);
            for (Cap& cap : row.keys) {
                cap.box.addTo(overlay);
                cap.label.addTo(overlay);
            }
        }
        startPrompt_.addTo(overlay);
    }
    if (winShown_) {
        leavePrompt_.addTo(overlay);
    }
}

std::vector<const TextLabel*> ScreenKeys::labels() const {
    std::vector<const TextLabel*> all;
    for (const Row& row : rows_) {
        all.push_back(&row.action);
        for (const Cap& cap : row.keys) {
            all.push_back(&cap.label);
        }
    }
    all.push_back(&startPrompt_);
    all.push_back(&leavePrompt_);
    return all;
}

std::vector<const PanelBox*> ScreenKeys::caps() const {
    std::vector<const PanelBox*> all;
    for (const Row& row : rows_) {
        for (const Cap& cap : row.keys) {
            all.push_back(&cap.box);
        }
    }
    return all;
}
