// The play state's own keys through the game's real loop: events queued in
// the window system, translated by the event source, offered to the
// controllers first and then to the play state.

#include "PlaySupport.h"
#include "app/EventSource.h"
#include "app/StateMachine.h"
#include "app/SystemSettings.h"
#include "world/PlayState.h"

#include <SDL/SDL.h>
#include <filesystem>
#include <string>

namespace {

// Runs the play state's frames until it stops; after the third frame a quit
// event is queued as a backstop, so a run that nothing else stops ends in the
// fourth.
constexpr int kBackstopFrame = 3;
constexpr int kUnstopped = kBackstopFrame + 1;

class CountingPlayState : public PlayState {
public:
    int frames = 0;
    void draw(float frameSeconds) override {
        if (++frames == kBackstopFrame) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        PlayState::draw(frameSeconds);
    }
};

void pushKey(bool pressed, int sym) {
    SDL_Event event{};
    event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = static_cast<SDLKey>(sym);
    ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
}

class PlayKeysTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // Focus and exposure noise of the window would only pass through.
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
    }

    static int framesUntilStopped() {
        CountingPlayState state;
        stateMachine.setEventSource(&eventSource);
        stateMachine.addState(0, &state);
        stateMachine.run(0);
        stateMachine.addState(0, &playState);
        return state.frames;
    }
};

TEST_F(PlayKeysTest, TheQuitKeyStopsOnPressOrRelease) {
    pushKey(true, SDLK_F10);
    EXPECT_EQ(framesUntilStopped(), 1);
    pushKey(false, SDLK_F10);
    EXPECT_EQ(framesUntilStopped(), 1);
}

TEST_F(PlayKeysTest, TheWindowsCloseRequestStopsEvenUnderTheMenu) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(framesUntilStopped(), 1);
}

TEST_F(PlayKeysTest, OtherKeysDoNotStop) {
    pushKey(true, SDLK_ESCAPE);
    pushKey(true, SDLK_F2);
    pushKey(true, SDLK_a);
    pushKey(true, SDLK_q);
    EXPECT_EQ(framesUntilStopped(), kUnstopped);
}

TEST_F(PlayKeysTest, AKeyBoundToPauseAndQuitPausesAndNeverQuits) {
    systemSettings.keys.pause = SDLK_F10;
    pushKey(true, SDLK_F10);
    pushKey(false, SDLK_F10);
    EXPECT_EQ(framesUntilStopped(), kUnstopped);
}

TEST_F(PlayKeysTest, AKeyBoundToMovementAndQuitOnlyMoves) {
    systemSettings.keys.left = SDLK_F10;
    pushKey(true, SDLK_F10);
    EXPECT_EQ(framesUntilStopped(), kUnstopped);
}

TEST_F(PlayKeysTest, UnboundKeysMatchNothing) {
    systemSettings.keys = KeyBindings{}; // every binding 0, as with no sysconfig.ini
    pushKey(true, SDLK_F10);
    pushKey(true, SDLK_ESCAPE);
    EXPECT_EQ(framesUntilStopped(), kUnstopped);
}

// Screenshots in the working folder, each removed once counted. Names are
// per second, so presses are told apart by removing each file in between.
int takeScreenshots() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("vantore-", 0) == 0 && entry.path().extension() == ".png") {
            std::filesystem::remove(entry.path());
            ++count;
        }
    }
    return count;
}

TEST_F(PlayKeysTest, TheScreenshotKeyWritesOneFilePerPressNoneOnRelease) {
    takeScreenshots();
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press);
        pushKey(true, SDLK_F12);
        EXPECT_EQ(framesUntilStopped(), kUnstopped);
        EXPECT_EQ(takeScreenshots(), 1);
        pushKey(false, SDLK_F12);
        EXPECT_EQ(framesUntilStopped(), kUnstopped);
        EXPECT_EQ(takeScreenshots(), 0);
    }
}

} // namespace
