// The soak: the whole game on its default content, started and shut down as
// the entry point does, played by two random players for a long stretch of
// game time in a real window. The clock is driven, so an hour of game time
// takes far less than an hour; frames last from one to eight steps, now and
// then a stall of half a second. Early on the players restart the game a few
// times in the thick of it; each restart must leave just the arena, the
// black hole and the players' new ships. Now and then the window loses the
// focus, as when another window opens: the game must bring its menu up and
// the players, who go by the menu they see, must be back in play soon (the
// soak runs on an X server of its own, where no other window opens, so these
// are the only focus losses it meets). It must end with the win picture
// up, every body finite all along, the number of entities bounded, and, once
// warmed up, resident memory flat. Leaks (across the restarts too) are
// LeakSanitizer's to find, in the sanitizer build. The best run goes to a
// data folder of the test's own.
//
// CORVANTIS_SOAK_MINUTES sets the game time (default 5; scripts/soak runs 60).

#include "RandomPlayers.h"
#include "app/EventSource.h"
#include "app/SystemSettings.h"
#include "config/IniDocument.h"
#include "display/HudObjects.h"
#include "kit/Clock.h"
#include "kit/Random.h"
#include "main/StartUp.h"
#include "physics/RigidBody.h"
#include "player/BestRunFile.h"
#include "resources/TextureLookup.h"
#include "support/GameContent.h"
#include "support/TempDir.h"
#include "support/TestWindow.h"
#include "world/EnemyWaves.h"
#include "world/EntityRegistry.h"
#include "world/PlayState.h"

#include <SDL/SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>

namespace {

constexpr int kWindowWidth = 320;
constexpr int kWindowHeight = 240;
constexpr std::uint32_t kGameSeed = 20240601;
constexpr std::uint32_t kPlayerSeed = 7;
constexpr double kDefaultMinutes = 5.0;
constexpr double kShortestFrame = 1.0 / 60.0;
constexpr double kLongestFrame = 8.0 / 60.0;
constexpr double kStallsPerSecond = 1.0 / 60.0;
constexpr double kStall = 0.5;
constexpr double kCheckEvery = 1.0; // seconds of game time between checks
// Memory settles once the waves are over and every kind of thing has been
// seen: half a minute after the win picture, and not before five minutes
// (or half the run, when it is shorter).
constexpr double kSettleAfterWin = 30.0;
constexpr double kLongestWarmUp = 300.0;
// The waves bring 100 enemies; shots, rockets, pickups and particle bursts
// come and go around them. Far more than this would be a pile-up.
constexpr std::size_t kEntityBound = 500;
constexpr double kFlatMegabytes = 8.0; // resident growth allowed after the warm-up
// Restarts, in seconds of driven time: early enough that the waves of the
// last one still end well before the shortest soak does.
constexpr double kRestartsAt[] = {15.0, 30.0, 45.0};
// Focus losses, from then on at the first frame of play; the players leave
// the menu within two seconds, or two more should the pause key be missed.
constexpr double kFocusLossesAt[] = {20.0, 70.0, 130.0};
constexpr double kBackInPlayWithin = 5.0;

double drivenNow = 0.0;
double drivenClock() {
    return drivenNow;
}

double soakSeconds() {
    const char* minutes = std::getenv("CORVANTIS_SOAK_MINUTES");
    return 60.0 * (minutes ? std::atof(minutes) : kDefaultMinutes);
}

// What the window system sends when another window takes the focus.
void loseFocus() {
    SDL_Event event{};
    event.type = SDL_ACTIVEEVENT;
    event.active.gain = 0;
    event.active.state = SDL_APPINPUTFOCUS;
    ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
}

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// The default settings with a window the software renderer keeps up with,
// and the run directory's data archive, in the working directory where
// start-up looks for them.
void writeSystemSettings() {
    std::ifstream in(std::string(CORVANTIS_RUN_DIR) + "/sysconfig.ini");
    std::ofstream out("sysconfig.ini");
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = line.substr(0, line.find('='));
        if (key == "width") {
            line = "width=" + std::to_string(kWindowWidth);
        } else if (key == "height") {
            line = "height=" + std::to_string(kWindowHeight);
        } else if (key == "samples" || key == "vsync" || key == "fullscreen") {
            line = key + "=0";
        } else if (key == "data") {
            line = "data=" + std::string(CORVANTIS_RUN_DIR) + "/data.zip";
        }
        out << line << '\n';
    }
}

struct Watch {
    std::size_t mostEntities = 0;
    int nonFiniteChecks = 0;
    double winAt = -1.0;          // seconds of game time when the win picture came up
    double warmAt = -1.0;         // when the warm-up ended
    double warmMegabytes = 0.0;   // resident memory then
    double peakAfterWarmUp = 0.0; // the most since
    std::string minutes;          // resident memory at every minute, for the record
};

void check(Watch& watch) {
    watch.mostEntities = std::max(watch.mostEntities, entityRegistry.size());
    for (const auto& entry : entityRegistry) {
        const RigidBody* body = entry.second->body();
        if (body && !body->isFinite()) {
            ++watch.nonFiniteChecks;
            ADD_FAILURE() << "entity " << entry.first << " has a body that is not finite at "
                          << drivenNow << " s";
        }
    }
}

