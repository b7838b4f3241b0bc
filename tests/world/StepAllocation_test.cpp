// A running game steps sixty times a second: once the arrays of the physics
// step have grown to the scene, a step must not touch the heap; and a game
// that rolls back saves and restores its world every frame, so once its
// snapshot has grown to the world, neither may a save and a restore. Every
// allocation of this test binary is counted to prove it.

#include "../../bench/HeavyScene.h"
#include "TestEntities.h"
#include "kit/Random.h"
#include "physics/CircleShape.h"
#include "physics/PointAttractor.h"
#include "support/CircleBody.h"
#include "support/GameContent.h"
#include "world/CollisionPass.h"
#include "world/GameWorld.h"
#include "world/JoystickController.h"
#include "world/KeyboardMouseController.h"
#include "world/PhysicsStep.h"
#include "world/PlayState.h"
#include "world/WorldSnapshot.h"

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

TEST(StepAllocation, AWarmedUpSaveAndRestoreOfTheHeavySceneAllocateNothing) {
    readContentUnseen(CORVANTIS_RUN_DIR);
    entityRegistry.clear();
    Random::seed(1);
    playState.enter();
    playState.toggleMenu();
    heavy_scene::topUpScene();
    playState.update(1.0f / 60.0f); // bodies with impulses, an enemy queued or two
    EXPECT_GE(entityRegistry.size(), 343u) << "100 enemies, 200 shots, 40 effects and the rest";

    WorldSnapshot snapshot;
    for (int i = 0; i < 2; ++i) {
        gameWorld.save(snapshot);
        ASSERT_TRUE(gameWorld.restore(snapshot));
    }
    const long before = allocations.load();
    for (int i = 0; i < 20; ++i) {
        gameWorld.save(snapshot);
        ASSERT_TRUE(gameWorld.restore(snapshot));
    }
    EXPECT_EQ(allocations.load() - before, 0);

    playState.leave();
    entityRegistry.clear();
    keyboardMouseController.ship = nullptr;
    joystickController.ship = nullptr;
    targetShip = nullptr;
}
