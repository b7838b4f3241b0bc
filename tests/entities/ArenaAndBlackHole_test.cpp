// The arena's floor pick and the black hole's wobble, pulse and pull.

#include "EntityScene.h"
#include "entities/Arena.h"
#include "entities/BlackHole.h"
#include "entities/RandomBetween.h"
#include "physics/RigidBody.h"
#include "support/ConsoleCapture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Calls an Arena and a BlackHole directly and compares them with values worked out in the tests: a
// replayed random draw for the floor, sine formulas for the hole's motion. A hole is configured
// from a named section first; an update then moves its sprite, circle and attractor together, and
// the attractor's strength shows as an impulse on a body.
class ArenaAndBlackHole : public EntityScene {};

TEST_F(ArenaAndBlackHole, TheFloorIsTheFirstThreeTimesInFourFromOneDraw) {
    const Ref<OrbTexture> first(new OrbTexture("first", Ref<Texture>()));
    const Ref<OrbTexture> second(new OrbTexture("second", Ref<Texture>()));
    Arena floorOwner;
    constexpr int kPicks = 4000;
    int firsts = 0;
    for (int i = 0; i < kPicks; ++i) {
        // The multiplier is odd, so the product, wrapping at 32 bits, gives a different seed for
        // each i.
        const std::uint32_t seed = static_cast<std::uint32_t>(i) * 2654435761u;
        Random::seed(seed);
        const bool expectFirst = randomBetween(0.0, 1.0) < 0.75;
        // The number that follows a single draw marks the generator's place; after the reseed,
        // setFloor has to leave the generator there too.
        const int drawAfter = Random::next();
        Random::seed(seed);
        floorOwner.setFloor(first, second);
        ASSERT_EQ(floorOwner.floorSprite().texture(), expectFirst ? first : second) << i;
        ASSERT_EQ(Random::next(), drawAfter) << "one draw, no more";
        firsts += expectFirst ? 1 : 0;
    }
    EXPECT_NEAR(static_cast<double>(firsts) / kPicks, 0.75, 0.03);
}

TEST_F(ArenaAndBlackHole, TheSecondFloorIsLookedUpFirst) {
    Arena floorOwner;
    captureConsole();
    floorOwner.configure("Level 1");
    EXPECT_EQ(capturedConsole(),
              "Cannot find texture: floor_two.png\nCannot find texture: floor_one.png\n");
}

TEST_F(ArenaAndBlackHole, TheCentreWobblesAndThePictureAndCirclePulse) {
    BlackHole hole;
    captureConsole(); // its picture is missing here
    hole.configure("BlackHole");
    capturedConsole();
    float smallest = 1.0f;
    float largest = 0.0f;
    // Ten seconds: more than one pulse (2 pi / 0.7 s) and a tenth of the wobble.
    for (int i = 1; i <= 600; ++i) {
        hole.update(kStep);
        const float t = static_cast<float>(i) * kStep;
        const float clock = 0.1f * t;
        ASSERT_NEAR(hole.x(), 5.9f + 0.1f * std::sin(11.0f * clock), 1e-4f) << t;
        ASSERT_NEAR(hole.y(), 4.2f + 0.1f * std::cos(5.0f * clock), 1e-4f) << t;
        EXPECT_EQ(hole.attractor().centre, Vector2(hole.x(), hole.y()));
        EXPECT_EQ(hole.circle().position, Vector2(hole.x(), hole.y()));
        const float radius = hole.circle().radius;
        // The scale swings between 0.26 and 0.34, so the radius, half of it, stays within 0.13 and
        // 0.17.
        const float scale = 0.3f + 0.04f * std::sin(0.7f * t);
        ASSERT_NEAR(radius, scale / 2.0f, 1e-4f) << t;
        ASSERT_NEAR(hole.sprite().size().x, 8.0f * scale, 1e-3f) << t;
        EXPECT_EQ(hole.sprite().size().y, hole.sprite().size().x);
        smallest = std::min(smallest, radius);
        largest = std::max(largest, radius);
    }
    EXPECT_GE(smallest, 0.13f - 1e-6f);
    // sin(0.7 t) peaks near 2.2 s and bottoms near 6.7 s, so ten seconds must come close to both
    // ends of the range.
    EXPECT_LT(smallest, 0.1305f);
    EXPECT_LE(largest, 0.17f + 1e-6f);
    EXPECT_GT(largest, 0.1695f);
}

TEST_F(ArenaAndBlackHole, APullNeedsAStrength) {
    for (const auto& [section, pulls] :
         {std::pair{"BlackHole", true}, {"Still BlackHole", false}}) {
        SCOPED_TRACE(section);
        BlackHole hole;
        captureConsole();
        hole.configure(section);
        capturedConsole();
        RigidBody body;
        // No update has run, so the centre is still (5.9, 4.2), without the wobble that would put
        // y at 4.3 at time zero. The pull is therefore level: 5 over the squared distance, 2 x 2,
        // gives 1.25 to the right.
        body.position = Vector2(3.9f, 4.2f); // two units left of the centre
        hole.attractor().apply(body, 1.0f);
        if (pulls) {
            EXPECT_NEAR(body.impulse.x, 5.0f / 4.0f, 1e-5f);
        } else {
            EXPECT_EQ(body.impulse.x, 0.0f);
        }
        EXPECT_EQ(body.impulse.y, 0.0f);
    }
}

} // namespace
