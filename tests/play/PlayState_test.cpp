// The play state over the default content: the menu holds the world still
// while frames go on, the wave schedule from the first step of play, the win
// picture, the camera box, and the order in which events are offered.

#include "PlaySupport.h"
#include "app/SystemSettings.h"
#include "config/IniDocument.h"
#include "display/Display.h"
#include "display/HudObjects.h"
#include "entities/Arena.h"
#include "entities/BlackHole.h"
#include "entities/EnemyShip.h"
#include "kit/Random.h"
#include "world/CameraShake.h"
#include "world/EnemyWaves.h"
#include "world/EntityRegistry.h"
#include "world/JoystickController.h"
#include "world/KeyboardMouseController.h"
#include "world/PlayState.h"

#include <SDL/SDL.h>
#include <algorithm>
#include <vector>

namespace {

class PlayStateTest : public PlayTest {};

TEST_F(PlayStateTest, EnterBuildsTheGameWithTheMenuShown) {
    EXPECT_TRUE(playState.menuShown());
    EXPECT_FLOAT_EQ(playState.menuFade(), 1.0f);
    ASSERT_TRUE(playState.player1());
    EXPECT_FALSE(playState.player2());
    EXPECT_EQ(keyboardMouseController.ship, playState.player1());
    EXPECT_EQ(targetShip, playState.player1());
    EXPECT_EQ(spawnCount(), 0);
    EXPECT_FLOAT_EQ(spawnInterval(), 4.0f);
    // The player, the arena and the black hole, all in the table at once.
    EXPECT_EQ(entityRegistry.size(), 3u);
    EXPECT_TRUE(entityRegistry.find(arena.id));
    EXPECT_TRUE(entityRegistry.find(blackHole.id));
    EXPECT_EQ(arena.id, 100);
    EXPECT_EQ(blackHole.id, 101);
    const RigidBody& body = *playState.player1()->body();
    EXPECT_FLOAT_EQ(body.position.x, 3.0f);
    EXPECT_FLOAT_EQ(body.position.y, 3.0f);
    EXPECT_FLOAT_EQ(body.angularVelocity, 3.0f);
    EXPECT_TRUE(hudFont);
    EXPECT_TRUE(guiOverlay.texture());
}

TEST_F(PlayStateTest, EnteringAgainNeverLetsTheRegistryDestroyTheLongLivedEntities) {
    for (int round = 0; round < 3; ++round) {
        entityRegistry.clear(); // drops every registry reference
        enterWithSeed(7);
    }
    EXPECT_GT(arena.referenceCount(), 1);
    EXPECT_GT(blackHole.referenceCount(), 1);
    EXPECT_EQ(entityRegistry.size(), 3u);
}

TEST_F(PlayStateTest, TheMenuHoldsTheWorldStillWhileFramesGoOn) {
    addShake(0.5f);
    const float shakeBefore = shakeAmount();
    const Vector2 shipBefore = playState.player1()->body()->position;
    const float holeBefore = blackHole.x();
    for (int i = 0; i < 40; ++i) {
        frame(1.5 / 60.0);
    }
    EXPECT_GT(playState.frameRateAverage(), 0.0f); // frames were drawn and measured
    EXPECT_NE(hudLabel.text(), "");
    EXPECT_TRUE(menuPicture.texture());
    EXPECT_GT(playState.menuFade(), 1.0f); // faded in to the top and stopped
    EXPECT_LT(playState.menuFade(), 1.04f);
    EXPECT_EQ(playState.player1()->body()->position, shipBefore);
    EXPECT_EQ(blackHole.x(), holeBefore);
    EXPECT_EQ(shakeAmount(), shakeBefore);
    EXPECT_EQ(spawnTimer(), 0.0f);
    EXPECT_EQ(difficultyTimer(), 0.0f);

    startPlay();
    int framesToFade = 0;
    while (playState.menuFade() > -0.01f && framesToFade < 100) {
        frame(1.5 / 60.0);
        ++framesToFade;
    }
    EXPECT_NEAR(framesToFade, 35, 1); // from a little above 1 to a little below 0
    EXPECT_NE(playState.player1()->body()->position, shipBefore);
    EXPECT_NE(blackHole.x(), holeBefore);
    EXPECT_LT(shakeAmount(), shakeBefore);
    EXPECT_GT(spawnTimer(), 0.0f);
}

TEST_F(PlayStateTest, TheFirstEnemyComesAtThe241stStepOfPlay) {
    startPlay();
    steps(240);
    EXPECT_EQ(spawnCount(), 0);
    steps(1);
    EXPECT_EQ(spawnCount(), 1);
    steps(1); // queued during the step, in the table after the next broadcast
    ASSERT_EQ(enemiesInRegistry(), 1);
    for (const auto& entry : entityRegistry) {
        if (dynamic_cast<EnemyShip*>(entry.second.get())) {
            const Vector2 at = entry.second->body()->position;
            EXPECT_NEAR(at.x, blackHole.x(), 1.2f);
            EXPECT_NEAR(at.y, blackHole.y(), 1.2f);
        }
    }
    // Every later spawn at this interval takes 241 steps too.
    steps(239);
    EXPECT_EQ(spawnCount(), 1);
    steps(1);
    EXPECT_EQ(spawnCount(), 2);
}

// The seven draws of a spawn, pinned for one seed: kind 1.61858 (the second
// kind, 4 hit points), angle 0.823206, y and x offsets -0.172887 and 0.852718
// from the black hole, spin 0.425825, then vy -0.031892 and vx 0.031892.
TEST_F(PlayStateTest, AnEnemyDrawsKindAngleYXSpinVyVxInThatOrder) {
    const float holeX = blackHole.x();
    const float holeY = blackHole.y();
    Random::seed(123456789u);
    spawnEnemy();
    entityRegistry.flush();
    ASSERT_EQ(enemiesInRegistry(), 1);
    for (const auto& entry : entityRegistry) {
        if (auto* enemy = dynamic_cast<EnemyShip*>(entry.second.get())) {
            const RigidBody& body = enemy->rigidBody;
            EXPECT_FLOAT_EQ(enemy->hitPoints, 4.0f);
            EXPECT_NEAR(body.angle, 0.823206f, 1e-5f);
            EXPECT_NEAR(body.position.y, holeY - 0.172887f, 1e-5f);
            EXPECT_NEAR(body.position.x, holeX + 0.852718f, 1e-5f);
            EXPECT_NEAR(body.angularVelocity, 0.425825f, 1e-5f);
            EXPECT_NEAR(body.velocity.y, -0.031892f, 1e-5f);
            EXPECT_NEAR(body.velocity.x, 0.031892f, 1e-5f);
        }
    }
}

TEST_F(PlayStateTest, TogglingTheMenuKeepsWavesWherePlayStopped) {
    startPlay();
    steps(100);
    playState.toggleMenu();
    steps(500);
    EXPECT_EQ(spawnCount(), 0);
    playState.toggleMenu();
    steps(140);
    EXPECT_EQ(spawnCount(), 0);
    steps(1);
    EXPECT_EQ(spawnCount(), 1);
}

// Runs the waves with every enemy taken out of the world as it appears, so
// the schedule is seen apart from what the enemies do.
struct WaveLog {
    std::vector<float> intervals; // every interval in force, in order
    std::vector<int> spawnSteps;  // the step of play at which each spawn came
    int winStep = -1;             // the first step with the win picture set
};

// Steps until the 32-bit sum of fixed steps reaches the interval, as the
// spawn timer counts them.
int stepsToReach(float interval) {
    float timer = 0.0f;
    int count = 0;
    while (timer < interval) {
        timer += kStep;
        ++count;
    }
    return count;
}

WaveLog runWaves(int maxSteps) {
    WaveLog log;
    log.intervals.push_back(spawnInterval());
    for (int step = 1; step <= maxSteps && log.winStep < 0; ++step) {
        const int before = spawnCount();
        playState.update(kStep);
        if (spawnCount() != before) {
            log.spawnSteps.push_back(step);
        }
        if (spawnInterval() != log.intervals.back()) {
            log.intervals.push_back(spawnInterval());
        }
        if (winPicture.texture()) {
            log.winStep = step;
        }
        for (const auto& entry : entityRegistry) {
            if (dynamic_cast<EnemyShip*>(entry.second.get())) {
                entityRegistry.remove(entry.second);
            }
        }
    }
    return log;
}

TEST_F(PlayStateTest, TheIntervalShrinksEveryTwentySecondsToHalfASecond) {
    startPlay();
    const WaveLog log = runWaves(200 * 60);
    EXPECT_EQ(log.intervals, (std::vector<float>{4.0f, 3.5f, 3.0f, 2.5f, 2.0f, 1.5f, 1.0f, 0.5f}));
    ASSERT_GE(log.spawnSteps.size(), 6u);
    // The first 20 s hold four spawns at 241 steps each.
    ASSERT_EQ(stepsToReach(4.0f), 241);
    EXPECT_EQ(log.spawnSteps[0], 241);
    EXPECT_EQ(log.spawnSteps[3], 4 * 241);
    // From 140 s on, a spawn every half second until the hundredth.
    ASSERT_EQ(log.spawnSteps.size(), 100u);
    const int last = log.spawnSteps[99];
    for (std::size_t i = 90; i < 100; ++i) {
        EXPECT_GT(log.spawnSteps[i - 1], 140 * 60);
        EXPECT_EQ(log.spawnSteps[i] - log.spawnSteps[i - 1], stepsToReach(0.5f))
            << "spawn " << i + 1;
    }
    EXPECT_EQ(spawnCount(), 100);
    // The win picture one interval after the hundredth spawn, over the overlay.
    EXPECT_EQ(log.winStep, last + stepsToReach(0.5f));
    EXPECT_FLOAT_EQ(winPicture.size().x, 800.0f);
    EXPECT_FLOAT_EQ(winPicture.size().y, 600.0f);
    steps(200);
    EXPECT_EQ(spawnCount(), 100);
    EXPECT_EQ(enemiesInRegistry(), 0);
}

struct CameraCase {
    const char* name;
    Viewport viewport;
    float x0, x1;
};

class CameraBoxTest : public PlayTest, public testing::WithParamInterface<CameraCase> {};

TEST_P(CameraBoxTest, EightUnitsHighAndCentredOnTheField) {
    const CameraCase& c = GetParam();
    display.setWorldViewport(c.viewport);
    playState.setupCamera();
    const Camera2D& box = *playState.worldCamera();
    EXPECT_NEAR(box.x0, c.x0, 1e-4f);
    EXPECT_NEAR(box.x1, c.x1, 1e-4f);
    EXPECT_FLOAT_EQ(box.y0, -0.5f);
    EXPECT_FLOAT_EQ(box.y1, 7.5f);
    EXPECT_FLOAT_EQ(box.z0, -1.0f);
    EXPECT_FLOAT_EQ(box.z1, 1.0f);
    EXPECT_EQ(display.worldList().camera(), playState.worldCamera());
}

INSTANTIATE_TEST_SUITE_P(
    AspectRatios, CameraBoxTest,
    testing::Values(CameraCase{"FiveByFour", {0, 0, 1280, 1024}, -0.5f, 9.5f},
                    CameraCase{
                        "FourByThree", {0, 0, 800, 600}, -0.5f - 1.0f / 3.0f, 9.5f + 1.0f / 3.0f},
                    CameraCase{"Wide", {0, 0, 1600, 800}, -3.5f, 12.5f},
                    CameraCase{"Offset", {100, 50, 1100, 850}, -0.5f, 9.5f}),
    [](const testing::TestParamInfo<CameraCase>& info) { return info.param.name; });

TEST_F(PlayStateTest, ShakeMovesTheWholeCameraBox) {
    display.setWorldViewport(Viewport{0, 0, 1000, 800});
    startPlay();
    addShake(0.3f);
    steps(1); // the shake decays once and draws a direction
    ASSERT_GT(shakeAmount(), 0.0f);
    const Vector2 offset = shakeOffset() * shakeAmount();
    ASSERT_GT(offset.x * offset.x + offset.y * offset.y, 0.0f);
    playState.setupCamera();
    const Camera2D& box = *playState.worldCamera();
    EXPECT_NEAR(box.x0, -0.5f - offset.x, 1e-5f);
    EXPECT_NEAR(box.x1, 9.5f - offset.x, 1e-5f);
    EXPECT_NEAR(box.y0, -0.5f - offset.y, 1e-5f);
    EXPECT_NEAR(box.y1, 7.5f - offset.y, 1e-5f);
}

TEST_F(PlayStateTest, AKeyBoundToMovementAndPauseOnlyMoves) {
    systemSettings.keys.up = SDLK_ESCAPE; // also the pause key
    KeyboardEvent key;
    playState.handleEvent(keyEvent(key, true, SDLK_ESCAPE));
    EXPECT_TRUE(playState.menuShown());
    EXPECT_EQ(keyboardMouseController.stick, Vector2(0.0f, -3.0f));
    playState.handleEvent(keyEvent(key, false, SDLK_ESCAPE));
    EXPECT_TRUE(playState.menuShown());
    EXPECT_EQ(keyboardMouseController.stick, Vector2(0.0f, 0.0f));
}

TEST_F(PlayStateTest, ThePauseKeyTogglesOnPressOnly) {
    KeyboardEvent key;
    playState.handleEvent(keyEvent(key, true, SDLK_ESCAPE));
    EXPECT_FALSE(playState.menuShown());
    playState.handleEvent(keyEvent(key, false, SDLK_ESCAPE));
    EXPECT_FALSE(playState.menuShown());
    playState.handleEvent(keyEvent(key, true, SDLK_ESCAPE));
    EXPECT_TRUE(playState.menuShown());
}

TEST_F(PlayStateTest, TheSecondPlayerKeyAddsRemovesAndAddsAFreshShip) {
    KeyboardEvent key;
    playState.handleEvent(keyEvent(key, true, SDLK_F2));
    playState.handleEvent(keyEvent(key, false, SDLK_F2)); // the release changes nothing
    const Ref<PlayerShip> first = playState.player2();
    ASSERT_TRUE(first);
    EXPECT_EQ(joystickController.ship, first);
    entityRegistry.flush();
    EXPECT_TRUE(entityRegistry.find(first->id));
    const float full = gameSettings.getFloat("Player2", "hitpoints");
    ASSERT_GT(full, 3.0f);
    EXPECT_FLOAT_EQ(first->hitPoints, full);

    first->damage(3.0f);
    playState.handleEvent(keyEvent(key, true, SDLK_F2));
    EXPECT_FALSE(playState.player2());
    EXPECT_FALSE(joystickController.ship);
    entityRegistry.flush();
    EXPECT_FALSE(entityRegistry.find(first->id));

    playState.handleEvent(keyEvent(key, true, SDLK_F2));
    ASSERT_TRUE(playState.player2());
    EXPECT_NE(playState.player2(), first);
    EXPECT_GT(playState.player2()->id, first->id);
    EXPECT_FLOAT_EQ(playState.player2()->hitPoints, full);
}

TEST_F(PlayStateTest, RenderingDrawsTheWorldUnderTheOverlay) {
    startPlay();
    steps(300);
    for (int i = 0; i < 40; ++i) {
        frame(1.0 / 60.0);
    }
    display.beginFrame();
    playState.renderScene(display.worldList(), display.overlayList());
    // Floor, black hole, the ship's three sprites, and the enemy's two.
    const std::size_t worldCount =
        display.worldList().opaque().size() + display.worldList().translucent().size();
    EXPECT_GE(worldCount, 7u);
    // The overlay in the order it is drawn: opaque, then translucent, each
    // in the order the sort leaves. The game's frame under the menu, and the
    // frame-rate text over both and over the win picture (still empty here).
    DisplayList& overlay = display.overlayList();
    overlay.sort();
    std::vector<const Drawable*> drawn(overlay.opaque().begin(), overlay.opaque().end());
    drawn.insert(drawn.end(), overlay.translucent().begin(), overlay.translucent().end());
    auto place = [&](const Drawable& drawable) {
        return std::find(drawn.begin(), drawn.end(), &drawable) - drawn.begin();
    };
    ASSERT_LT(place(hudLabel), static_cast<std::ptrdiff_t>(drawn.size()));
    EXPECT_LT(place(guiOverlay), place(menuPicture));
    EXPECT_LT(place(menuPicture), place(hudLabel));
    EXPECT_LT(place(winPicture), place(hudLabel));
    display.render();
}

} // namespace
