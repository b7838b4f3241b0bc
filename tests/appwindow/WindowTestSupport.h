#pragma once
// Helpers of the windowed tests: raw SDL events pushed into the real queue.

#include <SDL/SDL.h>

#include <cstdint>

// Reads and drops everything the window system has queued (exposure, focus),
// until it has been quiet for a moment, so tests see only their own events.
void drainWindowEvents();

void pushEvent(SDL_Event event);
SDL_Event keyEvent(bool pressed, int sym, int mod = 0, std::uint16_t unicode = 0);
SDL_Event quitEvent();
