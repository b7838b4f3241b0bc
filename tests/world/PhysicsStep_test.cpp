/*
 * Checks how a physics step treats contacts: who is told, in what order, who gets an impulse, and
 * what happens around removed or broken entities. Each test puts pucks, posts or walls into the
 * global registry, runs a single collision pass or whole steps, then reads the notice log and the
 * bodies. A whole step makes two passes, so a pair that stays in contact leaves four notices.
 * Registry and log are shared by all tests, so the fixture empties them.
 */
#include "TestEntities.h"
#include "physics/PointAttractor.h"
#include "world/CollisionPass.h"
#include "world/PhysicsStep.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr float kStep = 1.0f / 60.0f;

class PhysicsStepTest : public ::testing::Test {
protected:
    // Tests assert exact notice counts, so a single leftover entry would fail them.
    void SetUp() override { noticeLog.clear(); }
    void TearDown() override {
        // Entities left behind would collide with those of the next test.
        entityRegistry.clear();
        noticeLog.clear();
    }
    // One simulation step as the play state runs it.
    void step(const PointAttractor& attractor) {
        // Contacts are settled before the entities update, so a removal asked for during a
        // collision is still pending when updateAll runs.
        stepPhysics(entityRegistry, collisionPass, attractor, kStep);
        entityRegistry.updateAll(kStep);
    }

    PointAttractor still{Vector2(5.9f, 4.2f), 0.0f}; // pulls nothing
};

} // namespace

TEST_F(PhysicsStepTest, LowerIdIsToldFirstAndThePartnerGetsTheFlippedResult) {
    auto older = enlist<Puck>(Vector2(3.0f, 3.0f), Vector2());
    auto newer = enlist<Puck>(Vector2(3.0f, 3.6f), Vector2());
    auto newest = enlist<Puck>(Vector2(3.9f, 3.0f), Vector2());
    // Pucks have a radius of 0.5 and touch below a distance of 1: older and newer are 0.6 apart,
    // older and newest 0.9.
    runCollisionPass(entityRegistry, collisionPass, 0.7f, kStep);

    struct Expected {
        EntityId self, other;
        Vector2 normal; // from other toward self
    };
    // Pairs are ordered by the lower id, then by the partner's. The normal from newer at y 3.6
    // toward older at y 3.0 is (0, -1).
    const Expected expected[] = {
        {older->id, newer->id, {0, -1}},
        {newer->id, older->id, {0, 1}},
        {older->id, newest->id, {-1, 0}},
        {newest->id, older->id, {1, 0}},
    };
    ASSERT_EQ(noticeLog.size(), 4u) << "newer and newest are 1.08 apart: no contact";
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(noticeLog[i].self, expected[i].self) << i;
        EXPECT_EQ(noticeLog[i].other, expected[i].other) << i;
        ASSERT_EQ(noticeLog[i].contacts.size(), 1u);
        EXPECT_NEAR(noticeLog[i].contacts[0].normal.x, expected[i].normal.x, 1e-6f) << i;
        EXPECT_NEAR(noticeLog[i].contacts[0].normal.y, expected[i].normal.y, 1e-6f) << i;
    }
}

TEST_F(PhysicsStepTest, WhoTakesPartInThePass) {
    // Everything overlaps everything near (3, 3).
    auto shotA = enlist<Puck>(Vector2(3.0f, 3.0f), Vector2(), 0.2f);
    auto shotB = enlist<Puck>(Vector2(3.1f, 3.0f), Vector2(), 0.2f);
    // Only the flag keeps this pair apart: the shots are 0.1 from each other with radii of 0.2, a
    // clear overlap.
    shotA->circle.projectile = true;
    shotB->circle.projectile = true;
    auto ghost = enlist<Listener>(); // no shape: a particle effect
    auto post = enlist<Post>(Vector2(3.0f, 3.1f), 0.3f);
    auto rock = enlist<Post>(Vector2(3.0f, 2.9f), 0.3f);

    runCollisionPass(entityRegistry, collisionPass, 0.7f, kStep);
    EXPECT_EQ(ghost->noticesFor(ghost->id), 0);
    for (const Notice& notice : noticeLog) {
        const bool twoShots = (notice.self == shotA->id && notice.other == shotB->id) ||
                              (notice.self == shotB->id && notice.other == shotA->id);
        EXPECT_FALSE(twoShots) << "two projectiles are never tested";
        const bool twoPosts = (notice.self == post->id && notice.other == rock->id) ||
                              (notice.self == rock->id && notice.other == post->id);
        if (twoPosts) {
            EXPECT_FALSE(notice.impulseApplied) << "bodiless pairs are told, not pushed";
        }
    }
    // Each shot touches both posts; the posts touch each other.
    EXPECT_EQ(shotA->noticesFor(shotA->id), 2);
    EXPECT_EQ(shotB->noticesFor(shotB->id), 2);
    // Two shots and the other post, whose centre is 0.2 away against radii adding up to 0.6.
    EXPECT_EQ(post->noticesFor(post->id), 3);
    EXPECT_EQ(rock->noticesFor(rock->id), 3);
}

