/*
 * Feeds handmade contacts and bodies to resolveContacts and checks the impulses it adds and the
 * value it returns. The contact normal points from the second body toward the first, and a null
 * body is replaced by standIn. Two effects are told apart throughout: the bounce, which depends on
 * closing speed and restitution and decides the return value, and the penetration correction,
 * which does not count toward it. Impulses only gather in the bodies; velocities change when
 * integrateVelocity runs. standIn is shared by the tests, so what one call leaves in it is there
 * for the next.
 */
#include "physics/CollisionResult.h"
#include "physics/ContactResolver.h"
#include "physics/RigidBody.h"
#include "physics/WorldBody.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr float kStep = 1.0f / 60.0f;

// What a missing body stands for: the game hands the resolver its worldBody.
RigidBody standIn;

// The depth is signed: a negative one pushes the second body away from the first along the normal,
// a positive one does the reverse.
CollisionResult oneContact(Vector2 normal, float depth) {
    CollisionResult result;
    result.contacts.push_back(Contact{{0, 0}, normal, depth});
    return result;
}

RigidBody moving(float vx, float vy) {
    RigidBody body;
    body.velocity = Vector2(vx, vy);
    return body;
}

} // namespace

// The bodies close at speed 2, so with restitution 0.7 the relative velocity must change by 2 *
// 1.7 = 3.4. Two bodies of inverse mass 1 share that, which gives 1.7 each in opposite directions.
TEST(ContactResolver, HeadOnPairGetsTheRestitutionImpulse) {
    // a on the left moving right, b on the right moving left: the normal
    // points from b toward a.
    RigidBody a = moving(1, 0);
    RigidBody b = moving(-1, 0);
    const float depth = 1e-4f;
    EXPECT_TRUE(resolveContacts(oneContact({-1, 0}, depth), &a, &b, standIn, 0.7f, kStep));
    const float correction = 0.5f * depth * kStep;
    EXPECT_FLOAT_EQ(a.impulse.x, -1.7f + correction);
    EXPECT_FLOAT_EQ(b.impulse.x, 1.7f - correction);
    EXPECT_EQ(a.impulse.y, 0.0f);
    EXPECT_EQ(a.impulse.z, 0.0f) << "no angular impulse";

    a.integrateVelocity(kStep);
    b.integrateVelocity(kStep);
    // 1 - 1.7 leaves -0.7, and the factor 0.999 is the damping that integrateVelocity applies. The
    // tolerance covers the tiny correction, below 1e-6.
    EXPECT_NEAR(a.velocity.x, -0.7f * 0.999f, 1e-5f);
    EXPECT_NEAR(b.velocity.x, 0.7f * 0.999f, 1e-5f);
    EXPECT_FALSE(resolveContacts(oneContact({-1, 0}, depth), &a, &b, standIn, 0.0f, kStep))
        << "separating after the bounce";
}

TEST(ContactResolver, WhichPairsGetAContactImpulse) {
    // b moves into a wall-like a along -x at speed 2; the contact normal
    // points from b toward a: (-1, 0).
    struct Case {
        const char* name;
        // Only a can be missing; b is present in each case, so its impulse can be checked every
        // time.
        bool aHasBody, aShielded, aRocket, bShielded, bRocket, bImmovable;
        float bSpeed;
        bool applied;
        float bImpulse; // x, before the correction
    };
    // At closing speed 2 the change is again 3.4. Against the world, whose inverse mass is 0, b
    // takes all of it; against an equal body, half. A shielded body and a rocket get no bounce in
    // either order, while two of a kind do.
    const Case cases[] = {
        {"against the world body", false, false, false, false, false, false, -2, true, 3.4f},
        {"equal bodies", true, false, false, false, false, false, -2, true, 1.7f},
        {"resting", true, false, false, false, false, false, 0, false, 0},
        {"separating", true, false, false, false, false, false, 1, false, 0},
        {"shielded and rocket", true, true, false, false, true, false, -2, false, 0},
        {"rocket and shielded", true, false, true, true, false, false, -2, false, 0},
        {"two shielded", true, true, false, true, false, false, -2, true, 1.7f},
        {"two rockets", true, false, true, false, true, false, -2, true, 1.7f},
        {"immovable against the world", false, false, false, false, false, true, -2, false, 0},
    };
    const float depth = 0.01f;
    for (const Case& c : cases) {
        RigidBody a;
        RigidBody b = moving(c.bSpeed, 0);
        a.shielded = c.aShielded;
        a.rocket = c.aRocket;
        b.shielded = c.bShielded;
        b.rocket = c.bRocket;
        if (c.bImmovable) {
            b.setMass(0.0f);
        }
        const bool applied = resolveContacts(oneContact({-1, 0}, depth), c.aHasBody ? &a : nullptr,
                                             &b, standIn, 0.7f, kStep);
        EXPECT_EQ(applied, c.applied) << c.name;
        // The penetration correction applies whatever happened to the impulse.
        EXPECT_FLOAT_EQ(b.impulse.x, c.bImpulse - 0.5f * depth * kStep) << c.name;
        // With b immovable against the world both inverse masses are 0, and dividing by their sum
        // would leave an impulse that is not finite.
        EXPECT_TRUE(b.isFinite()) << c.name;
        if (c.aHasBody) {
            EXPECT_FLOAT_EQ(a.impulse.x, -c.bImpulse + 0.5f * depth * kStep) << c.name;
        }
    }
}

