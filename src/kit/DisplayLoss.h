#pragma once
// What the process does when the connection to its display breaks (the X
// server ended or crashed, the session was logged out, a remote display
// dropped).
//
// Xlib's own answer is `exit`, which runs the static destructors; the window's
// asks SDL to shut video down over the dead connection, and SDL then waits for
// an answer that never comes, at full speed, for ever. Instead, once `watch`
// has run (the window calls it whenever it sets a video mode):
// - one console line names the display that went away;
// - the hook the game set runs, to keep what can be kept (a replay written, a
//   network partner told); it must not draw, play through the window or touch
//   anything of the display;
// - the process ends at once with kExitCode, running no destructor and no
//   atexit handler, so nothing speaks to the dead connection again. A hook
//   that takes longer than kMostHookSeconds is cut short the same way.

class DisplayLoss {
public:
    using Hook = void (*)();

    static constexpr int kExitCode = 3;
    static constexpr double kMostHookSeconds = 0.8;

    // The game's part in ending; nullptr for none.
    static void setHook(Hook hook);
    // Takes over Xlib's handler for a broken connection (its own and any SDL
    // installed). Harmless when called again or when no X display is used.
    static void watch();
};
