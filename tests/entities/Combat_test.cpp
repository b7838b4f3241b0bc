// Hits and pickups over the real collision passes: a killing shot's whole
// death sequence (explosion, shock wave, shake, removal, one health item per
// death, the console trace), and health items healing twice in their step.

#include "EntityScene.h"
#include "entities/EnemyShip.h"
#include "entities/HealthItem.h"
#include "entities/ParticleEmitter.h"
#include "entities/PlayerShip.h"
#include "entities/Projectile.h"
#include "support/ConsoleCapture.h"

namespace {

// Places ships, shots and items at chosen points, advances the scene by whole steps and reads the
// outcome from entity fields, the registry and the console. The tests built on tables of cases
// share one scene, so each case clears the registry before it makes its own entities. Console
// capture has to begin before the step whose output is wanted. Item lines are compared only after
// their pointers are masked, since those change from run to run.
class Combat : public EntityScene {};

// The item trace with pointer values masked: "Item::setTexture(*)".
std::vector<std::string> itemTrace(const std::string& output) {
    std::vector<std::string> lines =
        linesStarting(output, {"Trying to drop", "HealthItem::", "Item::", "collision"});
    for (std::string& line : lines) {
        for (const std::string call : {"Item::setTexture(", "HealthItem::doEffect("}) {
            // rfind with position 0 tests for a prefix. It comes before back(), which must not be
            // called on an empty line.
            if (line.rfind(call, 0) == 0 && line.back() == ')') {
                line = call + "*)";
            }
        }
    }
    return lines;
}

// What one death prints. The expected trace repeats this block per death, so two deaths must print
// two complete blocks, one after the other, with no "collision" line among them.
const std::vector<std::string> kDropTrace = {
    "Trying to drop health item", "HealthItem::configure(Health)", "Item::configure(Health)",
    "Item::setSize(0.5)", "Item::setTexture(*)"};

struct Strike {
    Vector2 from;     // where the shot starts, touching its enemy
    Vector2 velocity; // toward the enemy
    int enemy;        // index into the enemies of the case
};

// The deaths are counted per killing strike, not per enemy: a ship hit twice in one step dies
// twice. The count must not exceed the number of strikes, because the test looks up strikes[death]
// for each one.
struct KillCase {
    const char* name;
    std::vector<Vector2> enemies;
    std::vector<Strike> strikes;
    int deaths;
};

} // namespace