TEST(ContactResolver, WallContactPushesTheBodyBackIntoTheField) {
    // A body reaching 0.2 into the left wall, at rest: only the correction,
    // which points away from the wall.
    RigidBody body;
    const CollisionResult wall = oneContact({-1, 0}, -0.2f); // from the body into the wall
    // False although the body is pushed: at rest there is no closing speed, and the correction
    // alone does not count as a contact impulse.
    EXPECT_FALSE(resolveContacts(wall, nullptr, &body, standIn, 0.7f, kStep));
    // Half the depth of -0.2, with its sign turned, is 0.1 to the right, out of the left wall.
    EXPECT_FLOAT_EQ(body.impulse.x, 0.1f * kStep);
    // standIn is declared as an ordinary body, so resolving must have made it immovable.
    EXPECT_EQ(standIn.inverseMass, 0.0f);
}

TEST(ContactResolver, PairWithoutBodiesIsLeftAlone) {
    // Brings standIn to its refreshed state before the impulse is noted, so the comparison does
    // not depend on which tests ran earlier.
    refreshWorldBody(standIn);
    const Vector3 before = standIn.impulse;
    EXPECT_FALSE(resolveContacts(oneContact({1, 0}, 0.3f), nullptr, nullptr, standIn, 0.7f, kStep));
    EXPECT_EQ(standIn.impulse, before);
}

TEST(ContactResolver, EveryContactIsComputedFromTheSameVelocities) {
    // A body driving into a corner: one impulse per wall.
    RigidBody body = moving(-1, -2);
    CollisionResult corner;
    // With depth 0 and restitution 0 only the stopping impulse is left: closing speed 1 along x
    // and 2 along y, each against an immovable wall. Both gather in the same body.
    corner.contacts = {Contact{{}, {-1, 0}, 0.0f}, Contact{{}, {0, -1}, 0.0f}};
    EXPECT_TRUE(resolveContacts(corner, nullptr, &body, standIn, 0.0f, kStep));
    EXPECT_FLOAT_EQ(body.impulse.x, 1.0f);
    EXPECT_FLOAT_EQ(body.impulse.y, 2.0f);
}

TEST(ContactResolver, BrokenBodyOrContactPushesNothingIntoItsPartner) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    RigidBody broken = moving(kNaN, 0);
    RigidBody partner = moving(-1, 0);
    EXPECT_FALSE(
        resolveContacts(oneContact({-1, 0}, 0.01f), &broken, &partner, standIn, 0.7f, kStep));
    EXPECT_FLOAT_EQ(partner.impulse.x, -0.005f * kStep) << "only the correction";

    // The closing speed is twice the largest float and overflows to infinity, though both
    // velocities are finite.
    RigidBody fast = moving(std::numeric_limits<float>::max(), 0);
    RigidBody other = moving(-std::numeric_limits<float>::max(), 0);
    EXPECT_FALSE(resolveContacts(oneContact({-1, 0}, 0.01f), &fast, &other, standIn, 0.7f, kStep))
        << "an impulse that overflows is not applied";
    EXPECT_TRUE(other.isFinite());

    RigidBody near = moving(1, 0);
    RigidBody far = moving(-1, 0);
    // A contact that is not finite gives neither bounce nor correction. The two bodies close at
    // speed 2, so a finite contact would have moved them. They are reused for the three contacts,
    // and the checks after the loop catch a leak from any of them.
    for (const CollisionResult& bad :
         {oneContact({-1, 0}, kInf), oneContact({kNaN, 0}, 0.01f), oneContact({-1, kInf}, 0.1f)}) {
        EXPECT_FALSE(resolveContacts(bad, &near, &far, standIn, 0.7f, kStep));
    }
    EXPECT_EQ(near.impulse, Vector3());
    EXPECT_EQ(far.impulse, Vector3());
}
