#include "kit/Joysticks.h"

#include "kit/Console.h"

#include <SDL/SDL.h>
#include <algorithm>
#include <dlfcn.h>

namespace {

// The SDL 2 library sdl12-compat loads; asked for only if already loaded.
constexpr const char* kSdl2Library = "libSDL2-2.0.so.0";

std::string nameOf(int index) {
    const char* name = SDL_JoystickName(index);
    return name && *name ? name : "joystick " + std::to_string(index + 1);
}

} // namespace

Joysticks::Joysticks() {
    // Named by its own library: the SDL 1.2 function of the same name
    // answers from the list of the last start, which is what is in question.
    if (void* sdl2 = dlopen(kSdl2Library, RTLD_LAZY | RTLD_NOLOAD)) {
        sdl2Count_ = reinterpret_cast<CountFunction>(dlsym(sdl2, "SDL_NumJoysticks"));
        liveCount_ = sdl2Count_;
        dlclose(sdl2); // sdl12-compat keeps it loaded
    }
}

Joysticks::~Joysticks() = default;

void Joysticks::openAll() {
    closeAll();
    SDL_JoystickEventState(SDL_ENABLE);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_Joystick* joystick = SDL_JoystickOpen(i)) {
            open_.push_back(joystick);
            names_.push_back(nameOf(i));
        }
    }
    liveAtScan_ = liveCount();
    scanned_ = false;
    rescans_ = 0;
}

void Joysticks::closeAll() {
    for (void* joystick : open_) {
        SDL_JoystickClose(static_cast<SDL_Joystick*>(joystick));
    }
    open_.clear();
    names_.clear();
}

int Joysticks::liveCount() const {
    return liveCount_ ? liveCount_() : 0;
}

bool Joysticks::watch(double now) {
    if (!scanned_) {
        scanned_ = true;
        lastScan_ = now;
    }
    if (liveCount_) {
        if (liveCount_() == liveAtScan_) {
            return false;
        }
    } else if (!open_.empty() || now - lastScan_ < kBlindRescanSeconds) {
        return false;
    }
    lastScan_ = now;
    rescan();
    return true;
}

void Joysticks::rescan() {
    const std::vector<std::string> before = names_;
    closeAll();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    const bool failed = SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0;
    if (failed && !initFailed_) { // once, not at every rescan after
        consoleLine(std::string("Cannot look for joysticks: ") + SDL_GetError());
    }
    initFailed_ = failed;
    const int rescans = rescans_;
    openAll();
    rescans_ = rescans + 1;
    scanned_ = true;

    // Told by name, each name as often as it came or went.
    std::vector<std::string> gone = before;
    for (const std::string& name : names_) {
        const auto same = std::find(gone.begin(), gone.end(), name);
        if (same != gone.end()) {
            gone.erase(same);
        } else {
            consoleLine("Joystick found: " + name);
        }
    }
    for (const std::string& name : gone) {
        consoleLine("Joystick gone: " + name);
    }
}
