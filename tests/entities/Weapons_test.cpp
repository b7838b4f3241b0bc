// Weapons: the held trigger's exact rate whatever the step, a shot of rate 0
// firing once, rockets alternating sides with straight shots counting too,
// launch positions and speeds, and the enemies' random trigger.

#include "EntityScene.h"
#include "entities/EnemyShip.h"
#include "entities/PlayerShip.h"
#include "entities/Projectile.h"
#include "entities/RandomBetween.h"

#include <cmath>

namespace {

// A ship whose weapon fires one section for both triggers.
class Gunner : public Ship {
public:
    void shoot(float dt) override { handleWeapon(dt, section, section); }
    std::string section;
};

class Weapons : public EntityScene {};

Vector2 direction(float angle) {
    return Vector2(-std::sin(angle), std::cos(angle));
}

} // namespace

TEST_F(Weapons, HeldTriggerFiresRateShotsPerSecondWhateverTheStep) {
    // Normal Shot: rate 6. Steps that divide the second and steps that do not.
    for (const float dt : {1.0f / 60, 1.0f / 144, 0.013f, 1.0f / 25, 0.1f}) {
        SCOPED_TRACE(dt);
        entityRegistry.clear();
        Ref<PlayerShip> ship = make<PlayerShip>("Player1", {5, 4});
        ship->trigger = true;
        const int steps = static_cast<int>(std::lround(60.0 / dt)); // a minute's hold
        for (int i = 0; i < steps; ++i) {
            step(dt);
            if (i == 0) {
                EXPECT_EQ(ship->shotCount, 1) << "a cleared cooldown fires in the first step";
            }
        }
        EXPECT_EQ(ship->shotCount, 360);
        EXPECT_FALSE(all<Projectile>().empty());

        // Released: the negative remainder goes, so the next shot waits a full period.
        ship->trigger = false;
        step(dt);
        EXPECT_GE(ship->cooldown, 0.0f);
        EXPECT_LE(ship->cooldown, 1.0f / 6);
    }
}

TEST_F(Weapons, RateZeroFiresOnceUntilTheNextConfigure) {
    Ref<Gunner> gunner = make<Gunner>("Player1", {5, 4});
    gunner->section = "Once";
    gunner->trigger = true;
    for (int i = 0; i < 300; ++i) {
        step();
    }
    EXPECT_EQ(gunner->shotCount, 1);
    EXPECT_TRUE(std::isinf(gunner->cooldown));

    gunner->configure("Player1"); // clears the cooldown, keeps the count
    gunner->trigger = true;
    step();
    EXPECT_EQ(gunner->shotCount, 2);
}

TEST_F(Weapons, RocketsAlternateSidesAndEveryShotCountsLaunchedFromTheAim) {
    Ref<PlayerShip> ship = make<PlayerShip>("Player1", {2, 3}, {1, 1}, 0.7f);
    ship->aimAngle = 0.3f;
    struct Shot {
        const char* section;
        float period;
        int side;     // rockets only
        float turn;   // from the aim, radians
        float offset; // launch distance from the centre
        float speed;
    };
    const float rocketOffset = 0.45f * (0.3f + 1.01f);
    const float boltOffset = 0.5f * (0.2f + 1.01f);
    const Shot shots[] = {
        {"Big Shot", 0.5f, 0, -10, rocketOffset, 7.5f},
        {"Big Shot", 0.5f, 1, 10, rocketOffset, 7.5f},
        {"Normal Shot", 1.0f / 6, 0, 0, boltOffset, 9},
        {"Big Shot", 0.5f, 1, 10, rocketOffset, 7.5f}, // the bolt advanced the alternation
    };
    for (const Shot& expected : shots) {
        SCOPED_TRACE(expected.section);
        const std::size_t before = all<Projectile>().size();
        EXPECT_FLOAT_EQ(ship->fire(expected.section), expected.period);
        entityRegistry.flush();
        const std::vector<Ref<Projectile>> projectiles = all<Projectile>();
        ASSERT_EQ(projectiles.size(), before + 1);
        const Projectile& shot = *projectiles.back();

        const Vector2 dir = direction(0.3f + expected.turn);
        const Vector2 at = Vector2(2, 3) + dir * expected.offset;
        EXPECT_NEAR(shot.rigidBody.position.x, at.x, 1e-5);
        EXPECT_NEAR(shot.rigidBody.position.y, at.y, 1e-5);
        EXPECT_FLOAT_EQ(shot.rigidBody.angle, 0.7f) << "the ship's own angle";
        EXPECT_NEAR(shot.rigidBody.velocity.x, dir.x * expected.speed, 1e-5)
            << "the ship's velocity is not added";
        EXPECT_NEAR(shot.rigidBody.velocity.y, dir.y * expected.speed, 1e-5);
        EXPECT_EQ(shot.rigidBody.angularVelocity, 0.0f);
        EXPECT_EQ(shot.circle.position, shot.rigidBody.position);
        if (shot.rocket == 1) {
            EXPECT_EQ(shot.rocketSide, expected.side);
            EXPECT_TRUE(shot.rigidBody.rocket);
        }
        EXPECT_NEAR(shot.displayAngle, std::atan2(dir.x, -dir.y), 1e-5);
    }
    EXPECT_EQ(ship->shotCount, 4);
}

TEST_F(Weapons, StraightShotStartsJustOutsideTheShipRocketOverlapsIt) {
    // Gap between the ship's circle (radius 0.5) and the shot's, for a bolt of
    // size 0.2 and a rocket of size 0.3.
    Ref<PlayerShip> ship = make<PlayerShip>("Player1", {4, 4});
    ship->fire("Normal Shot");
    ship->fire("Big Shot");
    entityRegistry.flush();
    const std::vector<Ref<Projectile>> shots = all<Projectile>();
    ASSERT_EQ(shots.size(), 2u);
    auto gap = [&](const Projectile& shot) {
        return (shot.rigidBody.position - Vector2(4, 4)).length() - shot.circle.radius - 0.5f;
    };
    EXPECT_NEAR(gap(*shots[0]), 0.005f, 1e-5);
    EXPECT_NEAR(gap(*shots[1]), -(0.0455f + 0.05f * 0.3f), 1e-5) << "overlap 0.0455 + 0.05 x size";
}

TEST_F(Weapons, EnemyFiresOnlyInStepsWhoseRollPullsTheTrigger) {
    // Replay the generator: each step draws a roll, and a second draw for the
    // shot kind when the roll is below 1 of 10. A seed whose first steps hold fire.
    std::uint32_t seed = 0;
    int firingStep = -1;
    int kind = -1;
    while (firingStep < 3) {
        Random::seed(++seed);
        firingStep = -1;
        for (int i = 0; firingStep < 0; ++i) {
            if (randomBetween(0, 10) < 1) {
                firingStep = i;
                kind = randomBetween(0, 1) < 0.5 ? 0 : 1;
            }
        }
    }

    Random::seed(seed);
    Ref<EnemyShip> enemy = make<EnemyShip>("Enemy", {5, 4});
    for (int i = 0; i <= firingStep; ++i) {
        EXPECT_EQ(enemy->shotCount, 0);
        step();
    }
    EXPECT_EQ(enemy->shotCount, 1);
    EXPECT_EQ(enemy->bigShot, kind);
    EXPECT_TRUE(enemy->trigger);
}
