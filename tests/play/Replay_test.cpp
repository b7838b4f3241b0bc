// Recording and playing back through the real play state: a game played
// with the keyboard, the mouse and the joystick through the frame loop,
// restarted in the middle, records as two games, and each plays back to the
// same world digests from a start of its own; a recording whose input was
// changed is caught at the first digest after the change; the recorder keeps
// the newest ten and drops a game that never left its menu; and a network
// game's desyncs save apart from the ten.

#include "PlaySupport.h"
#include "app/SystemSettings.h"
#include "entities/Entity.h"
#include "kit/Random.h"
#include "player/PlayerSettings.h"
#include "replay/ReplayFormat.h"
#include "replay/ReplayReader.h"
#include "replay/ReplayWriter.h"
#include "support/TempDir.h"
#include "world/CameraShake.h"
#include "world/EntityRegistry.h"
#include "world/GameWorld.h"
#include "world/PlayState.h"
#include "world/RulesDigest.h"
#include "world/WorldDigest.h"

#include <SDL/SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>

namespace {

constexpr double kFrame = 1.0 / 60.0;

class Replay : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        playState.recorder().setFolder(dir_.path());
        playState.recorder().setEnabled(true);
    }
    void TearDown() override {
        playState.recorder().finish();
        playState.recorder().setEnabled(false);
        playState.recorder().setFolder({});
        playState.watch(nullptr);
        PlayTest::TearDown();
    }

    void press(int code, bool down) {
        KeyboardEvent event;
        playState.handleEvent(keyEvent(event, down, code));
    }

    // Frames of uneven length, as a real display gives them: some grant no
    // step, some two.
    void play(int frames, int salt) {
        for (int i = 0; i < frames; ++i) {
            const int k = i + salt;
            if (k % 9 == 0) {
                MouseMotionEvent motion;
                playState.handleEvent(
                    motionEvent(motion, 100 + (k * 37) % 600, 80 + (k * 53) % 440));
            }
            if (k % 40 == 0 || k % 40 == 25) {
                MouseButtonEvent button;
                playState.handleEvent(buttonEvent(
                    button, k % 40 == 0, k % 80 < 40 ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT));
            }
            if (k % 30 == 0) {
                JoystickAxisEvent axis;
                playState.handleEvent(axisEvent(axis, k % 4, ((k * 7) % 200 - 100) / 100.0f));
            }
            frame(k % 5 == 0 ? kFrame * 0.5 : k % 11 == 0 ? kFrame * 2.5 : kFrame * 1.01);
        }
    }

    // Plays the recording at `path` back in this process, as --verify does;
    // `afterFrame` looks on after each recorded frame.
    ReplayPlayback& playBack(const std::string& path,
                             const std::function<void()>& afterFrame = {}) {
        ReplayReader reader;
        EXPECT_TRUE(reader.open(path, rulesDigest())) << reader.error();
        playState.watch(std::make_unique<ReplayPlayback>(std::move(reader), path));
        enterWithSeed(999); // the recording's own seed and first id take over
        ReplayPlayback& playback = *playState.playback();
        while (const ReplayFrame* frame = playback.pending()) {
            playState.playRecordedFrame(*frame);
            playback.consume();
            if (afterFrame) {
                afterFrame();
            }
        }
        return playback;
    }

    // The replay files in `folder` (the recorder's own by default), by name.
    std::vector<std::string> recordings(std::string folder = {}) const {
        std::set<std::string> names;
        for (const auto& entry :
             std::filesystem::directory_iterator(folder.empty() ? dir_.path() : folder)) {
            if (entry.is_regular_file()) {
                names.insert(entry.path().string());
            }
        }
        return {names.begin(), names.end()};
    }

    // Plays a short game and ends it: its replay is saved. Returns the file.
    std::string recordGame(int salt) {
        const std::vector<std::string> before = recordings();
        startPlay();
        play(5, salt);
        playState.restart();
        const std::vector<std::string> after = recordings();
        std::vector<std::string> made;
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                            std::back_inserter(made));
        EXPECT_EQ(made.size(), 1u);
        return made.empty() ? std::string() : made.front();
    }

    std::map<std::string, std::vector<std::uint8_t>>
    contents(const std::vector<std::string>& files) {
        std::map<std::string, std::vector<std::uint8_t>> bytes;
        for (const std::string& file : files) {
            bytes[file] = readFile(file);
        }
        return bytes;
    }

    TempDir dir_;
};

