#include "kit/DisplayLoss.h"

#include "kit/Console.h"

#include <X11/Xlib.h>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/time.h>
#include <unistd.h>

namespace {

std::atomic<DisplayLoss::Hook> gameHook{nullptr};
std::atomic<bool> ending{false};

// Async-signal-safe: the hook ran out of time, the process ends as it would
// have after it.
void onHookTimeout(int) {
    _exit(DisplayLoss::kExitCode);
}

void startHookTimer() {
    std::signal(SIGALRM, onHookTimeout);
    constexpr long kMicroseconds = static_cast<long>(DisplayLoss::kMostHookSeconds * 1e6);
    itimerval timer{};
    timer.it_value.tv_sec = kMicroseconds / 1000000;
    timer.it_value.tv_usec = kMicroseconds % 1000000;
    setitimer(ITIMER_REAL, &timer, nullptr);
}

// Called by Xlib, on the thread whose call found the connection broken, with
// the display locked: nothing here may call Xlib (DisplayString only reads
// the structure), and Xlib would end the process if this returned.
int onConnectionLost(Display* display) {
    if (ending.exchange(true)) {
        _exit(DisplayLoss::kExitCode); // a second display, or the hook reached X after all
    }
    const char* name = display ? DisplayString(display) : nullptr;
    consoleLine(std::string("Lost the connection to the display ") +
                (name && name[0] != '\0' ? name : "(unnamed)") +
                ": its X server went away; the game ends.");
    if (DisplayLoss::Hook hook = gameHook.load()) {
        startHookTimer();
        hook();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(DisplayLoss::kExitCode);
}

} // namespace

void DisplayLoss::setHook(Hook hook) {
    gameHook.store(hook);
}

void DisplayLoss::watch() {
    // The handler is one for the whole process, however many connections
    // Xlib holds, and SDL's X11 driver loads the same libX11. SDL 2.26
    // leaves Xlib's default in place through SDL_Init, setting a mode and
    // SDL_Quit; this is put back after every mode all the same, so an SDL
    // that sets its own for the window does not take the loss over again.
    XSetIOErrorHandler(onConnectionLost);
}
