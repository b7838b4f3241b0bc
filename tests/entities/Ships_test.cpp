// Ships: the player's status label and shield, damage with its cap and the
// death sequence, and the enemies' aim at the target ship.

#include "EntityScene.h"
#include "display/DisplayList.h"
#include "entities/EnemyShip.h"
#include "entities/ParticleEmitter.h"
#include "entities/PlayerShip.h"

#include <cmath>
#include <numbers>

namespace {

class Ships : public EntityScene {
protected:
    DisplayList world{Ref<Camera2D>(new Camera2D)};
    DisplayList overlay{Ref<Camera2D>(new Camera2D)};
};

// Compares addresses, so pass the ship's own member and not a copy of it. Both arrays are
// searched, whichever one the drawable was sorted into.
template <class T> bool listed(const DisplayList& list, const T& drawable) {
    for (const auto* array : {&list.opaque(), &list.translucent()}) {
        for (const Drawable* d : *array) {
            if (d == &drawable) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

TEST_F(Ships, StatusLabelShowsTenTimesTheHitPointsAndTheShieldFades) {
    Ref<PlayerShip> ship = make<PlayerShip>("Player1", {2, 3}); // 10 hit points, cap 11
    struct Row {
        float hitPoints;
        const char* text;
        float shieldAlpha;
        bool shieldShadow;
    };
    // One ship goes through all rows, so their order matters: the shadow lost at 4.0 is still
    // missing in the last row, although the shield is visible again. The alpha is hit points over
    // 11, at most 0.6: 10 gives 0.6 and 5.5 gives 0.5, while 4.0 already hides the shield.
    const Row rows[] = {
        {10, "100", 0.6f, true},   {7.5f, " 75", 0.6f, true},    {6.6f, " 66", 0.6f, true},
        {5.5f, " 55", 0.5f, true}, {4.0f, " 40", 0.0f, false},   {0.04f, "  0", 0.0f, false},
        {-1, "-10", 0.0f, false},  {6, " 60", 6.0f / 11, false}, // the shadow only comes back with
                                                                 // a configure
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hitPoints);
        // Set directly and not through damage(), which would run the death sequence for the row at
        // -1.
        ship->hitPoints = row.hitPoints;
        ship->update(kStep);
        world.clear();
        overlay.clear();
        ship->render(world, overlay);

        const TextLabel& label = ship->statusLabel;
        EXPECT_EQ(label.text(), row.text);
        // The colour is not clamped: at -1 hit points green and blue are about -0.09.
        const float r = row.hitPoints / 11;
        EXPECT_FLOAT_EQ(label.colour().g, r);
        EXPECT_FLOAT_EQ(label.colour().b, r);
        EXPECT_TRUE(ship->statusPanel.box().contains(label.bounds()));
        EXPECT_TRUE(listed(overlay, ship->statusPanel));
        EXPECT_EQ(label.size(), 18.0f);
        EXPECT_TRUE(listed(overlay, label));
        EXPECT_FALSE(listed(world, label));

        EXPECT_FLOAT_EQ(ship->shieldSprite.colour().a, row.shieldAlpha);
        EXPECT_EQ(ship->shieldSprite.castsShadow(), row.shieldShadow);
        // The shield stays in the list even in the rows where its alpha is 0.
        EXPECT_TRUE(listed(world, ship->shieldSprite));
        EXPECT_TRUE(listed(world, ship->topSprite));
        EXPECT_TRUE(listed(world, ship->middleSprite));
    }
    ship->configure("Player1");
    EXPECT_TRUE(ship->shieldSprite.castsShadow());
    EXPECT_TRUE(ship->rigidBody.shielded);
}

TEST_F(Ships, DamageIsCappedAndEveryFatalCallRunsTheDeathSequence) {
    struct Hit {
        const char* section;
        bool player;
        float start; // hit points before, or < -100 to keep the configured ones
        float amount;
        float after;
        int deaths;
        bool staysRegistered;
    };
    // A result of exactly 0 is fatal too, as the last row shows with 0 damage on 0 hit points.
    // Healing from 7 by 5 would reach 12 and is cut to 10, not to the 11 that the label and shield
    // are scaled by.
    const Hit hits[] = {
        {"Player1", true, -1000, 3, 7, 0, true},
        {"Player1", true, 7, -5, 10, 0, true}, // healing stops at the configured 10
        {"Player1", true, -1000, 20, -10, 1, false},
        {"Player1", true, -3, 1, -4, 1, false},        // already dead: the sequence again
        {"No Such Ship", false, -1000, 0, 0, 1, true}, // no hitpoints: any damage kills;
                                                       // a plain Ship only plays its sound
    };
    for (const Hit& hit : hits) {
        SCOPED_TRACE(std::string(hit.section) + " " + std::to_string(hit.amount));
        // Drops the effects of the previous hit, so that the count below belongs to this one
        // alone.
        entityRegistry.clear();
        resetShake();
        Ref<Ship> ship = hit.player ? Ref<Ship>(make<PlayerShip>(hit.section, {2, 3}, {1, 2}))
                                    : make<Ship>(hit.section, {2, 3}, {1, 2});
        // make() always places with a spin of 0, so it is set here to show that the effects
        // receive the ship's spin as the third part of their velocity.
        ship->rigidBody.angularVelocity = 3;
        if (hit.start > -100) {
            ship->hitPoints = hit.start;
        }
        ship->damage(hit.amount);
        // Brings the queued effects in and takes a dead ship out before the registry is read. The
        // local Ref keeps that ship alive for the checks.
        entityRegistry.flush();
        EXPECT_FLOAT_EQ(ship->hitPoints, hit.after);
        EXPECT_EQ(registered(ship), hit.staysRegistered);
        const std::vector<Ref<ParticleEmitter>> effects = all<ParticleEmitter>();
        // Each death makes two effects; a hit that is not fatal makes none and does not shake the
        // camera.
        ASSERT_EQ(effects.size(), 2u * hit.deaths);
        EXPECT_FLOAT_EQ(shakeAmount(), hit.deaths ? 0.3f : 0.0f);
        for (const Ref<ParticleEmitter>& effect : effects) {
            EXPECT_EQ(effect->origin, Vector3(2, 3, 0));
            EXPECT_EQ(effect->velocity, Vector3(1, 2, 3));
        }
    }
}

TEST_F(Ships, EnemiesAimAtTheTargetShipAtOnce) {
    Ref<PlayerShip> player = make<PlayerShip>("Player1", {3, 5});
    struct Aim {
        Vector2 enemy;
        float angle;
    };
    const float pi = std::numbers::pi_v<float>;
    // Angle 0 looks along +y and angles grow counter-clockwise: from (5, 5) the player at (3, 5)
    // lies towards -x, which is pi / 2.
    const Aim aims[] = {{{3, 3}, 0}, {{5, 5}, pi / 2}, {{1, 5}, -pi / 2}, {{3, 7}, pi}};
    for (const Aim& aim : aims) {
        Ref<EnemyShip> enemy = make<EnemyShip>("Enemy", aim.enemy);
        // Needed from the second round on, when the player is still set as the target. The enemy
        // is new each round, so its aim starts at 0.
        targetShip = nullptr;
        enemy->update(kStep);
        EXPECT_EQ(enemy->aimAngle, 0.0f) << "no target: the aim stays";
        targetShip = player;
        // Calls update alone, without a physics step, so neither ship moves. A single call has to
        // turn the aim all the way.
        enemy->update(kStep);
        // Comparing cosine and sine accepts any angle with the same direction, such as -pi for pi.
        EXPECT_NEAR(std::cos(enemy->aimAngle), std::cos(aim.angle), 1e-6);
        EXPECT_NEAR(std::sin(enemy->aimAngle), std::sin(aim.angle), 1e-6);
    }
}
