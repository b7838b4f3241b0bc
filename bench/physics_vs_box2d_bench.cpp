// One whole physics step of the game beside Box2D 2.4's b2World::Step on the
// same scene: N circle bodies in the arena, pulled by the black hole.
//
// Our step is what the play state runs: the attractor on every body, the
// bouncing pass, velocity integration, the resting pass, position
// integration, then the registry's update broadcast (shapes follow bodies)
// and flush. Box2D gets the same pull as a force on every body before each
// b2World::Step, with its usual 8 velocity and 3 position iterations.
//
// The scene: the 10.2 x 8 field walled in, the black hole's circle (radius
// 0.15) and pull (strength 5) at (5.9, 4.2), N circles of mass 1 on a grid
// over the field with random velocities up to 2 units per second along each
// axis, restitution 0.7, no friction. Their radii cover 15% of the field
// whatever N is (0.7 to 1 times a base radius), so the scene is as crowded
// at 10 bodies as at 10000. Every run starts from the same scene and times
// 240 steps (four seconds of play), so both engines are timed over the same
// stretch; CORVANTIS_PHYSICS_STEPS sets another count (shorter runs under
// valgrind, whose --toggle-collect can count the instructions of stepOurs
// and stepBox2D alone).
//
// Box2D runs at ten times our length scale (1 world unit = 10 m; time is not
// scaled): its tolerances are tuned for bodies of 0.1 to 10 m, and our
// circles of 0.02 to 0.9 units become 0.2 to 9 m. Velocities scale by 10,
// the pull's strength (length^3 / time^2) by 1000. Our per-step damping of
// 0.999 becomes Box2D's linear damping c with 1 / (1 + c / 60) = 0.999.
// Box2D's continuous collision (sub-steps to the time of impact) is off, as
// our step has none; left on, it took up to 2 s per step at 10000 bodies.
// Its restitution threshold stays at the default 1 m/s (0.1 units/s), and
// its bodies turn no more than ours do (fixed rotation, no friction).

#include "../tests/support/ArenaWalls.h"
#include "../tests/support/CircleBody.h"
#include "entities/Entity.h"
#include "kit/Random.h"
#include "physics/CircleShape.h"
#include "physics/PointAttractor.h"
#include "world/CollisionPass.h"
#include "world/EntityRegistry.h"
#include "world/PhysicsStep.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr float kCoverage = 0.15f;
constexpr float kRestitution = 0.7f;
constexpr float kLeft = -0.5f, kTop = -0.5f, kRight = 9.7f, kBottom = 7.5f;
constexpr float kHoleRadius = 0.15f;
const PointAttractor kBlackHole; // (5.9, 4.2), strength 5

// Box2D's scale.
constexpr float kMetres = 10.0f; // per world unit
constexpr float kDamping = 60.0f * (1.0f / 0.999f - 1.0f);
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

struct BallStart {
    Vector2 position;
    Vector2 velocity;
    float radius;
};

float randomBetween(float low, float high) {
    return low + (high - low) * static_cast<float>(Random::next()) / Random::kMax;
}

std::vector<BallStart> makeScene(int n) {
    Random::seed(1);
    const float width = kRight - kLeft;
    const float height = kBottom - kTop;
    const float base = std::sqrt(kCoverage * width * height / (n * 3.14159265f));
    const int columns = static_cast<int>(std::ceil(std::sqrt(n * width / height)));
    const int rows = (n + columns - 1) / columns;
    std::vector<BallStart> balls;
    for (int i = 0; i < n; ++i) {
        BallStart ball;
        ball.position = Vector2(kLeft + width * ((i % columns) + 0.5f) / columns,
                                kTop + height * ((i / columns) + 0.5f) / rows);
        ball.velocity = Vector2(randomBetween(-2, 2), randomBetween(-2, 2));
        ball.radius = base * randomBetween(0.7f, 1.0f);
        balls.push_back(ball);
    }
    return balls;
}

// ---- ours ----

class Walls : public Entity {
public:
    Shape* shape() override { return &walls.compound; }
    ArenaWalls walls;
};

class Hole : public Entity {
public:
    Hole() {
        circle.position = kBlackHole.centre;
        circle.radius = kHoleRadius;
    }
    Shape* shape() override { return &circle; }
    CircleShape circle;
};

