// The collision pass finds its pairs through a broad phase. Whatever the
// scene, it must do exactly what testing every pair does: the same notices in
// the same order, with the same contacts, and the same impulses in the same
// order (float sums depend on it). The all-pairs pass below is the reference.

#include "TestEntities.h"
#include "kit/Random.h"
#include "physics/ContactResolver.h"
#include "physics/PointAttractor.h"
#include "physics/WorldBody.h"
#include "world/CollisionPass.h"
#include "world/PhysicsStep.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr float kStep = 1.0f / 60.0f;

// Every pair of the id-sorted entities that have shapes, as the pass did
// before it had a broad phase.
void allPairsPass(float restitution, float dt) {
    std::vector<Entity*> entities;
    for (const auto& entry : entityRegistry) {
        if (entry.second->shape()) {
            entities.push_back(entry.second.get());
        }
    }
    std::sort(entities.begin(), entities.end(),
              [](const Entity* x, const Entity* y) { return x->id < y->id; });
    CollisionResult result;
    for (std::size_t i = 0; i < entities.size(); ++i) {
        for (std::size_t k = i + 1; k < entities.size(); ++k) {
            Entity& a = *entities[i];
            Entity& b = *entities[k];
            if (a.shape()->projectile && b.shape()->projectile) {
                continue;
            }
            result.contacts.clear();
            if (!a.shape()->collide(*b.shape(), result)) {
                continue;
            }
            result.selfId = a.id;
            result.otherId = b.id;
            result.impulseApplied =
                resolveContacts(result, a.body(), b.body(), worldBody, restitution, dt);
            a.onCollision(result);
            result.flip();
            b.onCollision(result);
        }
    }
}

// A body and no shape: pulled and integrated, never in a collision.
class Drifter : public Listener {
public:
    RigidBody* body() override { return &motion; }
    RigidBody motion;
};

float between(float low, float high) {
    return low + (high - low) * static_cast<float>(Random::next()) / Random::kMax;
}

bool chance(int percent) {
    return Random::next() % 100 < percent;
}

float someRadius() {
    const int kind = Random::next() % 100;
    if (kind < 5) {
        return 0.0f;
    }
    if (kind < 8) {
        return between(0.0f, 1e-6f);
    }
    if (kind < 10) {
        return between(3.0f, 12.0f); // far wider than the rest
    }
    if (kind < 11) {
        return -between(0.0f, 0.5f); // reaches less, but pairs of them still touch
    }
    if (kind < 12) {
        return std::numeric_limits<float>::infinity();
    }
    return between(0.02f, 0.7f);
}

