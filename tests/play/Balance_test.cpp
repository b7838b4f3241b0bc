// The balance of the default game, played by a simple scripted pilot: it
// aims at the nearest enemy and holds the fire button, steers away from the
// black hole and from enemies that come close, and fetches health when hurt.
// A fair game lets it through the first minute, lets it kill and heal, and
// still makes the last waves hard. The figures are printed for the record.

#include "Pilot.h"
#include "PlaySupport.h"
#include "world/EntityRegistry.h"
#include "world/PlayState.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kStepsPerSecond = 60;
constexpr int kPlaySeconds = 200; // past the hundredth enemy at about 156 s
constexpr int kFirstMinuteStep = 60 * kStepsPerSecond;
constexpr int kLastWavesStep = 140 * kStepsPerSecond; // a spawn every half second from here

class BalanceTest : public PlayTest, public testing::WithParamInterface<std::uint32_t> {};

TEST_P(BalanceTest, APilotSurvivesTheFirstMinuteKillsHealsAndMeetsHardLastWaves) {
    enterWithSeed(GetParam());
    startPlay();
    PilotFigures figures;
    Pilot pilot(figures);
    Ref<PlayerShip> ship = playState.player1();
    for (int step = 0; step < kPlaySeconds * kStepsPerSecond; ++step) {
        if (!entityRegistry.find(ship->id)) {
            ++figures.deaths;
            figures.lateDeaths += step >= kLastWavesStep;
            if (figures.firstDeath < 0.0f) {
                figures.firstDeath = static_cast<float>(step) / kStepsPerSecond;
            }
            ship = respawnPlayer();
        }
        pilot.fly(*ship);
        playState.update(kStep);
        pilot.account();
        const float health = std::max(ship->hitPoints, 0.0f) / (ship->hitPointCap - 1.0f);
        figures.lowestHealth = std::min(figures.lowestHealth, health);
        if (step < kFirstMinuteStep) {
            figures.lowestEarly = std::min(figures.lowestEarly, health);
        }
    }
    std::printf("balance seed %u: kills %d, deaths %d (%d in the last waves), pickups %d, "
                "first death %s %.1f s, lowest health %.0f%% (first minute %.0f%%), "
                "enemies left %d\n",
                GetParam(), figures.kills, figures.deaths, figures.lateDeaths, figures.pickups,
                figures.firstDeath < 0.0f ? "never, survived" : "at",
                figures.firstDeath < 0.0f ? static_cast<double>(kPlaySeconds)
                                          : static_cast<double>(figures.firstDeath),
                100.0 * static_cast<double>(figures.lowestHealth),
                100.0 * static_cast<double>(figures.lowestEarly), enemiesInRegistry());

    EXPECT_TRUE(figures.firstDeath < 0.0f || figures.firstDeath > 60.0f)
        << "died in the first minute";
    EXPECT_GE(figures.kills, 30);
    EXPECT_GE(figures.pickups, 3);
    // Hard at the end: the pilot dies at least once, or is brought low.
    EXPECT_TRUE(figures.deaths > 0 || figures.lowestHealth < 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BalanceTest, testing::Values(1u, 2024u, 777777u, 4242u));

} // namespace
