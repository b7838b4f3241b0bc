/*
 * Turns the ships' state after a step into a single end of run, and keeps the results panel and
 * the menu's best-run line up to date with it. afterStep asks endOf for an end and passes it to
 * finish, where over_ lets the first one through and blocks the rest until begin clears it. finish
 * keeps what it showed in shown_, so that setNewGameOffered can rewrite the footer later. draw
 * lays out and fades the texts that addTo puts on the overlay.
 */
#include "player/RunTracker.h"

#include "app/KeyNames.h"
#include "app/SystemSettings.h"
#include "entities/PlayerShip.h"

#include <algorithm>

namespace {

// Across the top of the menu picture, above its title, over it as it fades.
constexpr float kBestRunX = 400.0f;
constexpr float kBestRunY = 22.0f;
constexpr float kBestRunSize = 16.0f;
constexpr float kBestRunDepth = 0.25f; // above the menu picture (0.2)

} // namespace

void RunTracker::begin() {
    over_ = false;
    newBest_ = false;
    results_.hide();
}

std::optional<RunTracker::RunEnd> RunTracker::endOf(const PlayerShip& first,
                                                    const PlayerShip* second, bool won) {
    if (!(first.destroyed || won)) {
        return std::nullopt;
    }
    RunEnd end;
    // Dying in the very step that brings up the win picture counts as a loss: won = true with the
    // ship destroyed gives end.won = false.
    end.won = won && !first.destroyed;
    end.first = runRecordOf(first);
    if (second) {
        end.second = runRecordOf(*second);
    }
    return end;
}

void RunTracker::afterStep(const PlayerShip& first, const PlayerShip* second, bool won) {
    if (!over_) {
        if (const std::optional<RunEnd> end = endOf(first, second, won)) {
            finish(*end);
        }
    }
}

void RunTracker::finish(const RunEnd& end) {
    if (over_) {
        return;
    }
    over_ = true;
    ResultsPanel::Content content;
    content.won = end.won;
    content.first = end.first;
    content.second = end.second;
    // The order counts: && keeps a watched run from being offered at all, and footer() below reads
    // newBest_ and the best run, so both must be settled first.
    newBest_ = !watching_ && bestRun_.offer(content.first);
    content.footer = footer();
    results_.show(content);
    shown_ = content;
}

void RunTracker::setNewGameOffered(bool offered) {
    if (offered == newGameOffered_) {
        return;
    }
    newGameOffered_ = offered;
    if (results_.shown()) {
        shown_.footer = footer();
        results_.show(shown_);
    }
}

std::string RunTracker::footer() const {
    std::string text = newBest_ ? "A new best run!" : "Best run: ";
    if (!newBest_ && bestRun_.best()) {
        text += std::to_string(bestRun_.best()->raiders) + " raiders in " +
                ResultsPanel::clockText(bestRun_.best()->seconds);
    }
    const std::string key = keyLabel(systemSettings.keys.restart);
    if (newGameOffered_ && !key.empty()) {
        text += "   " + key + ": new game";
    }
    return text;
}

std::string RunTracker::bestRunText(const RunRecord& run) {
    return "Best run: " + std::to_string(run.raiders) + " of " +
           std::to_string(kRaidersInTheWaves) + " raiders in " +
           ResultsPanel::clockText(run.seconds);
}

void RunTracker::draw(const Ref<FontResource>& font, float menuFade) {
    const float menuOpacity = std::clamp(menuFade, 0.0f, 1.0f);
    // Results and best-run line cross-fade: a menuFade of 0.3 draws the results at 0.7 and the
    // line at 0.3.
    results_.draw(font, 1.0f - menuOpacity);
    if (const auto& best = bestRun_.best()) {
        bestRunLabel_.setFont(font, kBestRunSize);
        bestRunLabel_.setText(bestRunText(*best));
        bestRunLabel_.centreOrigin();
        bestRunLabel_.setPose(kBestRunX, kBestRunY, 0.0f);
        bestRunLabel_.setDepth(kBestRunDepth);
        bestRunLabel_.setColour(1.0f, 0.85f, 0.35f, menuOpacity);
        bestRunLabel_.setBorderColour(0.0f, 0.0f, 0.0f, menuOpacity);
    }
}

void RunTracker::addTo(DisplayList& overlay) {
    results_.addTo(overlay);
    if (bestRun_.best()) {
        bestRunLabel_.addTo(overlay);
    }
}
