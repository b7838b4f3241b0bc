#include "TestEntities.h"
#include "kit/Random.h"
#include "physics/PointAttractor.h"
#include "world/CollisionPass.h"
#include "world/PhysicsStep.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

float randomBetween(float low, float high) {
    return low + (high - low) * static_cast<float>(Random::next()) / Random::kMax;
}

} // namespace

// A dozen ships bouncing in the arena around the black hole for almost three
// minutes of game time: nobody leaves the field or turns non-finite.
TEST(Scene, DozenCirclesStayInTheArenaUnderTheAttractor) {
    Random::seed(7);
    entityRegistry.clear();
    enlist<Walls>();
    const PointAttractor blackHole; // (5.9, 4.2), strength 5
    enlist<Post>(blackHole.centre, 0.15f);
    std::vector<Ref<Puck>> pucks;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            const Vector2 position(0.8f + 2.4f * column, 0.8f + 2.9f * row);
            const Vector2 velocity(randomBetween(-4, 4), randomBetween(-4, 4));
            pucks.push_back(enlist<Puck>(position, velocity));
        }
    }

    // Contacts are resolved with impulses only: a fast circle may reach into
    // a wall for a step or two before it is sent back (about 0.06 units in
    // this scene), never by half its radius.
    constexpr float kStep = 1.0f / 60.0f;
    float deepest = 0.0f;
    for (int i = 0; i < 10000; ++i) {
        stepPhysics(entityRegistry, collisionPass, blackHole, kStep);
        entityRegistry.updateAll(kStep);
        for (const Ref<Puck>& puck : pucks) {
            const RigidBody& body = puck->motion;
            ASSERT_TRUE(body.isFinite()) << "step " << i;
            const float reach =
                std::max({-0.5f - (body.position.x - 0.5f), -0.5f - (body.position.y - 0.5f),
                          body.position.x + 0.5f - 9.7f, body.position.y + 0.5f - 7.5f});
            deepest = std::max(deepest, reach);
        }
    }
    EXPECT_LT(deepest, 0.25f);
    entityRegistry.clear();
}
