#pragma once
// Helpers of the windowed tests: raw SDL events pushed into the real queue.

#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <cstdint>

class WindowManager;

// A test suite with one small window open for all of its tests; every test
// starts with nothing pending in the event queue.
class WindowTest : public testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

private:
    static WindowManager* manager_;
};

// Reads and drops everything the window system has queued (exposure, focus),
// until it has been quiet for a moment, so tests see only their own events.
void drainWindowEvents();

void pushEvent(SDL_Event event);
SDL_Event keyEvent(bool pressed, int sym, int mod = 0, std::uint16_t unicode = 0);
SDL_Event quitEvent();
