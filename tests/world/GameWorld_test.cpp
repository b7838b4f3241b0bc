// The game's world: entities are handed it and reach the registry and the
// shake through it; its walk reaches every part that decides the next step,
// in an order that does not depend on the registry's table.

#include "TestEntities.h"
#include "app/SystemSettings.h"
#include "kit/Random.h"
#include "physics/PointAttractor.h"
#include "world/CameraShake.h"
#include "world/CollisionPass.h"
#include "world/EnemyWaves.h"
#include "world/GameWorld.h"
#include "world/JoystickController.h"
#include "world/KeyboardMouseController.h"
#include "world/PhysicsStep.h"
#include "world/PlayState.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Every value the walk hands over, as bits, and the ids of the entities with
// their bodies' poses and motion.
struct Recorder {
    // One name is added per value() call, while a Vector2 adds two words to bits and a body adds
    // six with no name, so names and bits can't be matched index by index.
    std::vector<std::string> names;
    std::vector<std::uint32_t> bits;
    // Kept out of bits, so two walks can agree in bits even if their entities carry different ids.
    std::vector<EntityId> ids;

    void value(const char* name, float v) {
        names.push_back(name);
        push(v);
    }
    void value(const char* name, std::int32_t v) {
        names.push_back(name);
        bits.push_back(static_cast<std::uint32_t>(v));
    }
    void value(const char* name, std::uint32_t v) {
        names.push_back(name);
        bits.push_back(v);
    }
    void value(const char* name, Vector2 v) {
        names.push_back(name);
        push(v.x);
        push(v.y);
    }
    // The walk calls this once per visited entity. An entity without a body leaves its id and adds
    // nothing to bits.
    void entity(Entity& entity) {
        ids.push_back(entity.id);
        if (const RigidBody* body = entity.body()) {
            for (float v : {body->position.x, body->position.y, body->angle, body->velocity.x,
                            body->velocity.y, body->angularVelocity}) {
                push(v);
            }
        }
    }
    // Copies the float's representation, so comparisons are exact: 0.0 and -0.0 differ, and a NaN
    // equals another NaN with the same bits, which float comparison would deny.
    void push(float v) {
        std::uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        bits.push_back(b);
    }
};

// Returns a snapshot by value, so one taken before a change stays as it was when the world moves
// on.
Recorder walked() {
    Recorder recorder;
    gameWorld.walk(recorder);
    return recorder;
}

} // namespace

TEST(GameWorld, EntitiesAreHandedItAndReachTheRegistryAndTheShakeThroughIt) {
    entityRegistry.clear();
    const SystemSettings saved = systemSettings;
    systemSettings.shake_scale = 2.0f;
    // The strongest shake wins, so an amount left over from elsewhere could hide the one added
    // below.
    resetShake();

    Ref<Puck> puck(new Puck({1, 1}, {0, 0}));
    EXPECT_FALSE(puck->inWorld());
    // The world is handed over at add(), before the flush, whereas find() has to wait for the
    // flush.
    entityRegistry.add(puck);
    ASSERT_TRUE(puck->inWorld());
    EXPECT_EQ(&puck->world(), &gameWorld);
    EXPECT_FALSE(puck->world().find(puck->id)) << "queued additions are not found";
    entityRegistry.flush();
    EXPECT_EQ(puck->world().find(puck->id), puck);

    // Scaled by shake_scale: 0.25 * 2 = 0.5.
    puck->world().addShake(0.25f);
    EXPECT_FLOAT_EQ(shakeAmount(), 0.5f);

    Ref<Puck> spawned(new Puck({2, 2}, {0, 0}));
    puck->world().add(spawned);
    // Both requests are queued, and the one flush below applies them. The local Ref keeps puck
    // alive after the registry drops it, so its id can still be read.
    puck->world().remove(puck);
    entityRegistry.flush();
    EXPECT_FALSE(entityRegistry.find(puck->id));
    EXPECT_EQ(entityRegistry.find(spawned->id), spawned);
    EXPECT_EQ(&spawned->world(), &gameWorld);

    entityRegistry.clear();
    resetShake();
    systemSettings = saved;
}

TEST(GameWorld, TheWalkVisitsEntitiesInIdOrderWhateverOrderTheyJoined) {
    entityRegistry.clear();
    std::vector<Ref<Puck>> pucks;
    // The check at the end relies on ids rising in order of construction: pucks[i] must be the
    // i-th entity walked.
    for (int i = 0; i < 40; ++i) {
        pucks.push_back(Ref<Puck>(new Puck({1.0f + 0.1f * i, 1}, {0, 0})));
    }
    // Joining in a scrambled order, in several flushes.
    for (int i = 0; i < 40; ++i) {
        // 17 and 40 share no factor, so i * 17 % 40 hits each index exactly once: 0, 17, 34, 11,
        // 28 and so on.
        entityRegistry.add(pucks[static_cast<std::size_t>((i * 17) % 40)]);
        // Flushes after i = 0, 7, 14, 21, 28 and 35. The last four pucks wait for the flush after
        // the loop.
        if (i % 7 == 0) {
            entityRegistry.flush();
        }
    }
    entityRegistry.flush();

    const Recorder recorder = walked();
    // Stops here on a mismatch, since the loop indexes ids by the number of pucks.
    ASSERT_EQ(recorder.ids.size(), pucks.size());
    for (std::size_t i = 0; i < pucks.size(); ++i) {
        EXPECT_EQ(recorder.ids[i], pucks[i]->id) << i;
    }
    entityRegistry.clear();
}

