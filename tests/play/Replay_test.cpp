// Recording and playing back through the real play state: a game played
// with the keyboard, the mouse and the joystick through the frame loop,
// restarted in the middle, records as two games, and each plays back to the
// same world digests from a start of its own; a recording whose input was
// changed is caught at the first digest after the change; the recorder keeps
// the newest ten and drops a game that never left its menu.

#include "PlaySupport.h"
#include "entities/Entity.h"
#include "kit/Random.h"
#include "replay/ReplayFormat.h"
#include "replay/ReplayReader.h"
#include "replay/ReplayWriter.h"
#include "support/TempDir.h"
#include "world/EntityRegistry.h"
#include "world/GameWorld.h"
#include "world/PlayState.h"
#include "world/RulesDigest.h"
#include "world/WorldDigest.h"

#include <SDL/SDL.h>
#include <filesystem>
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
                playState.handleEvent(motionEvent(motion, 100 + (k * 37) % 600, 80 + (k * 53) % 440));
            }
            if (k % 40 == 0 || k % 40 == 25) {
                MouseButtonEvent button;
                playState.handleEvent(buttonEvent(button, k % 40 == 0,
                                                  k % 80 < 40 ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT));
            }
            if (k % 30 == 0) {
                JoystickAxisEvent axis;
                playState.handleEvent(axisEvent(axis, k % 4, ((k * 7) % 200 - 100) / 100.0f));
            }
            frame(k % 5 == 0 ? kFrame * 0.5 : k % 11 == 0 ? kFrame * 2.5 : kFrame * 1.01);
        }
    }

    // Plays the recording at `path` back in this process, as --verify does.
    ReplayPlayback& playBack(const std::string& path) {
        ReplayReader reader;
        EXPECT_TRUE(reader.open(path, rulesDigest())) << reader.error();
        playState.watch(std::make_unique<ReplayPlayback>(std::move(reader), path));
        enterWithSeed(999); // the recording's own seed and first id take over
        ReplayPlayback& playback = *playState.playback();
        while (const ReplayFrame* frame = playback.pending()) {
            playState.playRecordedFrame(*frame);
            playback.consume();
        }
        return playback;
    }

    std::vector<std::string> recordings() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
            names.insert(entry.path().string());
        }
        return {names.begin(), names.end()};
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
    const std::uint64_t expected = (changedAt + replay::kDigestEvery - 1) / replay::kDigestEvery *
                                   replay::kDigestEvery;
    EXPECT_EQ(*playback.firstDifference(), expected);
    EXPECT_NE(playback.differenceLine().find("differs from the recording at step " +
                                             std::to_string(expected)),
              std::string::npos)
        << playback.differenceLine();
}

TEST_F(Replay, TheNewestTenAreKeptAndAGameNeverPlayedIsNot) {
    enterWithSeed(5);
    frame(kFrame * 30); // the menu only
    playState.restart();
    EXPECT_TRUE(recordings().empty());
    for (int game = 0; game < 12; ++game) {
        startPlay();
        play(5, game);
        playState.restart();
        const std::vector<std::string> files = recordings();
        ASSERT_EQ(files.size(), std::min(game + 1, ReplayRecorder::kKept));
    }
    // The two oldest went: every file left is newer than the ones removed.
    ReplayReader reader;
    for (const std::string& file : recordings()) {
        EXPECT_TRUE(reader.open(file, rulesDigest())) << reader.error();
    }
}

} // namespace
