// Projectiles over the real collision passes: never against each other,
// rockets through shields, pushes and team damage, bounces counted at every
// strike (walls too), the rocket's curve, ttl ends and the last tenth's fade.

#include "EntityScene.h"
#include "display/DisplayList.h"
#include "entities/EnemyShip.h"
#include "entities/ParticleEmitter.h"
#include "entities/PlayerShip.h"
#include "entities/Projectile.h"
#include "support/ArenaWalls.h"

#include <cmath>

namespace {

class Projectiles : public EntityScene {};

// The arena's four walls as an entity without a body, like the arena.
class Walls : public Entity {
public:
    Shape* shape() override { return &walls.compound; }
    ArenaWalls walls;
};

} // namespace

TEST_F(Projectiles, TwoProjectilesNeverCollide) {
    // Brittle shots end at their first strike; these overlap head on.
    Ref<Projectile> a = make<Projectile>("Brittle", {3, 3}, {4, 0});
    Ref<Projectile> b = make<Projectile>("Brittle", {3.1f, 3}, {-4, 0});
    step();
    EXPECT_TRUE(registered(a));
    EXPECT_TRUE(registered(b));
    EXPECT_FLOAT_EQ(a->rigidBody.velocity.x, 4 * 0.999f) << "damped, never pushed";
    EXPECT_FLOAT_EQ(b->rigidBody.velocity.x, -4 * 0.999f);
}

TEST_F(Projectiles, StrikesPushDamageOnlyTheHurtTeamAndRocketsPassShields) {
    struct StrikeCase {
        const char* shot;
        const char* ship;
        float hitPoints; // after the strike
        bool pushed;
        bool shotLeft; // the shot is gone after the step
        int bounces;   // left, if it stays
        float shake;   // after the step: 0.03 from the firing, 0.15 from a damaging hit
    };
    const StrikeCase cases[] = {
        {"Player Rocket", "Player1", 10, false, false, 0, 0.03f}, // shielded: no strike at all
        {"Player Bolt", "Player1", 9, true, true, 0, 0.15f},      // the same shot, not a rocket
        {"Bouncer", "Enemy", 2, true, false, 1, 0.03f},           // hurts 1, the enemy is team 2
    };
    for (const StrikeCase& c : cases) {
        SCOPED_TRACE(c.shot);
        entityRegistry.clear();
        Ref<Ship> ship = std::string(c.ship) == "Enemy"
                             ? Ref<Ship>(make<EnemyShip>(c.ship, {4, 4}))
                             : Ref<Ship>(make<PlayerShip>(c.ship, {4, 4}));
        resetShake();
        Ref<Projectile> shot = make<Projectile>(c.shot, {4, 3.45f}, {0, 3});
        EXPECT_FLOAT_EQ(shakeAmount(), 0.03f) << "every shot fired shakes a little";
        step();
        EXPECT_FLOAT_EQ(ship->hitPoints, c.hitPoints);
        EXPECT_FLOAT_EQ(shakeAmount(), c.shake);
        const Vector2 v = ship->rigidBody.velocity;
        if (c.pushed) {
            EXPECT_GT(v.y, 0.5f) << "pushed along the shot's flight";
        } else {
            EXPECT_LT(v.length(), 0.01f) << "only the overlap correction";
        }
        EXPECT_EQ(registered(shot), !c.shotLeft);
        if (!c.shotLeft) {
            EXPECT_EQ(shot->bounces, c.bounces);
        }
    }
}

TEST_F(Projectiles, EveryStrikeUsesABounceWallsIncludedAndTheLastEndsIt) {
    struct BounceCase {
        const char* section;
        std::vector<float> walls; // x of the wall at each strike, in order
    };
    const BounceCase cases[] = {
        {"Brittle", {-0.5f}},
        {"Bouncer", {-0.5f, 9.7f, -0.5f}},
        {"Massless", {-0.5f, 9.7f, -0.5f}}, // mass 0 keeps a movable body
    };
    for (const BounceCase& c : cases) {
        SCOPED_TRACE(c.section);
        entityRegistry.clear();
        entityRegistry.add(Ref<Entity>(new Walls));
        Ref<Projectile> shot = make<Projectile>(c.section, {0.5f, 3.5f}, {-6, 0});
        EXPECT_GT(shot->rigidBody.inverseMass, 0.0f);
        std::vector<float> strikes;
        int bounces = shot->bounces;
        for (int i = 0; i < 60 * 30 && registered(shot); ++i) {
            step();
            if (shot->bounces != bounces || !registered(shot)) {
                strikes.push_back(shot->rigidBody.position.x);
                bounces = shot->bounces;
            }
        }
        EXPECT_FALSE(registered(shot)) << "ended by a strike, long before its ttl";
        EXPECT_GT(shot->ttl, 0.0f);
        ASSERT_EQ(strikes.size(), c.walls.size());
        for (std::size_t i = 0; i < strikes.size(); ++i) {
            EXPECT_NEAR(strikes[i], c.walls[i], 0.3f) << "strike " << i;
        }
    }
}

