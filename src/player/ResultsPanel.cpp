#include "player/ResultsPanel.h"

#include "display/DisplayList.h"

#include <cstdio>

namespace {

// The box, in overlay units: below the win picture's words, clear of the
// frame-rate text in the lower left corner and of the window's bottom edge.
constexpr float kLeft = 160.0f;
constexpr float kRight = 700.0f;
constexpr float kTop = 404.0f;
constexpr float kBottom = 582.0f;
constexpr float kFillOpacity = 0.85f; // the field shows faintly through, as in the menu's box

// Above the win picture (0.3), below nothing else on the overlay.
constexpr float kBackdropDepth = 0.35f;
constexpr float kTextDepth = 0.36f;

// A line of text at size s is 1.5 s high and outlined one unit round, so
// rows of 12 are 20 units high: a pitch of 21 leaves a unit between rows
// that no window size rounds away. The players' names share the title's line.
constexpr float kTitleSize = 14.0f;
constexpr float kRowSize = 12.0f;
constexpr float kTitleY = kTop + 4.0f;
constexpr float kHeaderY = kTop + 6.0f;
constexpr float kFirstRowY = kTop + 29.0f;
constexpr float kRowStep = 21.0f;
constexpr float kFooterY = kFirstRowY + 6.0f * kRowStep;
constexpr float kNameX = kLeft + 15.0f;
constexpr float kFirstColumnX = kLeft + 300.0f;
constexpr float kSecondColumnX = kLeft + 420.0f;

constexpr float kGold[3] = {1.0f, 0.85f, 0.35f};
constexpr float kPale[3] = {0.6f, 0.9f, 1.0f};
constexpr float kWhite[3] = {1.0f, 1.0f, 1.0f};

constexpr float kShownHitPoints = 10.0f; // the ship's status shows hit points x 10

constexpr const char* kRowNames[] = {"Time survived", "Raiders destroyed", "Shots fired",
                                     "Shots hit",     "Damage taken",      "Pickups"};

std::vector<std::string> rowValues(const RunRecord& run) {
    char hit[48];
    std::snprintf(hit, sizeof hit, "%d (%d%%)", run.shotsHit, run.accuracyPercent());
    return {ResultsPanel::clockText(run.seconds),
            std::to_string(run.raiders) + " of " + std::to_string(kRaidersInTheWaves),
            std::to_string(run.shotsFired),
            hit,
            ResultsPanel::damageText(run.damageTaken),
            std::to_string(run.pickups)};
}

} // namespace

std::string ResultsPanel::clockText(float seconds) {
    const auto whole = static_cast<long>(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

std::string ResultsPanel::damageText(float hitPoints) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(hitPoints * kShownHitPoints));
    return text;
}

void ResultsPanel::addCell(const std::string& text, float x, float y, float size,
                           const float (&rgb)[3]) {
    Cell& cell = cells_.emplace_back();
    cell.label.setText(text);
    cell.label.setPose(x, y, 0.0f);
    cell.label.setDepth(kTextDepth);
    cell.glyphSize = size;
    cell.r = rgb[0];
    cell.g = rgb[1];
    cell.b = rgb[2];
}

void ResultsPanel::show(const Content& content) {
    cells_.clear();
    addCell(content.won ? "The waves are over" : "Your ship was destroyed", kNameX, kTitleY,
            kTitleSize, kGold);
    addCell("Player 1", kFirstColumnX, kHeaderY, kRowSize, kPale);
    if (content.second) {
        addCell("Player 2", kSecondColumnX, kHeaderY, kRowSize, kPale);
    }
    const std::vector<std::string> first = rowValues(content.first);
    const std::vector<std::string> second =
        content.second ? rowValues(*content.second) : std::vector<std::string>();
    for (std::size_t row = 0; row < std::size(kRowNames); ++row) {
        const float y = kFirstRowY + kRowStep * static_cast<float>(row);
        addCell(kRowNames[row], kNameX, y, kRowSize, kPale);
        addCell(first[row], kFirstColumnX, y, kRowSize, kWhite);
        if (content.second) {
            addCell(second[row], kSecondColumnX, y, kRowSize, kWhite);
        }
    }
    addCell(content.footer, kNameX, kFooterY, kRowSize, kGold);

    backdrop_.place(kLeft, kTop, kRight, kBottom);
    backdrop_.setDepth(kBackdropDepth);
    shown_ = true;
}

void ResultsPanel::hide() {
    shown_ = false;
    cells_.clear();
}

void ResultsPanel::draw(const Ref<FontResource>& font, float opacity) {
    if (!shown_) {
        return;
    }
    backdrop_.setOpacity(opacity, kFillOpacity);
    for (Cell& cell : cells_) {
        cell.label.setFont(font, cell.glyphSize);
        cell.label.setColour(cell.r, cell.g, cell.b, opacity);
        cell.label.setBorderColour(0.0f, 0.0f, 0.0f, opacity);
    }
}

void ResultsPanel::addTo(DisplayList& overlay) {
    if (!shown_) {
        return;
    }
    backdrop_.addTo(overlay);
    for (Cell& cell : cells_) {
        cell.label.addTo(overlay);
    }
}

std::vector<const TextLabel*> ResultsPanel::labels() const {
    std::vector<const TextLabel*> labels;
    for (const Cell& cell : cells_) {
        labels.push_back(&cell.label);
    }
    return labels;
}

std::vector<std::string> ResultsPanel::texts() const {
    std::vector<std::string> texts;
    for (const Cell& cell : cells_) {
        texts.push_back(cell.label.text());
    }
    return texts;
}
