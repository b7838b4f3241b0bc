// What the player sees, read back from the window: the menu covers the world
// and fades away, the world shows with the head-up frame, and the win picture
// lies over the running world. With CORVANTIS_PICTURES naming a folder, the
// frames are also written there as PNG files (menu, play, battle, win), the
// pictures of the README.

#include "Pilot.h"
#include "PlaySupport.h"
#include "entities/EnemyShip.h"
#include "entities/ParticleEmitter.h"
#include "kit/ImageCodec.h"
#include "netgame/NetworkGame.h"
#include "netgame/PlayTogetherScreen.h"
#include "support/TestWindow.h"
#include "world/EnemyWaves.h"
#include "world/EntityRegistry.h"
#include "world/KeyboardMouseController.h"
#include "world/PlayState.h"

#include <cstdlib>
#include <string>

namespace {

class PicturesTest : public PlayTest {
protected:
    // The menu's Play together line, as the game has it; its browser never
    // broadcasts here.
    void SetUp() override {
        PlayTest::SetUp();
        playState.setTogetherScreen(&together_);
    }
    void TearDown() override {
        playState.setTogetherScreen(nullptr);
        PlayTest::TearDown();
    }

    NetworkGame network_;
    PlayTogetherScreen together_{network_, PlayTogetherScreen::Options{false, {}}};

    // One frame of the game a sixtieth of a second after the last, read back.
    Image showFrame() {
        frame(1.0 / 60.0);
        return shownFrame();
    }

    static void keep(const Image& frame, const char* name) {
        if (const char* folder = std::getenv("CORVANTIS_PICTURES")) {
            EXPECT_TRUE(writePng(frame, std::string(folder) + "/" + name + ".png")) << name;
        }
    }

    // Plays with the pilot for `seconds` of play and on, until a few raiders
    // and at least one explosion are in the world; a battle that has not come
    // two minutes of play later fails the test rather than keeping it waiting.
    void playUntilBattle(int seconds) {
        PilotFigures figures;
        Pilot pilot(figures);
        Ref<PlayerShip> ship = keyboardMouseController.ship; // the latest, after a respawn
        const int lastStep = (seconds + kMostBattleWait) * 60;
        for (int step = 0; step < seconds * 60 || !battle(); ++step) {
            ASSERT_LT(step, lastStep) << "no battle within " << kMostBattleWait << " s";
            if (!entityRegistry.find(ship->id)) {
                ship = respawnPlayer();
            }
            pilot.fly(*ship);
            playState.update(kStep);
            playState.draw(kStep); // a frame a step: particles age and the menu fades
        }
    }

    static constexpr int kMostBattleWait = 120; // seconds; with seed 12 the first comes 64 s late

    static bool battle() {
        int raiders = 0;
        int effects = 0;
        for (const auto& entry : entityRegistry) {
            raiders += dynamic_cast<EnemyShip*>(entry.second.get()) != nullptr;
            effects += dynamic_cast<ParticleEmitter*>(entry.second.get()) != nullptr;
        }
        return raiders >= 4 && effects >= 2;
    }
};

// The mean absolute difference of two frames over a band of rows, 0 to 255.
double bandDifference(const Image& a, const Image& b, double top, double bottom) {
    double sum = 0.0;
    int count = 0;
    const int y0 = static_cast<int>(top * a.height);
    const int y1 = static_cast<int>(bottom * a.height);
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const std::uint8_t* p = a.pixel(x, y);
            const std::uint8_t* q = b.pixel(x, y);
            for (int c = 0; c < 3; ++c) {
                sum += std::abs(p[c] - q[c]);
                ++count;
            }
        }
    }
    return sum / count;
}

// Pixels of the win picture's golden title in a band of rows.
int goldIn(const Image& image, double top, double bottom) {
    int count = 0;
    for (int y = static_cast<int>(top * image.height); y < bottom * image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.pixel(x, y);
            count += p[0] > 220 && p[1] > 150 && p[1] < 235 && p[2] < 120;
        }
    }
    return count;
}

TEST_F(PicturesTest, TheMenuCoversTheWorldThenFadesToThePlayfield) {
    Image menu = showFrame();
    for (int i = 0; i < 5; ++i) {
        menu = showFrame(); // faded in to the full picture
    }
    keep(menu, "menu");
    // Under the menu the world does not show: moving it changes nothing.
    playState.player1()->body()->position = Vector2(8.0f, 6.0f);
    EXPECT_LT(bandDifference(menu, showFrame(), 0.0, 1.0), 0.5);

    startPlay();
    Image play;
    for (int i = 0; i < 40; ++i) {
        play = showFrame();
    }
    EXPECT_GT(bandDifference(menu, play, 0.0, 1.0), 20.0);
}

TEST_F(PicturesTest, TheWinPictureLiesOverTheRunningWorld) {
    enterWithSeed(12);
    startPlay();
    for (int i = 0; i < 60; ++i) {
        showFrame(); // the frame-rate text settles at what the frames take: 60
    }
    ASSERT_NO_FATAL_FAILURE(playUntilBattle(12));
    keep(showFrame(), "play");
    ASSERT_NO_FATAL_FAILURE(playUntilBattle(30));
    const Image battleFrame = showFrame();
    keep(battleFrame, "battle");

    // The hundredth raider came an interval ago: the waves end as in a game.
    waveState().spawnCount = 100;
    waveState().spawnTimer = waveState().spawnInterval;
    showFrame();
    ASSERT_TRUE(wavesOver());
    const Image win = showFrame();
    keep(win, "win");
    Image later;
    for (int i = 0; i < 60; ++i) {
        later = showFrame(); // the world runs on under the picture
    }
    // The golden title lies over the world and stays while the world, which
    // shows around and through the picture, moves on.
    const int raidersGold = goldIn(battleFrame, 0.38, 0.52); // orange and yellow raiders
    EXPECT_GT(goldIn(win, 0.38, 0.52), raidersGold + 1500);
    EXPECT_GT(goldIn(later, 0.38, 0.52), raidersGold + 1500);
    EXPECT_GT(bandDifference(win, later, 0.7, 1.0), 0.2);
}

} // namespace