TEST_F(PhysicsStepTest, HeadOnPairBouncesInTheFirstPassAndSeparatesInTheSecond) {
    auto a = enlist<Puck>(Vector2(2.0f, 3.0f), Vector2(1.0f, 0.0f));
    auto b = enlist<Puck>(Vector2(2.9999f, 3.0f), Vector2(-1.0f, 0.0f));
    stepPhysics(entityRegistry, collisionPass, still, kStep);

    // Each puck comes in at 1 and leaves at 0.7 the other way, then the step damps it by 0.999 to
    // 0.6993. The overlap of 0.0001 adds a correction below 0.000001, well inside the tolerance.
    EXPECT_NEAR(a->motion.velocity.x, -0.7f * 0.999f, 1e-5f);
    EXPECT_NEAR(b->motion.velocity.x, 0.7f * 0.999f, 1e-5f);
    EXPECT_EQ(a->motion.velocity.y, 0.0f);
    // The first pass has already turned the velocities round, so the second finds the pair
    // parting: both are told again, but no impulse is applied.
    const bool applied[] = {true, true, false, false};
    const EntityId told[] = {a->id, b->id, a->id, b->id};
    ASSERT_EQ(noticeLog.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(noticeLog[i].self, told[i]) << i;
        EXPECT_EQ(noticeLog[i].impulseApplied, applied[i]) << i;
    }
}

TEST_F(PhysicsStepTest, BodyRestingAgainstAWallGetsOnlyTheCorrection) {
    auto walls = enlist<Walls>();
    auto puck = enlist<Puck>(Vector2(-0.1f, 3.0f), Vector2()); // 0.1 into the left wall
    stepPhysics(entityRegistry, collisionPass, still, kStep);

    // Half the depth times the step, about 0.00083. The first pass's correction has gone into the
    // velocity and been damped; the second's still waits in the impulse, undamped.
    const float correction = 0.5f * 0.1f * kStep;
    EXPECT_FLOAT_EQ(puck->motion.velocity.x, correction * 0.999f);
    EXPECT_FLOAT_EQ(puck->motion.impulse.x, correction) << "the second pass's, for the next step";
    ASSERT_EQ(noticeLog.size(), 4u);
    // The puck is at rest and not approaching the wall, so neither pass has anything to bounce.
    for (const Notice& notice : noticeLog) {
        EXPECT_FALSE(notice.impulseApplied);
    }
    // The walls were enlisted first and have the lower id.
    EXPECT_EQ(noticeLog[0].self, walls->id);
}

TEST_F(PhysicsStepTest, ShieldedShipAndRocketAreToldButNotPushedApart) {
    auto ship = enlist<Puck>(Vector2(3.0f, 3.0f), Vector2(1.0f, 0.0f));
    auto rocket = enlist<Puck>(Vector2(3.5f, 3.0f), Vector2(-4.0f, 0.0f), 0.1f);
    ship->motion.setShielded();
    rocket->motion.setRocket();
    stepPhysics(entityRegistry, collisionPass, still, kStep);

    ASSERT_EQ(noticeLog.size(), 4u);
    // The two close at a speed of 5, yet the shielded and rocket marks hold the impulse back in
    // both passes.
    for (const Notice& notice : noticeLog) {
        EXPECT_FALSE(notice.impulseApplied);
    }
    // Depth 0.1 along the normal (-1, 0) from the rocket toward the ship: the
    // correction draws them together slightly, the impulse would have parted them.
    EXPECT_NEAR(ship->motion.velocity.x, (1.0f + 0.05f * kStep) * 0.999f, 1e-6f);
    EXPECT_NEAR(rocket->motion.velocity.x, (-4.0f - 0.05f * kStep) * 0.999f, 1e-6f);
}

