// A running game steps sixty times a second: once the arrays of the physics
// step have grown to the scene, a step must not touch the heap. Every
// allocation of this test binary is counted to prove it.

#include "TestEntities.h"
#include "kit/Random.h"
#include "physics/CircleShape.h"
#include "physics/PointAttractor.h"
#include "support/CircleBody.h"
#include "world/CollisionPass.h"
#include "world/PhysicsStep.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {

std::atomic<long> allocations{0};

// The balls are plain circle bodies and the obstacles quiet shapes: neither
// keeps a log of its notices (the test's Listener would allocate for every one).
class QuietShape : public Entity {
public:
    explicit QuietShape(Shape& shape) : shape_(shape) {}
    Shape* shape() override { return &shape_; }

private:
    Shape& shape_;
};

} // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

TEST(StepAllocation, WarmedUpStepsAllocateNothing) {
    Random::seed(3);
    entityRegistry.clear();
    ArenaWalls walls;
    const PointAttractor blackHole;
    CircleShape hole;
    hole.position = blackHole.centre;
    hole.radius = 0.15f;
    enlist<QuietShape>(walls.compound);
    enlist<QuietShape>(hole);
    for (int i = 0; i < 400; ++i) {
        const float x = -0.5f + 10.2f * static_cast<float>(Random::next()) / Random::kMax;
        const float y = -0.5f + 8.0f * static_cast<float>(Random::next()) / Random::kMax;
        enlist<CircleBody>(Vector2(x, y), Vector2(1.0f, -1.0f), 0.12f);
    }
    constexpr float kStep = 1.0f / 60.0f;
    auto step = [&] {
        stepPhysics(entityRegistry, collisionPass, blackHole, kStep);
        entityRegistry.updateAll(kStep);
    };
    for (int i = 0; i < 10; ++i) {
        step();
    }
    const long before = allocations.load();
    for (int i = 0; i < 200; ++i) {
        step();
    }
    EXPECT_EQ(allocations.load() - before, 0);
    entityRegistry.clear();
}
