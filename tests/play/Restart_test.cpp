// The restart key and the pause on focus loss, over the default content. A
// restart in the middle of a battle leaves the arena and the black hole (with
// their counts) and new player ships, nothing else and nothing twice; every
// old entity is let go by the registry, the controllers and the play state;
// the waves, the shake, the win picture and the run's results start over;
// and the game waits at its menu for the pause key, as at the first start.

#include "PlaySupport.h"
#include "app/WindowEvents.h"
#include "config/IniDocument.h"
#include "display/HudObjects.h"
#include "entities/Arena.h"
#include "entities/BlackHole.h"
#include "entities/EnemyShip.h"
#include "entities/PlayerShip.h"
#include "world/CameraShake.h"
#include "world/EnemyWaves.h"
#include "world/EntityRegistry.h"
#include "world/JoystickController.h"
#include "world/KeyboardMouseController.h"
#include "world/PlayState.h"

#include <SDL/SDL.h>
#include <map>
#include <vector>

namespace {

class RestartTest : public PlayTest {
protected:
    // A battle: raiders, shots, explosions and items in the registry, a shake
    // under way, the waves well on.
    void battle() {
        startPlay();
        playState.player1()->trigger = true;
        for (int i = 0; i < 3; ++i) {
            spawnEnemy();
        }
        steps(1300);
        addShake(1.0f);
    }

    static void pressRestart() {
        KeyboardEvent key;
        playState.handleEvent(keyEvent(key, true, SDLK_F5));
        playState.handleEvent(keyEvent(key, false, SDLK_F5));
    }

