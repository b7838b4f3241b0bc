// One whole physics step (attractor, both collision passes, both
// integrations) plus the shape sync of the entities' update, for N circle
// bodies in the arena around the black hole. The pass tests all pairs, so the
// time grows with N squared; this is the baseline a broad phase must beat.

#include "../tests/support/ArenaWalls.h"
#include "entities/Entity.h"
#include "kit/Random.h"
#include "physics/CircleShape.h"
#include "physics/PointAttractor.h"
#include "physics/RigidBody.h"
#include "world/EntityRegistry.h"
#include "world/PhysicsStep.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

constexpr float kStep = 1.0f / 60.0f;
// Small enough that 5000 of them fit the 10.2 x 8 field without overlapping.
constexpr float kRadius = 0.05f;

class Ball : public Entity {
public:
    Ball(Vector2 position, Vector2 velocity) {
        circle.radius = kRadius;
        placeBody(Vector3(position.x, position.y, 0), Vector3(velocity.x, velocity.y, 0));
    }
    void update(float) override { circle.setState(motion); }
    RigidBody* body() override { return &motion; }
    Shape* shape() override { return &circle; }
    RigidBody motion;
    CircleShape circle;
};

class Walls : public Entity {
public:
    Shape* shape() override { return &walls.compound; }
    ArenaWalls walls;
};

class Hole : public Entity {
public:
    explicit Hole(Vector2 centre) {
        circle.position = centre;
        circle.radius = 0.15f;
    }
    Shape* shape() override { return &circle; }
    CircleShape circle;
};

float randomBetween(float low, float high) {
    return low + (high - low) * static_cast<float>(Random::next()) / Random::kMax;
}

// Walls, black hole and n balls on a grid over the field, moving at random.
void buildArena(int n, const PointAttractor& attractor) {
    Random::seed(1);
    entityRegistry.clear();
    entityRegistry.add(Ref<Entity>(new Walls));
    entityRegistry.add(Ref<Entity>(new Hole(attractor.centre)));
    const float width = 10.2f;
    const float height = 8.0f;
    const int columns = static_cast<int>(std::ceil(std::sqrt(n * width / height)));
    const int rows = (n + columns - 1) / columns;
    for (int i = 0; i < n; ++i) {
        const Vector2 position(-0.5f + width * ((i % columns) + 0.5f) / columns,
                               -0.5f + height * ((i / columns) + 0.5f) / rows);
        const Vector2 velocity(randomBetween(-2, 2), randomBetween(-2, 2));
        entityRegistry.add(Ref<Entity>(new Ball(position, velocity)));
    }
    entityRegistry.flush();
}

void BM_PhysicsStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const PointAttractor attractor;
    buildArena(n, attractor);
    for (auto _ : state) {
        stepPhysics(attractor, kStep);
        entityRegistry.updateAll(kStep);
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["bodies"] = n;
    entityRegistry.clear();
}

} // namespace

BENCHMARK(BM_PhysicsStep)
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Unit(benchmark::kMicrosecond);
