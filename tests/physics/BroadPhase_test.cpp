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
        circleAt(5.0f, 4.0f, 50.0f), // 4: a giant, far wider than the rest
        circleAt(3.0f, 3.0f, -0.1f), // 5: negative radius
        circleAt(kNaN, 3.0f, 0.2f),  // 6: nowhere
        circleAt(1.35f, 1.0f, 0.2f), // 7
        circleAt(9.6f, 3.0f, 0.2f),  // 8: reaches into the right wall
    };
    // A crowd of small circles in a row, so that the giant stands out and
    // the grid is laid.
    for (int i = 0; i < 100; ++i) {
        circles.push_back(circleAt(2.0f + 0.05f * i, 6.0f, 0.02f)); // 9 to 108
    }
    std::vector<const Shape*> shapes = {&walls.compound};
    for (const CircleShape& circle : circles) {
        shapes.push_back(&circle);
    }
    BroadPhase broadPhase;
    broadPhase.build(shapes);
    EXPECT_EQ(broadPhase.everywhereCount(), 4u) << "walls, giant, negative, NaN";
    EXPECT_EQ(broadPhase.griddedCount(), 105u);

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
