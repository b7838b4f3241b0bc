#pragma once
// RunTracker: watches one run of the game, from the start (or a restart) to
// its end, when the first player's ship is destroyed or the win picture
// shows, whichever comes first. At the end it takes each player's figures
// from the ships' tallies, shows them on the head-up display (ResultsPanel),
// and offers the first player's run to the best-run file. While the menu is
// shown it shows the best run so far across the top, once there is one.
//
// It only reads the game: the figures come from tallies the entities keep,
// and nothing the simulation computes depends on what happens here. The play
// state owns it, begins it on entering and on a restart, and hands it the
// players after every step of play.

#include "display/TextLabel.h"
#include "player/BestRunFile.h"
#include "player/ResultsPanel.h"
#include "player/RunRecord.h"

#include <optional>
#include <string>

class DisplayList;
class PlayerShip;

class RunTracker {
public:
    // Reads the best run from `path` (the player's data folder); without
    // this call the best is kept for this game only.
    void openBestRun(const std::string& path) { bestRun_.open(path); }

    // A new run: no results shown.
    void begin();

    // While a replay is watched, its run shows how it went but is offered as
    // no best run: it was offered when it was played.
    void setWatching(bool watching) { watching_ = watching; }
    // Whether the new-game key starts a new game here and now (not while a
    // replay is watched or a game is shared): the results name the key only
    // then, and follow when it changes while they show.
    void setNewGameOffered(bool offered);

    // A run's end as the step that ended it left it: the players' records
    // then, so that it can be handed over once that step is confirmed.
    struct RunEnd {
        RunRecord first;
        std::optional<RunRecord> second;
        bool won = false; // the win picture came up with the first player alive
    };
    // The end, if the run is over after this step (the first player's ship
    // destroyed or `won`, the win picture up); none while it goes on.
    // `second` is none while the second player is out.
    static std::optional<RunEnd> endOf(const PlayerShip& first, const PlayerShip* second, bool won);
    // The run ends as `end` says: its results show and the first player's
    // run is offered to the best-run file. Once per run; later ends are
    // ignored.
    void finish(const RunEnd& end);
    // After a step of play: endOf, then finish.
    void afterStep(const PlayerShip& first, const PlayerShip* second, bool won);

    // Every drawn frame: the menu's opacity sets what shows.
    void draw(const Ref<FontResource>& font, float menuFade);
    void addTo(DisplayList& overlay);

    bool over() const { return over_; }
    bool newBest() const { return newBest_; }
    const ResultsPanel& results() const { return results_; }
    const BestRunFile& bestRun() const { return bestRun_; }
    const TextLabel& bestRunLabel() const { return bestRunLabel_; }

    // The menu's line for a best run: "Best run: 37 of 100 raiders in 3:12".
    static std::string bestRunText(const RunRecord& run);

private:
    std::string footer() const;

    BestRunFile bestRun_;
    ResultsPanel results_;
    TextLabel bestRunLabel_; // on the menu
    bool over_ = false;
    bool newBest_ = false;
    bool watching_ = false;
    bool newGameOffered_ = true;
    ResultsPanel::Content shown_; // what the results show, for a new footer
};
