/*
 * Fixes the contact conventions that circles, planes and compounds share. A collide call returns
 * whether the shapes touch and appends its contacts to the CollisionResult it is given. The normal
 * points from the argument toward the caller, so swapping the two reverses it. Depth is positive
 * between two circles but negative between a circle and a plane, so its sign has to be read with
 * the pair in mind.
 */
#include "physics/CircleShape.h"
#include "physics/CollisionResult.h"
#include "physics/CompoundShape.h"
#include "physics/PlaneShape.h"
#include "support/ArenaWalls.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// With the default radius of 0.5, two such circles touch when their centres are less than 1 apart.
CircleShape circleAt(float x, float y, float radius = 0.5f) {
    CircleShape circle;
    circle.position = Vector2(x, y);
    circle.radius = radius;
    return circle;
}

// The point gets a looser tolerance because its coordinates run up to about 10, where neighbouring
// floats are already about 1e-6 apart. Normals and depths stay at 1 or below.
void expectContact(const Contact& c, Vector2 point, Vector2 normal, float depth) {
    EXPECT_NEAR(c.point.x, point.x, 1e-5f);
    EXPECT_NEAR(c.point.y, point.y, 1e-5f);
    EXPECT_NEAR(c.normal.x, normal.x, 1e-6f);
    EXPECT_NEAR(c.normal.y, normal.y, 1e-6f);
    EXPECT_NEAR(c.depth, depth, 1e-6f);
}

} // namespace

TEST(Shapes, CircleAgainstCircle) {
    // a.collide(b): the normal points from b toward a, the point lies on the
    // line of centres, in the middle of the overlap.
    struct Case {
        Vector2 a, b;
        bool touches;
        Vector2 point, normal;
        float depth;
    };
    const float s = 0.6f / std::sqrt(2.0f);
    // Depth is the sum of the radii minus the distance: 1 - 0.99 = 0.01, with the overlap running
    // from 0.49 to 0.5 and its middle at 0.495. The offset s sets the diagonal pair 0.6 apart,
    // hence depth 0.4 and a point 0.3 along the line.
    const Case cases[] = {
        {{0.99f, 0}, {0, 0}, true, {0.495f, 0}, {1, 0}, 0.01f},
        {{0, 0}, {0.99f, 0}, true, {0.495f, 0}, {-1, 0}, 0.01f},
        {{2, 3.5f}, {2, 3}, true, {2, 3.25f}, {0, 1}, 0.5f},
        {{1 + s, 1 + s},
         {1, 1},
         true,
         {1 + 0.3f / std::sqrt(2.0f), 1 + 0.3f / std::sqrt(2.0f)},
         {std::sqrt(0.5f), std::sqrt(0.5f)},
         0.4f},
        {{1.0f, 0}, {0, 0}, false, {}, {}, 0}, // touching exactly is no contact
        {{3.0f, 2.0f}, {0, 0}, false, {}, {}, 0},
    };
    for (const Case& c : cases) {
        const CircleShape a = circleAt(c.a.x, c.a.y);
        const CircleShape b = circleAt(c.b.x, c.b.y);
        CollisionResult result;
        EXPECT_EQ(a.collide(b, result), c.touches);
        // ASSERT stops the test here on a wrong count, before contacts[0] could be read from an
        // empty vector.
        ASSERT_EQ(result.contacts.size(), c.touches ? 1u : 0u);
        if (c.touches) {
            expectContact(result.contacts[0], c.point, c.normal, c.depth);
        }
    }
}

TEST(Shapes, CirclesOnTheSameCentreGetAFixedUnitNormal) {
    // Without a distance between the centres there is no direction to normalise, and dividing by
    // the length would give NaN. The depth is then the full sum of the radii, 0.8.
    for (float offset : {0.0f, 1e-20f}) {
        const CircleShape a = circleAt(4.0f + offset, 2.0f, 0.3f);
        const CircleShape b = circleAt(4.0f, 2.0f, 0.5f);
        CollisionResult result;
        ASSERT_TRUE(a.collide(b, result));
        ASSERT_EQ(result.contacts.size(), 1u);
        // b is the first circle: the point lies 0.5 - 0.8 / 2 from its centre.
        expectContact(result.contacts[0], {4.1f, 2.0f}, {1, 0}, 0.8f);
    }
}