TEST_F(Replay, AGameAndItsRestartEachPlayBackToTheRecordedDigests) {
    enterWithSeed(4242);
    press(SDLK_ESCAPE, true); // play
    press(SDLK_ESCAPE, false);
    press(SDLK_d, true);
    play(400, 0);
    press(SDLK_F2, true); // the second player joins, leaves and joins within a frame
    press(SDLK_F2, true);
    press(SDLK_F2, true);
    press(SDLK_d, false);
    press(SDLK_w, true);
    press(SDLK_LSHIFT, true);
    play(300, 400);
    press(SDLK_LSHIFT, false);
    press(SDLK_ESCAPE, true); // a pause
    play(50, 700);
    press(SDLK_ESCAPE, true);
    play(500, 750);
    const std::uint64_t firstGameSteps = playState.gameSteps();
    press(SDLK_F5, true); // restart, the second player still in
    press(SDLK_ESCAPE, true);
    play(900, 1250);
    playState.leave();

    const std::vector<std::string> files = recordings();
    ASSERT_EQ(files.size(), 2u);
    ReplayReader first;
    ASSERT_TRUE(first.open(files[0], rulesDigest())) << first.error();
    EXPECT_EQ(first.steps(), firstGameSteps);
    EXPECT_GT(first.steps(), 1000u);
    playState.recorder().setEnabled(false);

    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        ReplayPlayback& playback = playBack(file);
        EXPECT_FALSE(playback.firstDifference()) << playback.differenceLine();
        EXPECT_EQ(playState.gameSteps(), playback.reader().steps());
        EXPECT_GE(playback.reader().steps() / replay::kDigestEvery, 15u);
        playState.leave();
    }
}

TEST_F(Replay, AChangedInputIsCaughtAtTheFirstDigestAfterIt) {
    enterWithSeed(77);
    startPlay();
    press(SDLK_a, true);
    play(600, 3);
    playState.leave();
    const std::vector<std::string> files = recordings();
    ASSERT_EQ(files.size(), 1u);
    playState.recorder().setEnabled(false);

    // The same recording with the first player's movement turned round in
    // one frame of the middle.
    ReplayReader reader;
    ASSERT_TRUE(reader.open(files[0], rulesDigest())) << reader.error();
    ReplayWriter changed(reader.seed(), reader.firstEntityId(), reader.rulesDigest());
    ReplayFrame frame;
    std::uint64_t changedAt = 0;
    for (std::uint32_t i = 0; reader.next(frame); ++i) {
        if (i == 300) {
            ASSERT_GT(frame.input.steps, 0u);
            frame.input.players[0].direction = frame.input.players[0].direction * -1.0f;
            changedAt = changed.steps() + 1;
        }
        ASSERT_TRUE(changed.add(frame.input, frame.digests));
    }
    const std::string path = dir_ / "changed.cvr";
    ASSERT_TRUE(changed.save(path));

    ReplayPlayback& playback = playBack(path);
    ASSERT_TRUE(playback.firstDifference());
    const std::uint64_t expected =
        (changedAt + replay::kDigestEvery - 1) / replay::kDigestEvery * replay::kDigestEvery;
    EXPECT_EQ(*playback.firstDifference(), expected);
    EXPECT_NE(playback.differenceLine().find("differs from the recording at step " +
                                             std::to_string(expected)),
              std::string::npos)
        << playback.differenceLine();
}

