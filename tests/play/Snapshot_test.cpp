// What a saved world holds, over the default content: every part that
// decides the next step changes the snapshot's digest, one part at a time,
// and what only shows (particles moving, the menu fading, a frame drawn)
// changes neither digest. A restore puts back entities that left, lets go of
// those that came, and re-links the players, the controllers and the
// enemies' aim; bytes that are not a saved world change nothing.

#include "PlaySupport.h"
#include "entities/BlackHole.h"
#include "entities/EnemyShip.h"
#include "entities/HealthItem.h"
#include "entities/ParticleEmitter.h"
#include "entities/PlayerShip.h"
#include "entities/Projectile.h"
#include "support/ConsoleCapture.h"
#include "world/EntityRegistry.h"
#include "world/GameWorld.h"
#include "world/JoystickController.h"
#include "world/KeyboardMouseController.h"
#include "world/PlayState.h"
#include "world/WorldDigest.h"
#include "world/WorldSnapshot.h"

#include <functional>
#include <string>

namespace {

class SnapshotTest : public PlayTest {
protected:
    // A game under way: both players, raiders, shots, a rocket and a
    // dropped item in the registry, an enemy queued to join.
    void battle() {
        startPlay();
        playState.togglePlayer2();
        playState.player1()->trigger = true;
        for (int i = 0; i < 4; ++i) {
            spawnEnemy();
        }
        steps(40);
        playState.player1()->bigShot = 1;
        steps(20);
        Ref<HealthItem> item(new HealthItem);
        item->configure("Health");
        item->place(Vector3(8.0f, 6.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f));
        entityRegistry.add(item);
        entityRegistry.flush();
        // Rockets fly fast and end on the walls: on until one is in flight.
        for (int i = 0; i < 60 && !firstShot(1); ++i) {
            steps(1);
        }
        playState.player1()->fire("Normal Shot"); // a shot of each kind
        entityRegistry.flush();
        spawnEnemy(); // queued until the next step's end
        ASSERT_TRUE(first<EnemyShip>()) << "a raider in the table";
    }

    template <class T> static Ref<T> first() {
        for (const auto& entry : entityRegistry) {
            if (auto* found = dynamic_cast<T*>(entry.second.get())) {
                return Ref<T>(found);
            }
        }
        return Ref<T>();
    }

    // Entities of the kinds a snapshot holds: particle effects are not.
    static int savedEntities() {
        int count = 0;
        for (const auto& entry : entityRegistry) {
            count += entry.second->kind() != EntityKind::Unsaved;
        }
        return count;
    }

