/*
 * Routes failed assertions to one process-wide handler. reportAssertion returns early for a
 * silenced site; otherwise it frees the mouse through a scoped FreedMouse while the handler
 * decides, and passes the answer back without acting on it.
 */
#include "kit/AssertHook.h"

#include <SDL/SDL.h>

#include <string>

#include "kit/Console.h"

namespace {

AssertHandler installedHandler = consoleAssertHandler;

// Frees the mouse for the time of a report, if there is a window to hold it.
class FreedMouse {
public:
    // Without a video surface, constructor and destructor both leave the mouse alone.
    FreedMouse() : video_(SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetVideoSurface() != nullptr) {
        if (video_) {
            // Both states are read before they are changed, since the destructor puts them back.
            grabbed_ = SDL_WM_GrabInput(SDL_GRAB_QUERY) == SDL_GRAB_ON;
            cursorShown_ = SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
            SDL_WM_GrabInput(SDL_GRAB_OFF);
            SDL_ShowCursor(SDL_ENABLE);
        }
    }
    ~FreedMouse() {
        if (video_) {
            SDL_WM_GrabInput(grabbed_ ? SDL_GRAB_ON : SDL_GRAB_OFF);
            SDL_ShowCursor(cursorShown_ ? SDL_ENABLE : SDL_DISABLE);
        }
    }
    FreedMouse(const FreedMouse&) = delete;
    FreedMouse& operator=(const FreedMouse&) = delete;

private:
    bool video_;
    bool grabbed_ = false;
    bool cursorShown_ = true;
};

} // namespace

AssertAnswer reportAssertion(const AssertFailure& failure, bool& siteSilenced) {
    if (siteSilenced) {
        return AssertAnswer::Continue;
    }
    FreedMouse freed;
    // The handler returns before freed is destroyed, so the mouse stays free for its whole run.
    return installedHandler(failure, siteSilenced);
}

AssertHandler setAssertHandler(AssertHandler handler) {
    const AssertHandler previous = installedHandler;
    installedHandler = handler ? handler : consoleAssertHandler;
    return previous;
}

AssertAnswer consoleAssertHandler(const AssertFailure& failure, bool& silenceSite) {
    consoleLine(std::string("Assertion failed: ") + failure.condition + " (" + failure.source +
                ", line " + std::to_string(failure.line) + "): " + failure.message);
    // The flag belongs to the call site, so its next failure returns before reaching a handler.
    silenceSite = true;
    return AssertAnswer::Continue;
}