    // How many entities of each kind the table holds, by class name.
    static std::map<std::string, int> kinds() {
        std::map<std::string, int> counts;
        for (const auto& entry : entityRegistry) {
            const Entity* e = entry.second.get();
            const char* kind = dynamic_cast<const PlayerShip*>(e)  ? "player ship"
                               : dynamic_cast<const Arena*>(e)     ? "arena"
                               : dynamic_cast<const BlackHole*>(e) ? "black hole"
                                                                   : "other";
            ++counts[kind];
        }
        return counts;
    }
};

TEST_F(RestartTest, ABattleGivesWayToANewGameAtTheMenu) {
    for (const bool secondJoined : {false, true}) {
        SCOPED_TRACE(secondJoined ? "second player joined" : "first player alone");
        enterWithSeed(3);
        const int arenaCount = arena.referenceCount();
        const int blackHoleCount = blackHole.referenceCount();
        if (secondJoined) {
            playState.togglePlayer2();
        }
        battle();
        showWinPicture();
        ASSERT_GT(entityRegistry.size(), 10u) << "a battle worth the name";
        ASSERT_GE(spawnCount(), 5);
        std::vector<Ref<Entity>> old;
        for (const auto& entry : entityRegistry) {
            if (entry.first != arena.id && entry.first != blackHole.id) {
                old.push_back(entry.second);
            }
        }
        const Ref<PlayerShip> oldFirst = playState.player1();
        const Ref<PlayerShip> oldSecond = playState.player2();

        pressRestart();
        // A second player's new ship waits in the queue, as one joined by the
        // key does, and is in from the next walk over the registry.
        EXPECT_EQ(entityRegistry.size(), 3u);
        entityRegistry.flush();

        const std::map<std::string, int> expected = {
            {"arena", 1}, {"black hole", 1}, {"player ship", secondJoined ? 2 : 1}};
        EXPECT_EQ(kinds(), expected);
        EXPECT_EQ(arena.referenceCount(), arenaCount);
        EXPECT_EQ(blackHole.referenceCount(), blackHoleCount);
        for (const Ref<Entity>& entity : old) {
            // Held by `old`, and by oldFirst or oldSecond for the two ships.
            const int ours = 1 + (entity == oldFirst) + (entity == oldSecond);
            EXPECT_EQ(entity->referenceCount(), ours)
                << "entity " << entity->id << " is held by something besides this test";
        }

        const Ref<PlayerShip>& first = playState.player1();
        ASSERT_TRUE(first);
        EXPECT_NE(first, oldFirst);
        EXPECT_TRUE(entityRegistry.find(first->id));
        EXPECT_EQ(keyboardMouseController.ship, first);
        EXPECT_EQ(targetShip, first);
        EXPECT_FLOAT_EQ(first->hitPoints, gameSettings.getFloat("Player1", "hitpoints"));
        EXPECT_EQ(first->body()->position, Vector2(3.0f, 3.0f));
        EXPECT_FLOAT_EQ(first->body()->angularVelocity, 3.0f);
        EXPECT_EQ(first->shotCount, 0);
        EXPECT_EQ(first->tally.raiders, 0);
        if (secondJoined) {
            ASSERT_TRUE(playState.player2());
            EXPECT_NE(playState.player2(), oldSecond);
            EXPECT_TRUE(entityRegistry.find(playState.player2()->id));
            EXPECT_EQ(joystickController.ship, playState.player2());
        } else {
            EXPECT_FALSE(playState.player2());
            EXPECT_FALSE(joystickController.ship);
        }

        EXPECT_TRUE(playState.menuShown());
        EXPECT_FLOAT_EQ(playState.menuFade(), 1.0f);
        EXPECT_EQ(spawnCount(), 0);
        EXPECT_FLOAT_EQ(spawnInterval(), 4.0f);
        EXPECT_EQ(spawnTimer(), 0.0f);
        EXPECT_EQ(difficultyTimer(), 0.0f);
        EXPECT_EQ(shakeAmount(), 0.0f);
        EXPECT_FALSE(winPicture.texture());
        EXPECT_FALSE(playState.runTracker().over());

        // The menu holds the new game still until the pause key starts it;
        // then the waves run from their beginning.
        steps(600);
        EXPECT_EQ(spawnCount(), 0);
        startPlay();
        steps(240);
        EXPECT_EQ(spawnCount(), 0);
        steps(1);
        EXPECT_EQ(spawnCount(), 1);
    }
}

TEST_F(RestartTest, RestartsOneAfterAnotherNeitherLeakNorDouble) {
    const int arenaCount = arena.referenceCount();
    playState.togglePlayer2();
    for (int round = 0; round < 4; ++round) {
        battle();
        const Ref<PlayerShip> oldFirst = playState.player1();
        pressRestart();
        frame(1.0 / 60.0); // a drawn frame between restarts, as in the game
        EXPECT_EQ(entityRegistry.size(), 4u);
        EXPECT_EQ(oldFirst->referenceCount(), 1);
        EXPECT_EQ(arena.referenceCount(), arenaCount);
    }
}

TEST_F(RestartTest, TheFirstShipsDestructionEndsTheRunAndARestartClearsTheResults) {
    battle();
    playState.player1()->damage(1000.0f);
    steps(1);
    ASSERT_TRUE(playState.runTracker().over());
    EXPECT_TRUE(playState.runTracker().results().shown());
    EXPECT_FALSE(playState.menuShown()) << "play goes on without the ship";
    ASSERT_TRUE(playState.runTracker().bestRun().best());
    // Time survived: the steps of play the ship lived, whether the raiders
    // or the test destroyed it.
    const float survived = playState.runTracker().bestRun().best()->seconds;
    EXPECT_GT(survived, 1.0f);
    EXPECT_LE(survived, 1301 * kStep);

    pressRestart();
    EXPECT_FALSE(playState.runTracker().over());
    EXPECT_FALSE(playState.runTracker().results().shown());
    EXPECT_TRUE(playState.runTracker().bestRun().best()) << "the best run stays for the menu";
}

TEST_F(RestartTest, LosingTheKeyboardFocusDuringPlayBringsUpTheMenu) {
    struct Case {
        const char* name;
        bool playing; // the menu hidden before the event
        bool gained;
        int state; // focus bits: 1 mouse, 2 keyboard, 4 shown
        bool menuAfter;
    };
    const Case cases[] = {
        {"keyboard focus lost in play", true, false, 2, true},
        {"iconified in play", true, false, 4, true},
        {"keyboard focus gained in play", true, true, 2, false},
        {"only the mouse left the window", true, false, 1, false},
        {"keyboard focus lost at the menu", false, false, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enterWithSeed(1);
        if (c.playing) {
            startPlay();
        }
        RawEvent raw;
        raw.type = RawEvent::Active;
        raw.gain = c.gained ? 1 : 0;
        raw.state = static_cast<std::uint8_t>(c.state);
        ActiveEvent event;
        event.assign(raw);
        playState.handleEvent(event);
        EXPECT_EQ(playState.menuShown(), c.menuAfter);
    }
}

} // namespace