TEST(GameWorld, EveryPartThatDecidesTheNextStepChangesTheWalk) {
    entityRegistry.clear();
    // The parts below are globals shared with other tests, so each is copied here and put back at
    // the end. waveState() and shakeState() return references, hence the copies by value.
    const std::uint32_t generator = Random::state();
    const WaveState waves = waveState();
    const ShakeState shake = shakeState();
    const Vector2 keyboardDirection = keyboardMouseController.direction;
    const Vector2 keyboardTarget = keyboardMouseController.target;
    const float keyboardHeading = keyboardMouseController.heading;
    const float joystickHeading = joystickController.heading;
    const Vector2 joystickTarget = joystickController.target;
    struct Part {
        const char* name;
        std::function<void()> change;
    };
    // Each change touches one part. The last one enlists a puck, which lengthens bits and leaves
    // names alone.
    const Part parts[] = {
        {"generator", [] { Random::next(); }},
        {"waves.spawnTimer", [] { waveState().spawnTimer += 0.5f; }},
        {"waves.spawnCount", [] { ++waveState().spawnCount; }},
        {"waves.difficultyTimer", [] { waveState().difficultyTimer += 0.5f; }},
        {"waves.spawnInterval", [] { waveState().spawnInterval -= 0.5f; }},
        {"shake.amount", [] { shakeState().amount += 0.5f; }},
        {"shake.offset", [] { shakeState().offset.x += 0.5f; }},
        {"keyboardMouse.direction", [] { keyboardMouseController.direction.x += 1.0f; }},
        {"keyboardMouse.target", [] { keyboardMouseController.target.y += 1.0f; }},
        {"keyboardMouse.heading", [] { keyboardMouseController.heading += 1.0f; }},
        {"joystick.heading", [] { joystickController.heading -= 1.0f; }},
        {"joystick.target", [] { joystickController.target.x += 1.0f; }},
        {"an entity's body", [] { enlist<Puck>(Vector2(3, 3), Vector2(1, 0)); }},
    };
    // Changes pile up from part to part, so before is taken anew each time and a difference can
    // come from this part alone. Equal names show that the same values were handed over in the
    // same order, and that just their contents moved.
    for (const Part& part : parts) {
        const Recorder before = walked();
        part.change();
        const Recorder after = walked();
        EXPECT_EQ(before.names, after.names) << part.name;
        EXPECT_NE(before.bits, after.bits) << part.name;
    }
    entityRegistry.clear();
    Random::seed(generator);
    waveState() = waves;
    shakeState() = shake;
    keyboardMouseController.direction = keyboardDirection;
    keyboardMouseController.target = keyboardTarget;
    keyboardMouseController.heading = keyboardHeading;
    joystickController.heading = joystickHeading;
    joystickController.target = joystickTarget;
}

// Two runs from the same seed and the same entities walk to the same bits,
// step after step: what a replay will compare.
TEST(GameWorld, SameSeedAndStepsGiveTheSameWalk) {
    // Starts from an empty registry and a fixed seed, so nothing from an earlier run or test
    // carries over through either.
    auto run = [] {
        entityRegistry.clear();
        Random::seed(99);
        enlist<Walls>();
        const PointAttractor blackHole;
        enlist<Post>(blackHole.centre, 0.15f);
        for (int i = 0; i < 12; ++i) {
            // Gives -4.00 to 3.99 in steps of 0.01. The two draws are separate statements because
            // the order in which function arguments are evaluated is unspecified, and swapped
            // draws would change the scene.
            const auto vx = static_cast<float>(Random::next() % 800) / 100.0f - 4.0f;
            const auto vy = static_cast<float>(Random::next() % 800) / 100.0f - 4.0f;
            // Columns 0.7 apart, with the height repeating every six pucks: i = 0 is at (0.8,
            // 1.0), i = 5 at (4.3, 3.5), i = 6 at (5.0, 1.0).
            enlist<Puck>(Vector2(0.8f + 0.7f * i, 1.0f + 0.5f * (i % 6)), Vector2(vx, vy));
        }
        std::vector<std::vector<std::uint32_t>> walks;
        for (int step = 0; step < 300; ++step) {
            stepPhysics(entityRegistry, collisionPass, blackHole, 1.0f / 60.0f);
            entityRegistry.updateAll(1.0f / 60.0f);
            // Records after steps 49, 99 and so on up to 299, six walks in all, so a failing index
            // tells roughly when the runs parted.
            if (step % 50 == 49) {
                walks.push_back(walked().bits);
            }
        }
        entityRegistry.clear();
        return walks;
    };
    const auto first = run();
    const auto second = run();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i], second[i]) << "walk " << i;
    }
    // Compares the state after 50 steps with that after 300. Without this, a scene in which
    // nothing happened would pass the checks above.
    EXPECT_NE(first.front(), first.back()) << "the scene moves";
}