TEST(Soak, TwoRandomPlayersPlayToTheWinPictureWithFiniteBodiesAndFlatMemory) {
    const double duration = soakSeconds();
    const double warmUp = std::min(kLongestWarmUp, duration / 2.0);

    TempDir data;
    ASSERT_EQ(setenv("XDG_DATA_HOME", data.path().c_str(), 1), 0);
    writeSystemSettings();
    readContentSettings(CORVANTIS_RUN_DIR);
    drivenNow = 0.0;
    Clock::setSource(drivenClock);
    startUp();
    startRendererThreads(*RenderDevice::current());
    Random::seed(kGameSeed); // the wall clock seeded it; a soak is repeatable
    playState.enter();
    playState.clock().tick(); // the time spent starting up is not played

    RandomPlayers players(kPlayerSeed, kWindowWidth, kWindowHeight);
    std::mt19937 frames(kPlayerSeed);
    std::uniform_real_distribution<double> frameLength(kShortestFrame, kLongestFrame);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Watch watch;
    double nextCheck = kCheckEvery;
    long frameCount = 0;
    std::size_t nextRestart = 0;
    std::size_t nextFocusLoss = 0;
    double focusLostAt = -1.0;
    while (drivenNow < duration) {
        double seconds = frameLength(frames);
        if (unit(frames) < kStallsPerSecond * seconds) {
            seconds = kStall;
        }
        const bool restarting =
            nextRestart < std::size(kRestartsAt) && drivenNow >= kRestartsAt[nextRestart];
        if (restarting) {
            ++nextRestart;
            players.restart();
        }
        players.act(seconds, playState.menuShown());
        // After the players' input: should they pause in this frame, the
        // menu is up all the same.
        const bool losingFocus =
            !restarting && focusLostAt < 0.0 && nextFocusLoss < std::size(kFocusLossesAt) &&
            drivenNow >= kFocusLossesAt[nextFocusLoss] && !playState.menuShown();
        if (losingFocus) {
            ++nextFocusLoss;
            loseFocus();
        }
        drivenNow += seconds;
        playState.run(&eventSource);
        ++frameCount;
        if (losingFocus) {
            EXPECT_TRUE(playState.menuShown()) << "no menu after the focus loss at " << drivenNow;
            focusLostAt = drivenNow;
        } else if (focusLostAt >= 0.0 && !playState.menuShown()) {
            EXPECT_LE(drivenNow - focusLostAt, kBackInPlayWithin)
                << "the focus loss at " << focusLostAt << " s kept the menu up";
            focusLostAt = -1.0;
        }
        if (restarting) {
            const std::size_t players = playState.player2() ? 2 : 1;
            EXPECT_EQ(entityRegistry.size(), 2 + players) << "after the restart at " << drivenNow;
            EXPECT_EQ(spawnCount(), 0);
        }
        if (drivenNow >= nextCheck) {
            nextCheck += kCheckEvery;
            check(watch);
            const double megabytes = residentMegabytes();
            if (watch.winAt < 0.0 && winPicture.texture()) {
                watch.winAt = drivenNow;
            }
            if (watch.warmAt < 0.0 && watch.winAt >= 0.0 && drivenNow >= warmUp &&
                drivenNow >= watch.winAt + kSettleAfterWin) {
                watch.warmAt = drivenNow;
                watch.warmMegabytes = megabytes;
            }
            if (watch.warmAt >= 0.0) {
                watch.peakAfterWarmUp = std::max(watch.peakAfterWarmUp, megabytes);
            }
            if (std::fmod(drivenNow, 60.0) < kCheckEvery) {
                char sample[32];
                std::snprintf(sample, sizeof sample, " %.0f", megabytes);
                watch.minutes += sample;
            }
        }
    }
    check(watch);
    const double endMegabytes = residentMegabytes();

    EXPECT_EQ(spawnCount(), 100);
    const Ref<OrbTexture> win = getTexture("Win", "frame1");
    ASSERT_TRUE(win);
    EXPECT_EQ(winPicture.texture().get(), win.get()) << "the win picture is not up";
    EXPECT_EQ(watch.nonFiniteChecks, 0);
    EXPECT_EQ(nextFocusLoss, static_cast<std::size_t>(
                                 std::count_if(std::begin(kFocusLossesAt), std::end(kFocusLossesAt),
                                               [duration](double at) { return at < duration; })));
    EXPECT_LT(focusLostAt, 0.0) << "the menu of the focus loss at " << focusLostAt
                                << " s was still up at the end";
    EXPECT_LE(watch.mostEntities, kEntityBound);

    std::printf(
        "soak: %.1f min of game time in %ld frames, %d pauses, %zu focus losses, %d restarts, "
        "%d joins or "
        "leaves of the second player, at most %zu entities (%zu at the end), win picture at "
        "%.1f min; resident memory %.1f MB after the warm-up (%.1f min), peak %.1f MB "
        "since, %.1f MB at the end; MB at each minute:%s\n",
        duration / 60.0, frameCount, players.pauses(), nextFocusLoss, players.restarts(),
        players.joins(), watch.mostEntities, entityRegistry.size(), watch.winAt / 60.0,
        watch.warmMegabytes, watch.warmAt / 60.0, watch.peakAfterWarmUp, endMegabytes,
        watch.minutes.c_str());
    ASSERT_GE(watch.warmAt, 0.0) << "the run ended before the warm-up did";
#if !defined(__SANITIZE_ADDRESS__)
    // The address sanitizer holds freed memory back for a while, which makes
    // resident memory meaningless there.
    EXPECT_LE(watch.peakAfterWarmUp - watch.warmMegabytes, kFlatMegabytes);
#endif

    // The run that ended last (a destroyed ship or the win) left its record.
    if (playState.runTracker().over()) {
        BestRunFile file;
        file.open(data / "corvantis/best-run");
        EXPECT_EQ(file.state(), BestRunFile::State::Read);
    }

    playState.leave();
    shutDown();
    Clock::setSource(nullptr);
    unsetenv("XDG_DATA_HOME");
}

} // namespace