TEST_F(Combat, KillingShotsRunTheDeathSequenceAndDropOneItemPerDeath) {
    const KillCase cases[] = {
        {"one kill", {{3, 3}}, {{{3, 2.45f}, {0, 5}, 0}}, 1},
        {"two enemies in one step",
         {{3, 3}, {6, 5}},
         {{{3, 2.45f}, {0, 5}, 0}, {{6.55f, 5}, {-5, 0}, 1}},
         2},
        {"one enemy hit twice", {{3, 3}}, {{{3, 2.45f}, {0, 5}, 0}, {{3, 3.55f}, {0, -5}, 0}}, 2},
    };
    for (const KillCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Effects and items are counted over the whole registry, and the shake is compared with a
        // fixed value, so leftovers from the previous case would spoil both.
        entityRegistry.clear();
        resetShake();
        std::vector<Ref<EnemyShip>> enemies;
        for (std::size_t i = 0; i < c.enemies.size(); ++i) {
            // Each enemy gets its own angle, 0.4 for the first and 1.4 for the second, so that a
            // dropped item can be traced back to the ship it came from.
            enemies.push_back(make<EnemyShip>("Enemy", c.enemies[i], {}, 0.4f + i));
        }
        for (const Strike& strike : c.strikes) {
            make<Projectile>("Killer", strike.from, strike.velocity);
        }
        captureConsole();
        step();
        const std::string output = capturedConsole();

        for (const Ref<EnemyShip>& enemy : enemies) {
            EXPECT_FALSE(registered(enemy)) << "gone at the flush that ends the step";
        }
        // The same 0.3 holds for one death and for two: shakes in one step do not add up.
        EXPECT_FLOAT_EQ(shakeAmount(), 0.3f);
        const std::vector<Ref<ParticleEmitter>> effects = all<ParticleEmitter>();
        ASSERT_EQ(effects.size(), 2u * c.deaths) << "an explosion and a shock wave per death";
        // Effects are read in pairs, so two deaths must give particle counts 3, 2, 3, 2. The size
        // assertion above keeps effects[i + 1] in range.
        for (std::size_t i = 0; i < effects.size(); i += 2) {
            EXPECT_EQ(effects[i]->particles.size(), 3u) << "Ship Explode first";
            EXPECT_EQ(effects[i + 1]->particles.size(), 2u) << "then Shockwave";
        }

        const std::vector<Ref<HealthItem>> items = all<HealthItem>();
        ASSERT_EQ(items.size(), static_cast<std::size_t>(c.deaths));
        std::vector<std::string> expectedTrace;
        for (int death = 0; death < c.deaths; ++death) {
            // Items are expected in the order of the strikes. With two enemies the second item
            // lies at (6, 5) with angle 1.4; with one enemy hit twice both items lie at (3, 3)
            // with angle 0.4.
            const int enemy = c.strikes[death].enemy;
            const RigidBody& dropped = items[death]->rigidBody;
            EXPECT_EQ(dropped.position, c.enemies[enemy])
                << "where it died, before the step moved it";
            EXPECT_FLOAT_EQ(dropped.angle, 0.4f + enemy);
            EXPECT_EQ(dropped.velocity, Vector2());
            EXPECT_EQ(dropped.inverseMass, 0.0f) << "lies where the enemy died";
            expectedTrace.insert(expectedTrace.end(), kDropTrace.begin(), kDropTrace.end());
        }
        EXPECT_EQ(itemTrace(output), expectedTrace);

        // The dropped items lie still: nothing pulls or pushes them.
        attractor.strength = 5.0f;
        for (int i = 0; i < 30; ++i) {
            step();
        }
        // The next case uses the same attractor, so its pull is switched off before new enemies
        // and shots are made.
        attractor.strength = 0.0f;
        for (const Ref<HealthItem>& item : items) {
            EXPECT_EQ(item->rigidBody.position, item->circle.position);
            EXPECT_EQ(item->rigidBody.velocity, Vector2());
        }
    }
}

TEST_F(Combat, ShipOfTheItemsTeamIsHealedTwiceInItsStepWithinTheCap) {
    struct HealCase {
        const char* section;
        float hitPoints;
        float expected;
        bool picked;
    };
    const HealCase cases[] = {
        {"Player1", 3, 9, true},   // amount 3, once per collision pass
        {"Player1", 8, 10, true},  // the cap: the configured 10
        {"Player1", 10, 10, true}, // already full
        {"Enemy", 1, 1, false},    // another team: only a physical touch
    };
    for (const HealCase& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " at " + std::to_string(c.hitPoints));
        entityRegistry.clear();
        // Both branches are wrapped in Ref<Ship> because the conditional operator needs one common
        // type for them.
        Ref<Ship> ship = c.picked ? Ref<Ship>(make<PlayerShip>(c.section, {4, 4}))
                                  : Ref<Ship>(make<EnemyShip>(c.section, {4, 4}));
        ship->hitPoints = c.hitPoints;
        Ref<HealthItem> item = make<HealthItem>("Health", {4.6f, 4});
        item->rigidBody.setMass(0.0f);

        captureConsole();
        step();
        const std::string output = capturedConsole();

        EXPECT_FLOAT_EQ(ship->hitPoints, c.expected);
        EXPECT_EQ(registered(item), !c.picked) << "a used item is gone from the next step";
        // Each collision pass prints a pair of lines, also when the ship is already full. For the
        // other team the trace must be empty.
        const std::vector<std::string> picked = {"collision", "HealthItem::doEffect(*)",
                                                 "collision", "HealthItem::doEffect(*)"};
        EXPECT_EQ(itemTrace(output), c.picked ? picked : std::vector<std::string>{});
        // The cast gives null for an EnemyShip, so the tally is checked only in the player cases.
        if (auto* player = dynamic_cast<PlayerShip*>(ship.get())) {
            EXPECT_EQ(player->tally.pickups, 1) << "two effects, one pickup";
            EXPECT_FLOAT_EQ(player->tally.damageTaken, 0.0f) << "healing is no damage";
        }
    }
}