// The camera shake changes the simulation (its direction draws from the
// game's generator, its amount is in the digests), so a replay carries the
// recorder's shake settings and playback puts them in place of the
// watcher's: a watcher who turned the shake off still sees the recorded
// game shake and play back to its digests, and their own settings file
// keeps their setting.
TEST_F(Replay, AWatcherWithoutShakeSeesTheRecordedShakeAndKeepsTheirOwnFile) {
    enterWithSeed(61);
    startPlay();
    MouseButtonEvent fire;
    playState.handleEvent(buttonEvent(fire, true, SDL_BUTTON_LEFT)); // every shot shakes
    float recordedShake = 0.0f;
    for (int i = 0; i < 300; ++i) {
        play(1, i);
        recordedShake = std::max(recordedShake, shakeAmount());
    }
    playState.leave();
    ASSERT_GT(recordedShake, 0.0f);
    const std::vector<std::string> files = recordings();
    ASSERT_EQ(files.size(), 1u);
    playState.recorder().setEnabled(false);

    // The watcher: shake 0 in their own file, read over the game's.
    TempDir config;
    const char* before = std::getenv("XDG_CONFIG_HOME");
    const std::string savedHome = before ? before : "";
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    const std::string watcherText = "[system]\nshake_scale=0.0\n";
    writeFile(config / "corvantis/sysconfig.ini", watcherText);
    playerSettings.load(std::string(CORVANTIS_RUN_DIR) + "/sysconfig.ini",
                        PlayerSettings::userFilePath());
    systemSettings.shake_scale = playerSettings.getFloat("system", "shake_scale");
    ASSERT_EQ(systemSettings.shake_scale, 0.0f);

    float watchedShake = 0.0f;
    ReplayPlayback& playback =
        playBack(files[0], [&] { watchedShake = std::max(watchedShake, shakeAmount()); });
    EXPECT_FALSE(playback.firstDifference()) << playback.differenceLine();
    EXPECT_EQ(watchedShake, recordedShake);
    playState.leave();

    const std::vector<std::uint8_t> after = readFile(config / "corvantis/sysconfig.ini");
    EXPECT_EQ(std::string(after.begin(), after.end()), watcherText);
    EXPECT_EQ(playerSettings.getFloat("system", "shake_scale"), 0.0f);
    EXPECT_EQ(playerSettings.changeCount(), 1u);

    playerSettings.forgetAll();
    if (before) {
        setenv("XDG_CONFIG_HOME", savedHome.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

TEST_F(Replay, TheNewestTenAreKeptAndAGameNeverPlayedIsNot) {
    enterWithSeed(5);
    frame(kFrame * 30); // the menu only
    playState.restart();
    EXPECT_TRUE(recordings().empty());
    std::vector<std::string> made;
    for (int game = 0; game < 12; ++game) {
        made.push_back(recordGame(game));
        ASSERT_EQ(recordings().size(), std::min(game + 1, ReplayRecorder::kKept));
    }
    // The two oldest went, and the ten newest are whole replays.
    std::set<std::string> newest(made.begin() + 2, made.end());
    const std::vector<std::string> left = recordings();
    EXPECT_EQ(std::set<std::string>(left.begin(), left.end()), newest);
    ReplayReader reader;
    for (const std::string& file : left) {
        EXPECT_TRUE(reader.open(file, rulesDigest())) << reader.error();
    }
}

// Saves within one second are named "..._2" to "..._10"; where their times
// written are equal (a file system that keeps whole seconds, or files copied
// together), the count in the name says which is older, as a number.
TEST_F(Replay, EqualTimesWrittenGoOldestFirstByTheCountInTheName) {
    const std::string stamp = dir_ / "2026-01-01_00-00-00";
    std::vector<std::string> older = {stamp + ".cvreplay"};
    for (int n = 2; n <= 10; ++n) {
        older.push_back(stamp + "_" + std::to_string(n) + ".cvreplay");
    }
    const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const std::string& file : older) {
        writeFile(file, "an older game");
        std::filesystem::last_write_time(file, longAgo);
    }
    enterWithSeed(8);
    const std::string first = recordGame(0);
    const std::string second = recordGame(1);
    std::set<std::string> expected(older.begin() + 2, older.end());
    expected.insert({first, second});
    const std::vector<std::string> left = recordings();
    EXPECT_EQ(std::set<std::string>(left.begin(), left.end()), expected);
}

// The other side of a network game chooses when the games go out of step:
// its desyncs save into a folder of their own, once a game, the newest three
// kept there, and never touch the player's ten.
TEST_F(Replay, DesyncSavesLeaveTheTenInPlace) {
    enterWithSeed(6);
    for (int game = 0; game < ReplayRecorder::kKept; ++game) {
        recordGame(game);
    }
    const auto ten = contents(recordings());
    ASSERT_EQ(ten.size(), 10u);

    ReplayRecorder& recorder = playState.recorder();
    startPlay();
    play(5, 20);
    const std::string saved = recorder.saveDesync();
    EXPECT_EQ(std::filesystem::path(saved).parent_path(), recorder.desyncFolder());
    for (int again = 1; again < 10; ++again) {
        play(2, 20 + again);
        EXPECT_EQ(recorder.saveDesync(), "") << "one a game";
    }
    EXPECT_EQ(contents(recordings()), ten);
    EXPECT_EQ(recordings(recorder.desyncFolder()), std::vector<std::string>{saved});
    ReplayReader reader;
    EXPECT_TRUE(reader.open(saved, rulesDigest())) << reader.error();

    // Game after game, the desync folder keeps its newest three.
    std::vector<std::string> desyncs = {saved};
    for (int game = 0; game < 4; ++game) {
        playState.restart();
        startPlay();
        play(5, 40 + game);
        desyncs.push_back(recorder.saveDesync());
        ASSERT_FALSE(desyncs.back().empty());
    }
    const std::vector<std::string> kept = recordings(recorder.desyncFolder());
    EXPECT_EQ(std::set<std::string>(kept.begin(), kept.end()),
              std::set<std::string>(desyncs.end() - ReplayRecorder::kKeptDesyncs, desyncs.end()));
}

} // namespace
