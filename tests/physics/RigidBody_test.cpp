/*
 * Pins down the numbers that RigidBody and PointAttractor must produce. Impulses gather in an
 * accumulator, integrateVelocity turns them into velocity through the inverse mass and empties it,
 * and integratePosition then moves the body and wraps its angle. The cases set a body's fields or
 * push it, run one or both stages, and compare with values worked out by hand.
 */
#include "physics/PointAttractor.h"
#include "physics/RigidBody.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Velocity goes first so that impulses and damping already count in the same step's move. Swapping
// the calls would move the body with its previous velocity.
void step(RigidBody& body, float dt = kStep) {
    body.integrateVelocity(dt);
    body.integratePosition(dt);
}

} // namespace

TEST(RigidBody, BodyAtRestStaysAtRest) {
    RigidBody body;
    body.position = Vector2(2.0f, 3.0f);
    for (int i = 0; i < 1000; ++i) {
        step(body);
    }
    // Exact comparison holds because a zero velocity adds nothing, so even 1000 steps leave no
    // rounding behind.
    EXPECT_EQ(body.position, Vector2(2.0f, 3.0f));
    EXPECT_EQ(body.velocity, Vector2());
    EXPECT_EQ(body.angle, 0.0f);
}

TEST(RigidBody, LinearVelocityIsDampedPerStepBeforeTheMove) {
    struct Case {
        int steps;
        float speed;
    };
    // Each speed is 0.999 to the power of the step count: 60 steps, one second, leave 0.999^60 =
    // 0.94176 of the initial speed of 1.
    const Case cases[] = {{1, 0.999f}, {60, 0.94176f}, {600, 0.548699f}, {6000, 0.00246983f}};
    for (const Case& c : cases) {
        RigidBody body;
        body.velocity = Vector2(1.0f, 0.0f);
        body.angularVelocity = 2.0f;
        for (int i = 0; i < c.steps; ++i) {
            step(body);
        }
        // Float rounding over thousands of products drifts by a few parts in 10^4.
        EXPECT_NEAR(body.velocity.x, c.speed, c.speed * 1e-3f) << c.steps << " steps";
        EXPECT_EQ(body.velocity.y, 0.0f);
        EXPECT_EQ(body.angularVelocity, 2.0f) << "spin is not damped";
    }
    RigidBody once;
    once.velocity = Vector2(1.0f, 0.0f);
    step(once);
    // Damping after the move would give 1 / 60 = 0.016667 instead of 0.01665, a difference
    // EXPECT_FLOAT_EQ can tell.
    EXPECT_FLOAT_EQ(once.position.x, 0.999f / 60.0f);
}

// With mass 4 the inverse is 0.25, so the impulse (2, -4, 8) becomes velocity (0.5, -1) and spin
// 2, and the damping then touches only the linear part. The two step lengths differ by a factor of
// 60, so equal velocities show that neither the impulse nor the damping is scaled by dt.
TEST(RigidBody, IntegrateVelocityIgnoresDtAndScalesEveryComponentByInverseMass) {
    RigidBody shortStep;
    RigidBody longStep;
    for (RigidBody* body : {&shortStep, &longStep}) {
        body->setMass(4.0f);
        body->applyImpulse(Vector3(2.0f, -4.0f, 8.0f));
    }
    shortStep.integrateVelocity(1.0f / 60.0f);
    longStep.integrateVelocity(1.0f);
    EXPECT_EQ(shortStep.velocity, longStep.velocity);
    EXPECT_FLOAT_EQ(shortStep.velocity.x, 0.5f * 0.999f);
    EXPECT_FLOAT_EQ(shortStep.velocity.y, -1.0f * 0.999f);
    EXPECT_FLOAT_EQ(shortStep.angularVelocity, 2.0f);
    EXPECT_EQ(shortStep.impulse, Vector3()) << "the accumulator is emptied";

    RigidBody forced;
    // Time enters here instead: a force of 6 over 0.5 s is stored as an impulse of 3.
    forced.applyForce(Vector3(6.0f, 0.0f, 0.0f), 0.5f);
    EXPECT_EQ(forced.impulse, Vector3(3.0f, 0.0f, 0.0f));
}