// The run's figures: the player's ship is credited with what its own shots
// do, once per shot, and with a raider only by the strike that destroyed it.
TEST_F(Combat, APlayersTallyCountsItsShotsHitsAndRaidersOnce) {
    // A second shot arriving at a ship already destroyed in that step still counts as a hit, but
    // not as another raider.
    struct TallyCase {
        const char* name;
        const char* section;
        int shots; // fired in the same step, from the same place
        int hits;
        int raiders;
    };
    const TallyCase cases[] = {
        {"a shot that destroys", "Killer", 1, 1, 1},
        {"a shot that only damages", "Normal Shot", 1, 1, 0},
        {"two shots at once, the second at a wreck", "Killer", 2, 2, 1},
        {"two weaker shots that destroy together", "Normal Shot", 2, 2, 1},
    };
    for (const TallyCase& c : cases) {
        SCOPED_TRACE(c.name);
        entityRegistry.clear();
        Ref<PlayerShip> player = make<PlayerShip>("Player1", {3, 2}); // aims along +y
        Ref<EnemyShip> enemy = make<EnemyShip>("Enemy", {3, 3});
        for (int i = 0; i < c.shots; ++i) {
            player->fire(c.section);
        }
        // The shots are fired outside a step, and it is the end of a step that otherwise flushes
        // the registry, so it is flushed by hand here.
        entityRegistry.flush();
        captureConsole();
        step();
        step();
        capturedConsole();

        EXPECT_EQ(player->shotCount, c.shots);
        EXPECT_EQ(player->tally.shotsHit, c.hits);
        EXPECT_EQ(player->tally.raiders, c.raiders);
        // The enemy may leave the registry only if a raider was credited; after a single weaker
        // shot it must still be there.
        EXPECT_EQ(registered(enemy), c.raiders == 0);
    }
}

TEST_F(Combat, ShotsAtAPlayerAddToTheDamageItTookAndCreditNobody) {
    // Both rounds expect the same figures: a ship is not spared its own shot, and earns no hit by
    // it.
    for (const bool ownShot : {false, true}) {
        SCOPED_TRACE(ownShot ? "its own shot, come back" : "a raider's shot");
        entityRegistry.clear();
        Ref<PlayerShip> player = make<PlayerShip>("Player1", {3, 3});
        Ref<EnemyShip> enemy = make<EnemyShip>("Enemy", {3, 1.5f});
        // The shot starts between the two ships, 0.55 below the player, and moves up, away from
        // the enemy at y 1.5.
        Ref<Projectile> shot = make<Projectile>("Player Bolt", {3, 2.45f}, {0, 2});
        // The shooter's id is the only difference between the rounds, set by hand because no ship
        // fired this shot.
        shot->shooter = ownShot ? player->id : enemy->id;
        step();
        EXPECT_FLOAT_EQ(player->tally.damageTaken, 1.0f);
        EXPECT_FLOAT_EQ(player->hitPoints, 9.0f);
        EXPECT_EQ(player->tally.shotsHit, 0) << "only hits on raiders count";
    }
}

TEST_F(Combat, ItemVanishesWhenAPositiveTtlRunsOutAndStaysWithoutOne) {
    Ref<HealthItem> fading = make<HealthItem>("Fading Health", {2, 2}); // ttl 1
    Ref<HealthItem> lasting = make<HealthItem>("Health", {6, 6});       // no ttl
    // Three steps make 0.75 s, short of the ttl of 1; the fourth reaches it exactly, and that is
    // enough to remove the item. Quarters add up in binary without rounding, so the limit is not
    // missed by a hair.
    for (int i = 0; i < 3; ++i) {
        step(0.25f);
    }
    EXPECT_TRUE(registered(fading));
    step(0.25f);
    EXPECT_FALSE(registered(fading));
    // Another 150 s, to show that an item without a ttl does not expire late either.
    for (int i = 0; i < 600; ++i) {
        step(0.25f);
    }
    EXPECT_TRUE(registered(lasting));
}
