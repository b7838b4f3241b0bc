#include "kit/Random.h"
#include "physics/Bounds.h"
#include "physics/BroadPhase.h"
#include "physics/CircleShape.h"
#include "support/ArenaWalls.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

CircleShape circleAt(float x, float y, float radius) {
    CircleShape circle;
    circle.position = Vector2(x, y);
    circle.radius = radius;
    return circle;
}

std::vector<std::uint32_t> candidatesOf(const BroadPhase& broadPhase, std::size_t first) {
    const auto span = broadPhase.candidatesOf(first);
    return std::vector<std::uint32_t>(span.begin(), span.end());
}

} // namespace

// Shapes without a usable box are checked against every shape; the others
// are candidates only where their boxes reach each other's, or reach out of
// the walls' clear field.
TEST(BroadPhase, ShapesWithoutASmallBoxAreCheckedAgainstEveryShape) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    ArenaWalls walls;
    // Shape 0 is the walls; circle c is shape c + 1.
    std::vector<CircleShape> circles = {
        circleAt(1.0f, 1.0f, 0.2f),  // 1: touches 2 and 7
        circleAt(1.3f, 1.0f, 0.2f),  // 2: touches 7
        circleAt(8.0f, 6.0f, 0.2f),  // 3: alone
        circleAt(5.0f, 4.0f, 50.0f), // 4: a giant over the whole field
        circleAt(3.0f, 3.0f, -0.1f), // 5: negative radius
        circleAt(kNaN, 3.0f, 0.2f),  // 6: nowhere
        circleAt(1.35f, 1.0f, 0.2f), // 7
        circleAt(9.6f, 3.0f, 0.2f),  // 8: reaches into the right wall
    };
    // A crowd of small circles in a row, all inside the giant.
    for (int i = 0; i < 100; ++i) {
        circles.push_back(circleAt(2.0f + 0.05f * i, 6.0f, 0.02f)); // 9 to 108
    }
    std::vector<const Shape*> shapes = {&walls.compound};
    for (const CircleShape& circle : circles) {
        shapes.push_back(&circle);
    }
    BroadPhase broadPhase;
    broadPhase.build(shapes);
    EXPECT_EQ(broadPhase.everywhereCount(), 3u) << "walls, negative, NaN";
    EXPECT_EQ(broadPhase.boxedCount(), 106u);

    using List = std::vector<std::uint32_t>;
    auto allFrom = [](std::uint32_t first) {
        List all;
        for (std::uint32_t k = first; k <= 108; ++k) {
            all.push_back(k);
        }
        return all;
    };
    EXPECT_EQ(candidatesOf(broadPhase, 0), (List{4, 5, 6, 8})) << "the field inside is clear";
    EXPECT_EQ(candidatesOf(broadPhase, 1), (List{2, 4, 5, 6, 7})) << "ascending";
    EXPECT_EQ(candidatesOf(broadPhase, 2), (List{4, 5, 6, 7}));
    EXPECT_EQ(candidatesOf(broadPhase, 3), (List{4, 5, 6}));
    EXPECT_EQ(candidatesOf(broadPhase, 4), allFrom(5)) << "the giant's box covers them all";
    EXPECT_EQ(candidatesOf(broadPhase, 6), allFrom(7));
    EXPECT_EQ(candidatesOf(broadPhase, 7), (List{}));
    EXPECT_EQ(candidatesOf(broadPhase, 8), (List{}));
    EXPECT_EQ(candidatesOf(broadPhase, 9), (List{}));
}

// A crowd of small circles spread over the arena, none touching: no pair is
// a candidate until two meet, and a build sees that they have.
TEST(BroadPhase, CrowdApartHasNoCandidatesUntilTwoMeet) {
    std::vector<CircleShape> circles;
    for (int row = 0; row < 40; ++row) {
        for (int column = 0; column < 50; ++column) {
            circles.push_back(circleAt(-0.4f + 0.2f * column, -0.4f + 0.2f * row, 0.09f));
        }
    }
    std::vector<const Shape*> shapes;
    for (const CircleShape& circle : circles) {
        shapes.push_back(&circle);
    }
    BroadPhase broadPhase;
    broadPhase.build(shapes);
    EXPECT_EQ(broadPhase.everywhereCount(), 0u);
    EXPECT_EQ(broadPhase.pairCount(), 0u) << "0.2 apart with radius 0.09: no boxes overlap";

    circles[1501].position = circles[1500].position;
    broadPhase.build(shapes);
    EXPECT_EQ(broadPhase.pairCount(), 1u);
    EXPECT_EQ(candidatesOf(broadPhase, 1500), (std::vector<std::uint32_t>{1501}));
}

// Circles that drift a little, jump about, appear on top of each other or
// leave: after every build the candidates are exactly the pairs whose boxes
// overlap, in ascending order.
TEST(BroadPhase, CandidatesAreTheOverlappingBoxesAfterEveryKindOfMove) {
    Random::seed(5);
    auto between = [](float low, float high) {
        return low + (high - low) * static_cast<float>(Random::next()) / Random::kMax;
    };
    // A tall field first, a wide one from round 10: both axes get swept.
    std::vector<CircleShape> circles(600);
    for (CircleShape& circle : circles) {
        circle = circleAt(between(0, 3), between(0, 10), between(0.01f, 0.3f));
    }
    BroadPhase broadPhase;
    for (int round = 0; round < 30; ++round) {
        const int move = round % 3;
        for (CircleShape& circle : circles) {
            if (round == 10) {
                circle.position = Vector2(between(0, 10), between(0, 3));
            } else if (move == 0) { // drift
                circle.position += Vector2(between(-0.05f, 0.05f), between(-0.05f, 0.05f));
            } else if (move == 1 && Random::next() % 4 == 0) { // jump
                circle.position = circle.position * 0.5f + Vector2(between(0, 5), between(0, 1.5f));
            } else if (move == 2 && Random::next() % 10 == 0) { // onto another
                circle.position = circles[Random::next() % circles.size()].position;
            }
        }
        std::vector<const Shape*> shapes;
        for (const CircleShape& circle : circles) {
            if (round < 15 || Random::next() % 5 != 0) { // later rounds drop some
                shapes.push_back(&circle);
            }
        }
        broadPhase.build(shapes);
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            Bounds a;
            ASSERT_TRUE(shapes[i]->bounds(a));
            std::vector<std::uint32_t> expected;
            for (std::size_t k = i + 1; k < shapes.size(); ++k) {
                Bounds b;
                ASSERT_TRUE(shapes[k]->bounds(b));
                if (a.overlaps(b)) {
                    expected.push_back(static_cast<std::uint32_t>(k));
                }
            }
            ASSERT_EQ(candidatesOf(broadPhase, i), expected)
                << "round " << round << ", shape " << i;
        }
    }
}