TEST(RigidBody, AngleIsWrappedIntoMinusPiToPi) {
    struct Case {
        float start;
        float spin; // radians per second over one step of 1/60 s
        float expected;
    };
    const float belowPi = std::nextafter(static_cast<float>(M_PI), 0.0f);
    // 3.1 plus 6 rad/s over 1/60 s is 3.2, which wraps to 3.2 - 2 pi = -3.0832. Starting at 10
    // takes two turns off, giving 3.7168 and then -2.5664.
    const Case cases[] = {
        {3.1f, 6.0f, static_cast<float>(3.2 - 6.2831853071796)},
        {-3.1f, -6.0f, static_cast<float>(-3.2 + 6.2831853071796)},
        {3.2f, 0.0f, static_cast<float>(3.2f - 6.2831853071796)},
        {-3.2f, 0.0f, static_cast<float>(-3.2f + 6.2831853071796)},
        {belowPi, 0.0f, belowPi},
        {-belowPi, 0.0f, -belowPi},
        // The float nearest pi lies above the double constant the wrap
        // compares with: it turns into the same heading just above -pi.
        {static_cast<float>(M_PI), 0.0f, static_cast<float>(M_PI - 6.2831853071796)},
        {10.0f, 0.0f,
         static_cast<float>(static_cast<float>(10.0 - 6.2831853071796) - 6.2831853071796)},
        {1.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        RigidBody body;
        body.angle = c.start;
        body.angularVelocity = c.spin;
        body.integratePosition(kStep);
        EXPECT_NEAR(body.angle, c.expected, 2e-6f) << "from " << c.start;
    }
}

TEST(RigidBody, HugeAnglesAreWrappedWithoutStalling) {
    // Near 1e30 neighbouring floats lie far more than 2 pi apart, so subtracting one turn changes
    // nothing, and a loop taking off single turns would never end.
    for (float start : {1e6f, -3e9f, 1e30f, std::numeric_limits<float>::max()}) {
        RigidBody body;
        body.angle = start;
        body.integratePosition(kStep);
        EXPECT_LE(std::fabs(body.angle), 3.1415927f) << start;
    }
}

TEST(RigidBody, MassThatIsNotPositiveAndFiniteMakesTheBodyImmovable) {
    struct Case {
        float mass;
        float expectedMass;
        float expectedInverse;
    };
    // A refused mass reads back as 0 with inverse 0, which turns an impulse into no change of
    // velocity. NaN fails every ordered comparison, so a test for mass <= 0 alone would let it
    // through.
    const Case cases[] = {
        {2.0f, 2.0f, 0.5f},   {0.25f, 0.25f, 4.0f}, {0.0f, 0.0f, 0.0f},  {-0.0f, 0.0f, 0.0f},
        {-3.0f, 0.0f, 0.0f},  {kInf, 0.0f, 0.0f},   {-kInf, 0.0f, 0.0f}, {kNaN, 0.0f, 0.0f},
        {1e-45f, 0.0f, 0.0f}, // a denormal whose inverse overflows
    };
    for (const Case& c : cases) {
        RigidBody body;
        body.setMass(c.mass);
        EXPECT_EQ(body.mass, c.expectedMass) << c.mass;
        EXPECT_EQ(body.inverseMass, c.expectedInverse) << c.mass;
    }
}

TEST(RigidBody, ImmovableBodyIgnoresImpulsesAndTheAttractor) {
    RigidBody item;
    item.position = Vector2(3.0f, 2.0f);
    item.setMass(0.0f);
    const PointAttractor attractor;
    for (int i = 0; i < 600; ++i) {
        attractor.apply(item, kStep);
        item.applyImpulse(Vector3(5.0f, -5.0f, 1.0f));
        step(item);
    }
    EXPECT_EQ(item.position, Vector2(3.0f, 2.0f));
    EXPECT_EQ(item.velocity, Vector2());
    EXPECT_TRUE(item.isFinite());
}

TEST(RigidBody, AttractorPullsEqualSpeedIntoEveryMassAndSparesItsCentre) {
    const PointAttractor attractor; // (5.9, 4.2), strength 5
    struct Case {
        float dx;
        float mass;
        float expectedSpeedChange; // toward the centre, per step of 1/60 s
    };
    // The speed gained is strength * dt / distance^2: at 2 units, 5 / 60 / 4 = 0.0208. Mass 8
    // expects the same, so the attractor's impulse has to grow with the mass to cancel the inverse
    // mass.
    const Case cases[] = {
        {-2.0f, 1.0f, 5.0f / 60.0f / 4.0f},
        {-2.0f, 8.0f, 5.0f / 60.0f / 4.0f},
        {0.5f, 1.0f, -5.0f / 60.0f / 0.25f},
        {-0.0032f, 1.0f, 5.0f / 60.0f / (0.0032f * 0.0032f)},
        {-0.003f, 1.0f, 0.0f}, // inside the dead zone of about 0.00316
        {0.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        RigidBody body;
        body.setMass(c.mass);
        body.position = attractor.centre + Vector2(c.dx, 0.0f);
        attractor.apply(body, kStep);
        body.integrateVelocity(kStep);
        // The tolerance is relative, so where no pull is expected it is zero and the speed must be
        // exactly 0.
        EXPECT_NEAR(body.velocity.x, c.expectedSpeedChange * 0.999f,
                    std::fabs(c.expectedSpeedChange) * 1e-4f)
            << "dx " << c.dx << " mass " << c.mass;
        EXPECT_EQ(body.velocity.y, 0.0f);
    }
}

TEST(RigidBody, NonFiniteMotionIsDroppedAndThePoseKeptFinite) {
    RigidBody poisoned;
    poisoned.velocity = Vector2(1.0f, 1.0f);
    poisoned.applyImpulse(Vector3(kNaN, 0.0f, 0.0f));
    poisoned.integrateVelocity(kStep);
    // The y component was finite, yet it is cleared too: the velocity is dropped as a whole.
    EXPECT_EQ(poisoned.velocity, Vector2()) << "a NaN impulse stops the body";

    RigidBody runaway;
    runaway.position = Vector2(1.0f, 2.0f);
    runaway.angle = 0.5f;
    runaway.velocity = Vector2(kInf, 0.0f);
    runaway.angularVelocity = kInf;
    runaway.integratePosition(kStep);
    EXPECT_EQ(runaway.position, Vector2(1.0f, 2.0f)) << "keeps the last finite pose";
    EXPECT_EQ(runaway.angle, 0.5f);
    EXPECT_TRUE(runaway.isFinite());

    RigidBody lost;
    lost.position = Vector2(kNaN, 3.0f);
    lost.angle = kInf;
    lost.integratePosition(kStep);
    EXPECT_EQ(lost.position, Vector2()) << "nothing finite to return to: the origin";
    EXPECT_EQ(lost.angle, 0.0f);
    EXPECT_TRUE(lost.isFinite());
}
