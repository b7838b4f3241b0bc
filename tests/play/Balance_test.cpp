// The balance of the default game, played by a simple scripted pilot: it
// aims at the nearest enemy and holds the fire button, steers away from the
// black hole and from enemies that come close, and fetches health when hurt.
// A fair game lets it through the first minute, lets it kill and heal, and
// still makes the last waves hard. The figures are printed for the record.

#include "PlaySupport.h"
#include "entities/BlackHole.h"
#include "entities/EnemyShip.h"
#include "entities/HealthItem.h"
#include "world/EntityRegistry.h"
#include "world/KeyboardMouseController.h"
#include "world/PlayState.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace {

constexpr int kStepsPerSecond = 60;
constexpr int kPlaySeconds = 200; // past the hundredth enemy at about 156 s
constexpr int kFirstMinuteStep = 60 * kStepsPerSecond;
constexpr int kLastWavesStep = 140 * kStepsPerSecond; // a spawn every half second from here

// How the pilot flies.
constexpr float kHoleWary = 2.6f;      // keeps this far from the black hole
constexpr float kEnemyWary = 1.8f;     // backs off from enemies this close
constexpr float kWallWary = 0.8f;      // turns back this far from a wall
constexpr float kHealWhenBelow = 0.8f; // fraction of full hit points

struct Figures {
    int kills = 0;
    int deaths = 0;
    int pickups = 0;
    float firstDeath = -1.0f;  // seconds of play; -1: never died
    float lowestHealth = 1.0f; // fraction of full hit points
    float lowestEarly = 1.0f;  // the same, over the first minute
    int lateDeaths = 0;        // deaths once the interval is at its shortest
};

Vector2 positionOf(Entity& entity) {
    return entity.body()->position;
}

float length(Vector2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// A push away from `from` that grows as the distance falls below `wary`.
Vector2 repel(Vector2 at, Vector2 from, float wary) {
    const Vector2 away = at - from;
    const float d = length(away);
    if (d >= wary || d < 1e-4f) {
        return {};
    }
    return away / d * ((wary - d) / wary) * 3.0f;
}

class Pilot {
public:
    explicit Pilot(Figures& figures) : figures_(figures) {}

    // Looks at the world before a step and sets the controller's inputs.
    void fly(PlayerShip& ship) {
        const Vector2 at = positionOf(ship);
        Vector2 steer;
        Entity* nearestEnemy = nullptr;
        float enemyDistance = 1e9f;
        Entity* nearestHealth = nullptr;
        float healthDistance = 1e9f;
        for (const auto& entry : entityRegistry) {
            Entity& entity = *entry.second;
            if (dynamic_cast<EnemyShip*>(&entity)) {
                const float d = length(positionOf(entity) - at);
                if (d < enemyDistance) {
                    enemyDistance = d;
                    nearestEnemy = &entity;
                }
                steer += repel(at, positionOf(entity), kEnemyWary);
            } else if (dynamic_cast<HealthItem*>(&entity)) {
                const Vector2 item = positionOf(entity);
                // Items next to the black hole are not worth the trip.
                if (length(item - Vector2(blackHole.x(), blackHole.y())) < kHoleWary) {
                    continue;
                }
                const float d = length(item - at);
                if (d < healthDistance) {
                    healthDistance = d;
                    nearestHealth = &entity;
                }
            }
        }
        steer += repel(at, Vector2(blackHole.x(), blackHole.y()), kHoleWary) * 2.0f;
        steer += repel(at, Vector2(-0.5f, at.y), kWallWary);
        steer += repel(at, Vector2(9.7f, at.y), kWallWary);
        steer += repel(at, Vector2(at.x, -0.5f), kWallWary);
        steer += repel(at, Vector2(at.x, 7.5f), kWallWary);
        const bool hurt = ship.hitPoints < (ship.hitPointCap - 1.0f) * kHealWhenBelow;
        if (nearestHealth && hurt) {
            const Vector2 toward = positionOf(*nearestHealth) - at;
            steer += toward / std::max(length(toward), 0.1f);
        }
        const float s = length(steer);
        keyboardMouseController.direction = s > 1.0f ? steer / s : steer;
        if (nearestEnemy) {
            keyboardMouseController.target = positionOf(*nearestEnemy);
            ship.trigger = true;
            ship.bigShot = 0;
        } else {
            ship.trigger = false;
        }
    }

    // Counts what the step changed: enemies gone are kills, health items
    // gone before their time are pickups.
    void account() {
        std::set<EntityId> enemiesNow;
        for (const auto& entry : entityRegistry) {
            if (dynamic_cast<EnemyShip*>(entry.second.get())) {
                enemiesNow.insert(entry.first);
            } else if (auto* item = dynamic_cast<HealthItem*>(entry.second.get())) {
                items_.emplace(entry.first, Ref<HealthItem>(item));
            }
        }
        for (EntityId id : enemies_) {
            figures_.kills += enemiesNow.count(id) == 0;
        }
        enemies_ = enemiesNow;
        for (auto it = items_.begin(); it != items_.end();) {
            if (entityRegistry.find(it->first)) {
                ++it;
                continue;
            }
            figures_.pickups += it->second->ttl > 0.0f;
            it = items_.erase(it);
        }
    }

private:
    Figures& figures_;
    std::set<EntityId> enemies_;
    std::map<EntityId, Ref<HealthItem>> items_;
};

// A fresh first-player ship where the game puts it, steered and aimed at
// as the play state's own.
Ref<PlayerShip> respawn() {
    Ref<PlayerShip> ship(new PlayerShip);
    ship->configure("Player1");
    ship->place(Vector3(3.0f, 3.0f, 0.0f), Vector3(0.0f, 0.0f, 3.0f));
    entityRegistry.add(ship);
    keyboardMouseController.ship = ship;
    targetShip = ship;
    return ship;
}

class BalanceTest : public PlayTest, public testing::WithParamInterface<std::uint32_t> {};

TEST_P(BalanceTest, APilotSurvivesTheFirstMinuteKillsHealsAndMeetsHardLastWaves) {
    enterWithSeed(GetParam());
    startPlay();
    Figures figures;
    Pilot pilot(figures);
    Ref<PlayerShip> ship = playState.player1();
    for (int step = 0; step < kPlaySeconds * kStepsPerSecond; ++step) {
        if (!entityRegistry.find(ship->id)) {
            ++figures.deaths;
            figures.lateDeaths += step >= kLastWavesStep;
            if (figures.firstDeath < 0.0f) {
                figures.firstDeath = static_cast<float>(step) / kStepsPerSecond;
            }
            ship = respawn();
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