// Somewhere in or around the field: spread out, in a few tight clusters, on
// another circle's centre, just touching another circle or a wall (where
// rounding decides), now and then not finite.
Vector2 somePosition(const std::vector<CircleShape*>& circles, float radius) {
    static Vector2 clusters[3];
    const int kind = Random::next() % 100;
    if (kind < 3 && !circles.empty()) {
        return circles[Random::next() % circles.size()]->position;
    }
    if (kind < 23 && !circles.empty()) {
        const CircleShape& other = *circles[Random::next() % circles.size()];
        const float reach = other.radius + radius;
        const Vector2 axes[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        const float angle = between(0.0f, 6.2831853f);
        const Vector2 direction =
            chance(50) ? axes[Random::next() % 4] : Vector2(std::cos(angle), std::sin(angle));
        return other.position + direction * reach;
    }
    if (kind < 55) {
        if (chance(20)) {
            clusters[Random::next() % 3] = Vector2(between(-1, 10), between(-1, 8));
        }
        const Vector2 centre = clusters[Random::next() % 3];
        return centre + Vector2(between(-0.3f, 0.3f), between(-0.3f, 0.3f));
    }
    if (kind < 62) {
        // Against a wall of the arena, where rounding decides.
        const float x = chance(50) ? -0.5f + radius : 9.7f - radius;
        const float y = chance(50) ? -0.5f + radius : 7.5f - radius;
        return chance(50) ? Vector2(x, between(-0.5f, 7.5f)) : Vector2(between(-0.5f, 9.7f), y);
    }
    if (kind < 64) {
        const float odd[] = {std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(), -1e30f, 1e30f};
        return Vector2(odd[Random::next() % 4], between(-1, 8));
    }
    return Vector2(between(-1.5f, 10.7f), between(-1.5f, 8.5f));
}

// Fills the registry with a random scene of up to maxCount entities.
void buildScene(int maxCount) {
    entityRegistry.clear();
    std::vector<CircleShape*> circles;
    const int count = Random::next() % (maxCount + 1);
    for (int i = 0; i < count; ++i) {
        const int kind = Random::next() % 100;
        if (kind < 3) {
            enlist<Walls>();
        } else if (kind < 8) {
            enlist<Listener>(); // an effect: no body, no shape
        } else if (kind < 13) {
            enlist<Drifter>();
        } else {
            const float radius = someRadius();
            const Vector2 position = somePosition(circles, radius);
            CircleShape* circle;
            if (kind < 25) {
                circle = &enlist<Post>(position, radius)->circle;
            } else {
                const Vector2 velocity(between(-3, 3), between(-3, 3));
                auto puck = enlist<Puck>(position, velocity, radius);
                if (chance(10)) {
                    puck->motion.setShielded();
                } else if (chance(10)) {
                    puck->motion.setRocket();
                }
                circle = &puck->circle;
            }
            circle->projectile = chance(20);
            circles.push_back(circle);
        }
    }
}

std::vector<RigidBody*> bodies() {
    std::vector<RigidBody*> found;
    for (const auto& entry : entityRegistry) {
        if (RigidBody* body = entry.second->body()) {
            found.push_back(body);
        }
    }
    return found;
}

bool sameBits(const void* x, const void* y, std::size_t size) {
    return std::memcmp(x, y, size) == 0;
}

// Runs the broad-phase pass and the reference from the same body state and
// compares everything they did. Leaves the broad phase's impulses in place.
void expectSameAsAllPairs(float restitution, const std::string& where) {
    const std::vector<RigidBody*> movable = bodies();
    std::vector<RigidBody> before;
    for (RigidBody* body : movable) {
        before.push_back(*body);
    }

    noticeLog.clear();
    allPairsPass(restitution, kStep);
    const std::vector<Notice> expected = std::move(noticeLog);
    std::vector<RigidBody> expectedBodies;
    for (std::size_t i = 0; i < movable.size(); ++i) {
        expectedBodies.push_back(*movable[i]);
        *movable[i] = before[i];
    }

    noticeLog.clear();
    runCollisionPass(entityRegistry, collisionPass, restitution, kStep);
    ASSERT_EQ(noticeLog.size(), expected.size()) << where;
    for (std::size_t n = 0; n < expected.size(); ++n) {
        const Notice& got = noticeLog[n];
        const Notice& want = expected[n];
        ASSERT_EQ(got.self, want.self) << where << ", notice " << n;
        ASSERT_EQ(got.other, want.other) << where << ", notice " << n;
        ASSERT_EQ(got.impulseApplied, want.impulseApplied) << where << ", notice " << n;
        ASSERT_EQ(got.contacts.size(), want.contacts.size()) << where << ", notice " << n;
        ASSERT_TRUE(sameBits(got.contacts.data(), want.contacts.data(),
                             want.contacts.size() * sizeof(Contact)))
            << where << ", notice " << n << ": points, normals and depths";
    }
    for (std::size_t i = 0; i < movable.size(); ++i) {
        ASSERT_TRUE(sameBits(&movable[i]->impulse, &expectedBodies[i].impulse, sizeof(Vector3)))
            << where << ", body " << i << ": accumulated impulse";
    }
}

class CollisionPassEquivalence : public ::testing::Test {
protected:
    void TearDown() override {
        entityRegistry.clear();
        noticeLog.clear();
    }
};

} // namespace

TEST_F(CollisionPassEquivalence, RandomScenesGiveTheAllPairsResult) {
    std::size_t notices = 0;
    for (std::uint32_t scene = 1; scene <= 400; ++scene) {
        Random::seed(scene);
        buildScene(scene % 4 == 0 ? 300 : 60);
        const float restitution = scene % 2 ? 0.7f : 0.0f;
        expectSameAsAllPairs(restitution, "scene " + std::to_string(scene));
        if (HasFatalFailure()) {
            return;
        }
        notices += noticeLog.size();
    }
    EXPECT_GT(notices, 10000u) << "the scenes must touch a lot to prove anything";
}

// Bodies falling into the black hole and bouncing off the walls and each
// other make the crowds a game makes; every pass of every step must agree.
TEST_F(CollisionPassEquivalence, EvolvingArenaGivesTheAllPairsResult) {
    const PointAttractor blackHole;
    for (std::uint32_t run = 1; run <= 4; ++run) {
        Random::seed(1000 + run);
        entityRegistry.clear();
        enlist<Walls>();
        enlist<Post>(blackHole.centre, 0.15f);
        for (int i = 0; i < 150; ++i) {
            const Vector2 position(between(-0.5f, 9.7f), between(-0.5f, 7.5f));
            const Vector2 velocity(between(-2, 2), between(-2, 2));
            auto puck = enlist<Puck>(position, velocity, between(0.05f, 0.25f));
            puck->circle.projectile = chance(15);
        }
        for (int step = 0; step < 90; ++step) {
            // stepPhysics with each pass checked against the reference.
            const std::string where =
                "run " + std::to_string(run) + ", step " + std::to_string(step);
            for (RigidBody* body : bodies()) {
                blackHole.apply(*body, kStep);
            }
            expectSameAsAllPairs(0.7f, where + ", first pass");
            for (RigidBody* body : bodies()) {
                body->integrateVelocity(kStep);
            }
            expectSameAsAllPairs(0.0f, where + ", second pass");
            for (RigidBody* body : bodies()) {
                body->integratePosition(kStep);
            }
            entityRegistry.updateAll(kStep);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}