TEST_F(Projectiles, RocketGainsAGrowingPushTwentyRadiansOffItsLaunch) {
    for (const int side : {0, 1}) {
        SCOPED_TRACE(side);
        entityRegistry.clear();
        const Vector2 launch(1.5f, -2.0f);
        Ref<Projectile> rocket = make<Projectile>("Player Rocket", {4, 4}, launch);
        rocket->setRocketSide(side);
        const float launchAngle = std::atan2(launch.x, -launch.y);
        EXPECT_FLOAT_EQ(rocket->launchAngle, launchAngle);

        // Expected: the physics step damps, then update pushes along a fixed
        // direction with a thrust that starts at `velocity` (2) and grows by 0.5.
        const float theta = side == 1 ? launchAngle + 20 : launchAngle - 20;
        const Vector2 along = Vector2(std::cos(theta), std::sin(theta)) * (side == 1 ? 1.f : -1.f);
        Vector2 expected = launch;
        Vector2 beforePush;
        for (int n = 0; n < 120; ++n) {
            step();
            beforePush = expected * 0.999f;
            expected = beforePush + along * (0.02f * (2.0f + 0.5f * n));
        }
        EXPECT_NEAR(rocket->rigidBody.velocity.x, expected.x, 1e-3);
        EXPECT_NEAR(rocket->rigidBody.velocity.y, expected.y, 1e-3);
        EXPECT_FLOAT_EQ(rocket->thrust, 2.0f + 0.5f * 120);
        EXPECT_NEAR(rocket->displayAngle, std::atan2(beforePush.x, -beforePush.y), 1e-4)
            << "along the flight, as it was before the step's push";
    }
}

TEST_F(Projectiles, TtlEndsTheShotAndItsLastTenthFades) {
    struct TtlCase {
        const char* section;
        float alpha;    // drawn right away
        bool endsFirst; // gone after the first step
        int effects;    // explosion effects at its end
    };
    const TtlCase cases[] = {
        {"Flash", 0.0f, true, 2},   // ttl missing, explodes
        {"Fading", 0.5f, false, 0}, // ttl 0.05
        {"Bouncer", 1.0f, false, 0},
    };
    DisplayList world(Ref<Camera2D>(new Camera2D));
    DisplayList overlay(Ref<Camera2D>(new Camera2D));
    for (const TtlCase& c : cases) {
        SCOPED_TRACE(c.section);
        entityRegistry.clear();
        world.clear();
        Ref<Projectile> shot = make<Projectile>(c.section, {3, 3}, {1, 2});
        shot->render(world, overlay);
        ASSERT_EQ(world.translucent().size() + world.opaque().size(), 1u);
        EXPECT_FLOAT_EQ(shot->sprite.colour().a, c.alpha);
        EXPECT_TRUE(overlay.translucent().empty() && overlay.opaque().empty());

        step();
        EXPECT_EQ(registered(shot), !c.endsFirst);
        if (c.endsFirst) {
            const std::vector<Ref<ParticleEmitter>> effects = all<ParticleEmitter>();
            ASSERT_EQ(effects.size(), static_cast<std::size_t>(c.effects));
            EXPECT_EQ(effects[0]->particles.size(), 3u) << "Ship Explode, then Shockwave";
            EXPECT_EQ(effects[1]->particles.size(), 2u);
            for (const Ref<ParticleEmitter>& effect : effects) {
                EXPECT_FLOAT_EQ(effect->origin.x, shot->rigidBody.position.x);
                EXPECT_FLOAT_EQ(effect->velocity.y, shot->rigidBody.velocity.y);
            }
        } else if (c.alpha < 1) {
            step(0.02f); // 0.05 - 1/60 - 0.02 left
            shot->render(world, overlay);
            EXPECT_NEAR(shot->sprite.colour().a, (0.05f - kStep - 0.02f) * 10, 1e-5);
        }
    }
}

TEST_F(Projectiles, ShotEndingByStrikeAndTtlInOneStepBurstsOnce) {
    entityRegistry.add(Ref<Entity>(new Walls));
    Ref<Projectile> shot = make<Projectile>("Burst", {-0.45f, 3}, {-3, 0});
    step();
    EXPECT_FALSE(registered(shot));
    EXPECT_EQ(all<ParticleEmitter>().size(), 2u) << "one explosion and one shock wave";
}