TEST(Shapes, CircleAgainstPlane) {
    ArenaWalls walls;
    const PlaneShape& left = walls.planes[0]; // normal (1, 0), offset 0.5
    EXPECT_FLOAT_EQ(left.offset, 0.5f);

    // As the argument of the plane: the normal points from the circle into the wall.
    const CircleShape reaching = circleAt(-0.2f, 3.0f);
    CollisionResult asArgument;
    ASSERT_TRUE(left.collide(reaching, asArgument));
    ASSERT_EQ(asArgument.contacts.size(), 1u);
    // The wall's surface is at x = -0.5, so the centre is 0.3 away and the depth is 0.3 - 0.5 =
    // -0.2. The point lies the radius plus half the overlap from the centre, 0.5 + 0.1 = 0.6,
    // which is x = -0.8.
    expectContact(asArgument.contacts[0], {-0.8f, 3.0f}, {-1, 0}, -0.2f);

    // As the caller: same point and depth, normal from the wall toward the circle.
    CollisionResult asCaller;
    ASSERT_TRUE(reaching.collide(left, asCaller));
    ASSERT_EQ(asCaller.contacts.size(), 1u);
    expectContact(asCaller.contacts[0], {-0.8f, 3.0f}, {1, 0}, -0.2f);

    for (float x : {0.0f, 0.5f, 4.0f}) { // resting exactly on the wall, or clear of it
        const CircleShape clear = circleAt(x, 3.0f);
        CollisionResult none;
        EXPECT_FALSE(left.collide(clear, none)) << x;
        EXPECT_FALSE(clear.collide(left, none)) << x;
        EXPECT_TRUE(none.contacts.empty());
    }
}

TEST(Shapes, CircleInACornerTouchesBothWallsInChildOrder) {
    ArenaWalls walls;
    struct Case {
        Vector2 centre;
        int firstWall, secondWall;
    };
    // The two corners use planes 0 to 3 between them, and the wall listed first must also give the
    // first contact.
    const Case cases[] = {{{-0.3f, -0.3f}, 0, 1}, {{9.5f, 7.3f}, 2, 3}};
    for (const Case& c : cases) {
        const CircleShape circle = circleAt(c.centre.x, c.centre.y);
        const Vector2 n0 = walls.planes[c.firstWall].normal;
        const Vector2 n1 = walls.planes[c.secondWall].normal;

        CollisionResult fromWalls;
        ASSERT_TRUE(walls.compound.collide(circle, fromWalls));
        ASSERT_EQ(fromWalls.contacts.size(), 2u);
        // Each wall is 0.2 from the centre: depth -0.3, point 0.65 beyond the centre.
        expectContact(fromWalls.contacts[0], c.centre - n0 * 0.65f, -n0, -0.3f);
        expectContact(fromWalls.contacts[1], c.centre - n1 * 0.65f, -n1, -0.3f);

        // From the circle's side every normal points out of its wall, the
        // first wall's contact included.
        CollisionResult fromCircle;
        ASSERT_TRUE(circle.collide(walls.compound, fromCircle));
        ASSERT_EQ(fromCircle.contacts.size(), 2u);
        expectContact(fromCircle.contacts[0], c.centre - n0 * 0.65f, n0, -0.3f);
        expectContact(fromCircle.contacts[1], c.centre - n1 * 0.65f, n1, -0.3f);
    }
}

TEST(Shapes, PlanesNeverTouchPlanes) {
    ArenaWalls walls;
    ArenaWalls others;
    // One result takes all three attempts, so the check at the end catches a contact left by any
    // of them.
    CollisionResult result;
    EXPECT_FALSE(walls.planes[0].collide(walls.planes[2], result));
    EXPECT_FALSE(walls.planes[1].collide(walls.planes[1], result));
    EXPECT_FALSE(walls.compound.collide(others.compound, result));
    EXPECT_TRUE(result.contacts.empty());
}

// Nothing is cleared between calls, so a caller that wants only the latest contacts has to pass an
// empty result.
TEST(Shapes, TestsAppendToWhatTheResultHolds) {
    const CircleShape a = circleAt(0.9f, 0.0f);
    const CircleShape b = circleAt(0.0f, 0.0f);
    CollisionResult result;
    ASSERT_TRUE(a.collide(b, result));
    ASSERT_TRUE(b.collide(a, result));
    ASSERT_EQ(result.contacts.size(), 2u);
    EXPECT_EQ(result.contacts[0].normal, Vector2(1, 0));
    EXPECT_EQ(result.contacts[1].normal, Vector2(-1, 0));
}

TEST(CollisionResult, FlipTurnsNormalsAndExchangesIdsAndTwiceRestores) {
    CollisionResult result;
    result.selfId = 100;
    result.otherId = 205;
    result.impulseApplied = true;
    result.contacts = {Contact{{1, 2}, {0.6f, -0.8f}, 0.25f}, Contact{{-3, 4}, {-1, 0}, -0.1f}};
    // flip changes the result in place, so the comparisons need this copy.
    const CollisionResult original = result;

    result.flip();
    EXPECT_EQ(result.selfId, 205);
    EXPECT_EQ(result.otherId, 100);
    ASSERT_EQ(result.contacts.size(), 2u);
    // The point and the depth are the same seen from either shape; only the normal depends on the
    // side.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(result.contacts[i].normal, -original.contacts[i].normal);
        EXPECT_EQ(result.contacts[i].point, original.contacts[i].point);
        EXPECT_EQ(result.contacts[i].depth, original.contacts[i].depth);
    }

    result.flip();
    EXPECT_EQ(result.selfId, original.selfId);
    EXPECT_EQ(result.otherId, original.otherId);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(result.contacts[i].normal, original.contacts[i].normal);
    }
    EXPECT_TRUE(result.impulseApplied);
}
