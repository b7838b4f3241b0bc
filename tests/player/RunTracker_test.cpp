// The run tracker: a run ends when the first player's ship is destroyed or
// the waves are over, whichever comes first; its figures are then fixed on
// the head-up display, with a column for a second player in the game, and
// offered as the best run, which the menu shows from then on.

#include "app/KeyNames.h"
#include "app/SystemSettings.h"
#include "entities/PlayerShip.h"
#include "player/RunTracker.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The footer of the results names the restart key, so the fixture binds it to F5 for the expected
// texts. GoogleTest builds a new fixture object for each test, which gives each one its own
// tracker and keeps a best run from leaking into the next.
class RunTrackerTest : public testing::Test {
protected:
    void SetUp() override {
        // The settings are process-wide; the whole copy is put back in TearDown so that a test may
        // change them freely.
        saved_ = systemSettings;
        systemSettings.keys.restart = keyCode("F5");
    }
    void TearDown() override { systemSettings = saved_; }

    // Builds a ship that is still alive, with the given figures already on it. Shots fired go to
    // the ship's own shotCount while the others go to its tally, so the tracker has to gather from
    // both places. A test that wants the run to end by destruction sets destroyed itself.
    static Ref<PlayerShip> shipWith(float seconds, int raiders, int fired, int hit, float damage,
                                    int pickups) {
        Ref<PlayerShip> ship(new PlayerShip);
        ship->tally.seconds = seconds;
        ship->tally.raiders = raiders;
        ship->shotCount = fired;
        ship->tally.shotsHit = hit;
        ship->tally.damageTaken = damage;
        ship->tally.pickups = pickups;
        return ship;
    }

    RunTracker tracker;

private:
    SystemSettings saved_;
};

TEST_F(RunTrackerTest, TheRunEndsWhenTheFirstShipIsDestroyedAndItsFiguresStay) {
    Ref<PlayerShip> first = shipWith(125.7f, 12, 40, 10, 3.5f, 2);
    tracker.begin();
    // The arguments are the first ship, the second player's ship or null when there is none, and
    // whether the waves are over.
    tracker.afterStep(*first, nullptr, false);
    EXPECT_FALSE(tracker.over()) << "alive and the waves still coming";
    EXPECT_FALSE(tracker.results().shown());

    first->destroyed = true;
    tracker.afterStep(*first, nullptr, false);
    ASSERT_TRUE(tracker.over());
    // Texts come row by row, each label followed by its value. The time drops the fraction: 125.7
    // seconds is 2 minutes and 5 seconds, where rounding would show 2:06. Hits are 10 of 40, so
    // 25%.
    const std::vector<std::string> expected = {
        "Your ship was destroyed",
        "Player 1",
        "Time survived",
        "2:05",
        "Raiders destroyed",
        "12 of 100",
        "Shots fired",
        "40",
        "Shots hit",
        "10 (25%)",
        "Damage taken",
        "35", // hit points x 10, as the ship's status shows them
        "Pickups",
        "2",
        "A new best run!   F5: new game"};
    EXPECT_EQ(tracker.results().texts(), expected);
    // Must stop the test on failure, since the next line dereferences the best run.
    ASSERT_TRUE(tracker.bestRun().best());
    EXPECT_EQ(tracker.bestRun().best()->raiders, 12);

    // Later steps change nothing: the figures are those of the end.
    first->tally.raiders = 50;
    // Passing true brings the other ending after the run is already over; the heading must still
    // say that the ship was destroyed.
    tracker.afterStep(*first, nullptr, true);
    EXPECT_EQ(tracker.results().texts(), expected);
    EXPECT_EQ(tracker.bestRun().best()->raiders, 12);
}

TEST_F(RunTrackerTest, TheWinEndsTheRunWithAColumnForTheSecondPlayer) {
    Ref<PlayerShip> first = shipWith(300, 60, 500, 200, 12, 5);
    Ref<PlayerShip> second = shipWith(61, 30, 9, 0, 0, 0);
    tracker.begin();
    // Neither ship is destroyed, so the waves flag alone ends this run.
    tracker.afterStep(*first, second.get(), true);
    ASSERT_TRUE(tracker.over());
    const std::vector<std::string> texts = tracker.results().texts();
    // With a second ship each label is followed by two values, the first player's and then the
    // second's. Shares are worked out per player: 200 of 500 is 40%, and 0 of 9 is 0%.
    const std::vector<std::string> expected = {"The waves are over",
                                               "Player 1",
                                               "Player 2",
                                               "Time survived",
                                               "5:00",
                                               "1:01",
                                               "Raiders destroyed",
                                               "60 of 100",
                                               "30 of 100",
                                               "Shots fired",
                                               "500",
                                               "9",
                                               "Shots hit",
                                               "200 (40%)",
                                               "0 (0%)",
                                               "Damage taken",
                                               "120",
                                               "0",
                                               "Pickups",
                                               "5",
                                               "0",
                                               "A new best run!   F5: new game"};
    EXPECT_EQ(texts, expected);
}

TEST_F(RunTrackerTest, ALesserRunNamesTheBestAndANewRunStartsClean) {
    Ref<PlayerShip> good = shipWith(200, 20, 0, 0, 0, 0);
    good->destroyed = true;
    tracker.begin();
    tracker.afterStep(*good, nullptr, false);

    // A second begin clears the ended state and the results but keeps the best run, which the
    // footer below relies on.
    tracker.begin();
    EXPECT_FALSE(tracker.over());
    EXPECT_FALSE(tracker.results().shown());
    EXPECT_TRUE(tracker.results().texts().empty());

    // Lasts far longer, 500 seconds against 200, but has one raider fewer, and raiders count
    // first.
    Ref<PlayerShip> worse = shipWith(500, 19, 0, 0, 0, 0);
    worse->destroyed = true;
    tracker.afterStep(*worse, nullptr, false);
    EXPECT_FALSE(tracker.newBest());
    EXPECT_EQ(tracker.results().texts().back(), "Best run: 20 raiders in 3:20   F5: new game");
    // The menu's wording adds "of 100", which the footer leaves out; both show 200 seconds as
    // 3:20.
    EXPECT_EQ(RunTracker::bestRunText(*tracker.bestRun().best()),
              "Best run: 20 of 100 raiders in 3:20");
}

TEST_F(RunTrackerTest, AWatchedReplaysRunShowsButIsNoNewBest) {
    // Set before begin, which must not clear it. The figures are still shown at the end, but the
    // run is not offered as a best run, so none is held afterwards.
    tracker.setWatching(true);
    Ref<PlayerShip> first = shipWith(90, 7, 0, 0, 0, 0);
    first->destroyed = true;
    tracker.begin();
    tracker.afterStep(*first, nullptr, false);
    EXPECT_TRUE(tracker.over());
    EXPECT_TRUE(tracker.results().shown());
    EXPECT_FALSE(tracker.newBest());
    EXPECT_FALSE(tracker.bestRun().best());
}

TEST_F(RunTrackerTest, WithoutARestartKeyTheFooterNamesNone) {
    // Code 0 means the action has no key, so the footer drops its whole "new game" part. The run
    // has no raiders and still counts as the best, as there is no earlier one to beat.
    systemSettings.keys.restart = 0;
    Ref<PlayerShip> first = shipWith(1, 0, 0, 0, 0, 0);
    first->destroyed = true;
    tracker.begin();
    tracker.afterStep(*first, nullptr, false);
    EXPECT_EQ(tracker.results().texts().back(), "A new best run!");
}

} // namespace