TEST_F(PhysicsStepTest, ImmovableItemStaysWhereItFellAndIsStillTouched) {
    auto item = enlist<Puck>(Vector2(2.0f, 2.0f), Vector2(), 0.25f);
    // Mass 0 makes the body immovable. The exact comparisons after the loop allow no drift,
    // neither from the ship's hit nor from the black hole's pull.
    item->motion.setMass(0.0f);
    auto ship = enlist<Puck>(Vector2(3.0f, 2.0f), Vector2(-3.0f, 0.0f));
    const PointAttractor blackHole;
    int shipTold = 0;
    ship->onTouch = [&](const CollisionResult& r) { shipTold += r.otherId == item->id ? 1 : 0; };
    // The gap is 1.0 - 0.5 - 0.25 = 0.25, which speed 3 closes in about five steps; the rest of
    // the two seconds leaves time to bounce.
    for (int i = 0; i < 120; ++i) {
        step(blackHole);
    }
    EXPECT_EQ(item->motion.position, Vector2(2.0f, 2.0f));
    EXPECT_EQ(item->motion.velocity, Vector2());
    EXPECT_GT(shipTold, 0);
    EXPECT_GT(ship->motion.position.x, 2.75f) << "the ship bounced off";
}

TEST_F(PhysicsStepTest, EntityRemovedInTheFirstPassStaysForTheRestOfTheStep) {
    auto stayer = enlist<Puck>(Vector2(3.0f, 3.0f), Vector2());
    // Held by a raw pointer so that the test keeps no reference of its own. The id is saved
    // because leaver may be gone once the registry lets it go.
    Puck* leaver = new Puck(Vector2(3.8f, 3.0f), Vector2());
    const EntityId leaverId = leaver->id;
    entityRegistry.add(Ref<Entity>(leaver));
    entityRegistry.flush();
    int leaverUpdates = 0;
    leaver->onTouch = [&](const CollisionResult&) {
        // This runs in the middle of a pass, so the removal has to wait: the stayer must still
        // meet this entity in the second pass.
        entityRegistry.remove(Ref<Entity>(leaver));
        leaverUpdates = leaver->updates;
    };

    stepPhysics(entityRegistry, collisionPass, still, kStep);
    EXPECT_EQ(stayer->noticesFor(leaverId), 2) << "told in both passes";
    entityRegistry.updateAll(kStep);
    EXPECT_EQ(leaverUpdates, 0);
    EXPECT_TRUE(entityRegistry.find(leaverId).isNull());

    noticeLog.clear();
    step(still);
    EXPECT_TRUE(noticeLog.empty());
    // One update from the direct updateAll call and one from step().
    EXPECT_EQ(stayer->updates, 2);
}

TEST_F(PhysicsStepTest, BrokenBodyDoesNotPoisonItsNeighbours) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    auto walls = enlist<Walls>();
    auto fine = enlist<Puck>(Vector2(3.0f, 3.0f), Vector2(1.0f, 0.0f));
    // Only 0.8 from fine, so the NaN and infinite velocity belong to a body that overlaps a
    // healthy one from the start.
    auto spinning = enlist<Puck>(Vector2(3.8f, 3.0f), Vector2(kNaN, kInf));
    auto lost = enlist<Puck>(Vector2(kInf, 3.0f), Vector2(kInf, 0.0f));
    auto huge = enlist<Puck>(Vector2(3.0f, 3.8f), Vector2(), kInf);
    const PointAttractor blackHole;
    for (int i = 0; i < 300; ++i) {
        step(blackHole);
        // Checked after every step, so that a failure names the step at which the bad values first
        // spread.
        ASSERT_TRUE(fine->motion.isFinite()) << "step " << i;
    }
    EXPECT_TRUE(spinning->motion.isFinite());
    EXPECT_TRUE(lost->motion.isFinite());
    EXPECT_TRUE(huge->motion.isFinite());
    // A body frozen at zero velocity would pass the finite checks too.
    EXPECT_GT(fine->motion.velocity.squaredLength(), 0.0f) << "still moving";
}
