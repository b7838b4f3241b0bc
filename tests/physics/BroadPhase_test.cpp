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
    std::vector<std::uint32_t> out;
    broadPhase.candidatesOf(first, out);
    return out;
}

} // namespace

// Shapes without a usable box are partners of everybody; the others are only
// partners of shapes whose boxes reach theirs.
TEST(BroadPhase, ShapesWithoutASmallBoxArePartnersOfEveryShape) {
    ArenaWalls walls;
    std::vector<CircleShape> circles = {
        circleAt(1.0f, 1.0f, 0.2f),  // 0 (shape 1): touches 1
        circleAt(1.3f, 1.0f, 0.2f),  // 1
        circleAt(8.0f, 6.0f, 0.2f),  // 2: alone
        circleAt(5.0f, 4.0f, 50.0f), // 3: a giant, far wider than the rest
        circleAt(3.0f, 3.0f, -0.1f), // 4: negative radius
        circleAt(std::numeric_limits<float>::quiet_NaN(), 3.0f, 0.2f), // 5
        circleAt(1.35f, 1.0f, 0.2f),                                   // 6: touches 0 and 1
        circleAt(7.0f, 1.0f, 0.2f),                                    // 7
    };
    std::vector<const Shape*> shapes = {&walls.compound};
    for (const CircleShape& circle : circles) {
        shapes.push_back(&circle);
    }
    BroadPhase broadPhase;
    broadPhase.build(shapes);
    EXPECT_EQ(broadPhase.everywhereCount(), 4u) << "walls, giant, negative, NaN";
    EXPECT_EQ(broadPhase.griddedCount(), 5u);

    using List = std::vector<std::uint32_t>;
    EXPECT_EQ(candidatesOf(broadPhase, 0), (List{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(candidatesOf(broadPhase, 1), (List{2, 4, 5, 6, 7})) << "ascending";
    EXPECT_EQ(candidatesOf(broadPhase, 2), (List{4, 5, 6, 7}));
    EXPECT_EQ(candidatesOf(broadPhase, 3), (List{4, 5, 6}));
    EXPECT_EQ(candidatesOf(broadPhase, 4), (List{5, 6, 7, 8}));
    EXPECT_EQ(candidatesOf(broadPhase, 7), (List{}));
    EXPECT_EQ(candidatesOf(broadPhase, 8), (List{}));
}

// A crowd of small circles spread over the arena, none touching: no pair is
// a candidate until two meet.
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
    std::size_t candidates = 0;
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        broadPhase.candidatesOf(i, out);
        candidates += out.size();
    }
    EXPECT_EQ(broadPhase.everywhereCount(), 0u);
    EXPECT_EQ(candidates, 0u) << "0.2 apart with radius 0.09: no boxes overlap";

    circles[1].position = circles[0].position;
    broadPhase.build(shapes);
    EXPECT_EQ(candidatesOf(broadPhase, 0), (std::vector<std::uint32_t>{1}));
}