int stepsPerRun() {
    const char* text = std::getenv("CORVANTIS_PHYSICS_STEPS");
    const long steps = text ? std::strtol(text, nullptr, 10) : 0;
    return steps > 0 && steps < 1000000 ? static_cast<int>(steps) : 240;
}

// One step of play as the play state runs it.
[[gnu::noinline]] void stepOurs() {
    stepPhysics(entityRegistry, collisionPass, kBlackHole, kStep);
    entityRegistry.updateAll(kStep);
}

void BM_Ours(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    entityRegistry.clear();
    entityRegistry.add(Ref<Entity>(new Walls));
    entityRegistry.add(Ref<Entity>(new Hole));
    for (const BallStart& start : makeScene(n)) {
        entityRegistry.add(
            Ref<Entity>(new CircleBody(start.position, start.velocity, start.radius)));
    }
    entityRegistry.flush();
    for (auto _ : state) {
        stepOurs();
    }
    state.counters["bodies"] = n;
    entityRegistry.clear();
}

// ---- Box2D ----

b2Vec2 metres(Vector2 v) {
    return b2Vec2(v.x * kMetres, v.y * kMetres);
}

void addWalls(b2World& world) {
    b2BodyDef def; // static
    b2Body* walls = world.CreateBody(&def);
    // Chain edges collide on their right side only (looking from one vertex
    // to the next): this winding faces every wall into the field.
    const b2Vec2 corners[4] = {metres({kLeft, kTop}), metres({kLeft, kBottom}),
                               metres({kRight, kBottom}), metres({kRight, kTop})};
    b2ChainShape loop;
    loop.CreateLoop(corners, 4);
    b2FixtureDef fixture;
    fixture.shape = &loop;
    fixture.friction = 0.0f;
    fixture.restitution = kRestitution;
    walls->CreateFixture(&fixture);
}

void addHole(b2World& world) {
    b2BodyDef def; // static
    def.position = metres(kBlackHole.centre);
    b2CircleShape circle;
    circle.m_radius = kHoleRadius * kMetres;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.friction = 0.0f;
    fixture.restitution = kRestitution;
    world.CreateBody(&def)->CreateFixture(&fixture);
}

b2Body* addBall(b2World& world, const BallStart& start) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = metres(start.position);
    def.linearVelocity = metres(start.velocity);
    def.linearDamping = kDamping;
    def.fixedRotation = true; // our bodies have no moment of inertia either
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = start.radius * kMetres;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 1.0f / (b2_pi * circle.m_radius * circle.m_radius); // mass 1
    fixture.friction = 0.0f;
    fixture.restitution = kRestitution;
    body->CreateFixture(&fixture);
    return body;
}

// The black hole's pull of PointAttractor::apply, as a force in metres.
void pull(b2Body& body) {
    const b2Vec2 centre = metres(kBlackHole.centre);
    const float strength = kBlackHole.strength * kMetres * kMetres * kMetres;
    constexpr float kDeadZoneSquared = 0.00001f * kMetres * kMetres;
    const b2Vec2 d = centre - body.GetPosition();
    const float r2 = d.LengthSquared();
    if (r2 <= kDeadZoneSquared) {
        return;
    }
    const float scale = strength * body.GetMass() / (r2 * std::sqrt(r2));
    body.ApplyForceToCenter(scale * d, true);
}

[[gnu::noinline]] void stepBox2D(b2World& world, const std::vector<b2Body*>& balls) {
    for (b2Body* ball : balls) {
        pull(*ball);
    }
    world.Step(kStep, kVelocityIterations, kPositionIterations);
}

void BM_Box2D(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto world = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
    world->SetContinuousPhysics(false); // see the top of this file
    addWalls(*world);
    addHole(*world);
    std::vector<b2Body*> balls;
    for (const BallStart& start : makeScene(n)) {
        balls.push_back(addBall(*world, start));
    }
    for (auto _ : state) {
        stepBox2D(*world, balls);
    }
    state.counters["bodies"] = n;
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    for (int n : {10, 50, 100, 200, 500, 1000, 2000, 5000, 10000}) {
        benchmark->Arg(n);
    }
    benchmark->Iterations(stepsPerRun())->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_Ours)->Apply(sizes);
BENCHMARK(BM_Box2D)->Apply(sizes);
