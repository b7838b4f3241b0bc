/*
 * Keeps one window open for a whole suite, empties the event queue before each test, and builds
 * zeroed SDL events for tests to push.
 */
#include "WindowTestSupport.h"

#include "WindowManager.h"

WindowManager* WindowTest::manager_ = nullptr;

void WindowTest::SetUpTestSuite() {
    manager_ = new WindowManager;
    manager_->create(320, 240, 0, 0, 0);
}

void WindowTest::TearDownTestSuite() {
    delete manager_;
    manager_ = nullptr;
}

void WindowTest::SetUp() { drainWindowEvents(); }

void drainWindowEvents() {
    SDL_Event event;
    int quietRounds = 0;
    while (quietRounds < 5) {
        bool any = false;
        while (SDL_PollEvent(&event)) {
            any = true;
        }
        // Five empty polls in a row, 20 ms apart, end the wait after about 100 ms of quiet; a
        // single event starts the count again.
        quietRounds = any ? 0 : quietRounds + 1;
        SDL_Delay(20);
    }
}

// A failed assertion returns from this helper only; the calling test goes on.
void pushEvent(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError(); }

SDL_Event keyEvent(bool pressed, int sym, int mod, std::uint16_t unicode) {
    SDL_Event event{};
    event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = static_cast<SDLKey>(sym);
    event.key.keysym.mod = static_cast<SDLMod>(mod);
    event.key.keysym.unicode = unicode;
    return event;
}

SDL_Event quitEvent() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    return event;
}