    static Ref<Projectile> firstShot(int rocket) {
        for (const auto& entry : entityRegistry) {
            auto* shot = dynamic_cast<Projectile*>(entry.second.get());
            if (shot && shot->rocket == rocket) {
                return Ref<Projectile>(shot);
            }
        }
        return Ref<Projectile>();
    }
};

TEST_F(SnapshotTest, EveryPartThatDecidesTheNextStepChangesTheDigestAndNothingShownDoes) {
    ASSERT_NO_FATAL_FAILURE(battle());
    ASSERT_TRUE(firstShot(0));
    ASSERT_TRUE(firstShot(1));
    ASSERT_TRUE(first<HealthItem>());
    ASSERT_FALSE(entityRegistry.pendingAdditions().empty());
    struct Part {
        const char* name;
        std::function<void()> change;
    };
    const Part parts[] = {
        {"a body's impulse accumulator", [] { playState.player1()->rigidBody.impulse.x += 0.5f; }},
        {"a body's mass", [] { first<EnemyShip>()->rigidBody.setMass(3.0f); }},
        {"a ship's hit points", [] { playState.player2()->hitPoints -= 1.0f; }},
        {"a ship's shot count", [] { ++first<EnemyShip>()->shotCount; }},
        {"a player's tally", [] { ++playState.player1()->tally.pickups; }},
        {"a shot's bounces", [] { ++firstShot(0)->bounces; }},
        {"a rocket's side", [] { firstShot(1)->setRocketSide(1 - firstShot(1)->rocketSide); }},
        {"a rocket's thrust", [] { firstShot(1)->thrust += 1.0f; }},
        {"a shot's end",
         [] {
             // Only its flag: the removal it queues is taken back.
             firstShot(0)->expire();
             entityRegistry.contentsForRestore().removals.pop_back();
         }},
        {"an item's countdown", [] { first<HealthItem>()->ttl -= 0.5f; }},
        {"an item's uses", [] { ++first<HealthItem>()->uses; }},
        {"the black hole's wobble and pulse", [] { blackHole.update(kStep); }},
        {"the next entity id", [] { ++nextEntityId; }},
        {"the step count",
         [] {
             playState.restoreSimulation(playState.menuShown(), playState.gameSteps() + 1,
                                         playState.player1(), playState.player2());
         }},
        {"the enemies' aim", [] { targetShip = playState.player2(); }},
        {"a controller's heading", [] { joystickController.heading += 0.5f; }},
        {"a queued removal", [] { entityRegistry.remove(first<EnemyShip>()); }},
        {"a queued addition",
         [] {
             Ref<EnemyShip> enemy(new EnemyShip);
             enemy->configure("Enemy2");
             entityRegistry.add(enemy);
         }},
        {"the first player's ship out of the registry, still held",
         [] {
             entityRegistry.remove(playState.player1());
             entityRegistry.flush();
         }},
    };
    for (const Part& part : parts) {
        const std::uint64_t before = stateDigest(gameWorld);
        part.change();
        EXPECT_NE(stateDigest(gameWorld), before) << part.name;
    }

    // Shown only: neither digest moves.
    spawnEffect(gameWorld, "Ship Explode", Vector3(4.0f, 4.0f, 0.0f), Vector3());
    entityRegistry.flush();
    ASSERT_TRUE(first<ParticleEmitter>());
    const Part shown[] = {
        {"particles moving", [] { first<ParticleEmitter>()->animate(0.1f); }},
        {"the menu fading", [] { playState.draw(0.016f); }},
        {"a frame drawn", [] { playState.render(); }},
    };
    for (const Part& part : shown) {
        const std::uint64_t state = stateDigest(gameWorld);
        const std::uint64_t replay = worldDigest(gameWorld);
        const float fade = playState.menuFade();
        part.change();
        EXPECT_EQ(stateDigest(gameWorld), state) << part.name;
        EXPECT_EQ(worldDigest(gameWorld), replay) << part.name;
        if (std::string(part.name) == "the menu fading") {
            EXPECT_NE(playState.menuFade(), fade) << "the fade moved";
        }
    }
}

TEST_F(SnapshotTest, RestoreMakesAgainWhatLeftLetsGoWhatCameAndRelinksTheHolders) {
    ASSERT_NO_FATAL_FAILURE(battle());
    WorldSnapshot saved;
    gameWorld.save(saved);
    const std::uint64_t digest = stateDigest(gameWorld);
    const std::uint64_t replayDigest = worldDigest(gameWorld);
    const int entities = savedEntities();
    const EntityId player1 = playState.player1()->id;
    const EntityId player2 = playState.player2()->id;
    const EntityId enemy = first<EnemyShip>()->id;

    // Everything goes another way: an enemy and the first player die, the
    // second player leaves, shots fly and end, a restart.
    first<EnemyShip>()->damage(100.0f);
    playState.player1()->damage(100.0f);
    steps(30);
    playState.togglePlayer2();
    steps(5);
    playState.restart();
    entityRegistry.flush();
    ASSERT_FALSE(entityRegistry.find(enemy));
    ASSERT_NE(playState.player1()->id, player1);

    ASSERT_TRUE(gameWorld.restore(saved));
    EXPECT_EQ(stateDigest(gameWorld), digest);
    EXPECT_EQ(worldDigest(gameWorld), replayDigest);
    EXPECT_EQ(savedEntities(), entities);
    ASSERT_TRUE(entityRegistry.find(enemy)) << "the dead enemy is back";
    ASSERT_TRUE(playState.player1());
    EXPECT_EQ(playState.player1()->id, player1);
    EXPECT_EQ(entityRegistry.find(player1), playState.player1());
    EXPECT_EQ(keyboardMouseController.ship, playState.player1());
    EXPECT_EQ(targetShip, playState.player1());
    ASSERT_TRUE(playState.player2());
    EXPECT_EQ(playState.player2()->id, player2);
    EXPECT_EQ(joystickController.ship, playState.player2());
    EXPECT_FALSE(playState.menuShown());
    // A restored ship that was made again acts in the world it was put into.
    EXPECT_EQ(&entityRegistry.find(enemy)->world(), &gameWorld);

    // And the game plays on from there as it did from the save.
    steps(20);
    const std::uint64_t onwards = stateDigest(gameWorld);
    ASSERT_TRUE(gameWorld.restore(saved));
    steps(20);
    EXPECT_EQ(stateDigest(gameWorld), onwards);
}

TEST_F(SnapshotTest, BytesThatAreNotASavedWorldChangeNothing) {
    ASSERT_NO_FATAL_FAILURE(battle());
    WorldSnapshot good;
    gameWorld.save(good);
    const std::uint64_t digest = stateDigest(gameWorld);

    WorldSnapshot empty;
    WorldSnapshot cut = good;
    cut.bytes.resize(cut.bytes.size() - 3);
    WorldSnapshot longer = good;
    longer.bytes.push_back(0);
    WorldSnapshot foreign = good;
    foreign.bytes[0] ^= 0xFF;
    WorldSnapshot badKind = good;
    // The first record's kind: after the walk's values, the step count and
    // the queues; found as the arena's record, id 100.
    for (std::size_t at = 4; at + 6 <= badKind.bytes.size(); ++at) {
        if (badKind.bytes[at] == 1 && badKind.bytes[at + 1] == 0 && badKind.bytes[at + 2] == 100 &&
            badKind.bytes[at + 3] == 0) {
            badKind.bytes[at] = 99;
            break;
        }
    }
    ASSERT_NE(badKind.bytes, good.bytes);
    for (const WorldSnapshot* bad : {&empty, &cut, &longer, &foreign, &badKind}) {
        captureConsole();
        EXPECT_FALSE(gameWorld.restore(*bad));
        EXPECT_EQ(capturedConsole(), "Not a saved world: the world is left as it is\n");
        EXPECT_EQ(stateDigest(gameWorld), digest);
    }
}

} // namespace
