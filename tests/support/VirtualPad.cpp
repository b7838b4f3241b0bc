/*
 * Reaches SDL 2 through function pointers looked up at run time and drives one virtual joystick
 * with them. The first use of the function table fills it in and starts SDL 2's joystick system;
 * later uses share that result. Plugging in attaches a device, remembers its instance id and opens
 * it, the setters write through the opened joystick, and pulling out closes and detaches it.
 */
#include "VirtualPad.h"

#include <SDL2/SDL_joystick.h>
#include <dlfcn.h>
#include <stdexcept>

namespace {

// Indices count from 0, so the setters take axes 0 to 5, buttons 0 to 11 and hat 0.
constexpr int kAxes = 6;
constexpr int kButtons = 12;
constexpr int kHats = 1;
constexpr std::uint32_t kJoystickSystem = 0x200; // SDL 2's SDL_INIT_JOYSTICK

// SDL 2's functions, from the library sdl12-compat loaded: the test links
// SDL 1.2, whose functions of the same names would answer otherwise.
struct Sdl2 {
    int (*initSubSystem)(std::uint32_t) = nullptr;
    int (*attach)(const SDL_VirtualJoystickDesc*) = nullptr;
    int (*detach)(int) = nullptr;
    int (*count)() = nullptr;
    SDL_JoystickID (*instanceAt)(int) = nullptr;
    SDL_Joystick* (*open)(int) = nullptr;
    void (*close)(SDL_Joystick*) = nullptr;
    int (*setAxis)(SDL_Joystick*, int, Sint16) = nullptr;
    int (*setButton)(SDL_Joystick*, int, Uint8) = nullptr;
    int (*setHat)(SDL_Joystick*, int, Uint8) = nullptr;
    const char* (*error)() = nullptr;
    int (*setHint)(const char*, const char*) = nullptr;
    bool ready = false;
    std::string why;
};

// Clears `ok` when a name is missing but never sets it again, so one check after a run of lookups
// covers them all.
template <class F> void find(void* library, const char* name, F& function, bool& ok) {
    function = reinterpret_cast<F>(dlsym(library, name));
    ok = ok && function != nullptr;
}

// The table is built on the first call and kept, failure included: once `ready` is false it stays
// so for the rest of the process, with the reason in `why`.
Sdl2& sdl2() {
    static Sdl2 api = [] {
        Sdl2 a;
        // RTLD_NOLOAD gives a handle only when the library is already in the process, so a second
        // SDL 2 that the game does not use is never loaded.
        void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
        if (!library) {
            a.why = "no SDL 2 beneath the game's SDL 1.2";
            return a;
        }
        bool ok = true;
        find(library, "SDL_InitSubSystem", a.initSubSystem, ok);
        find(library, "SDL_JoystickAttachVirtualEx", a.attach, ok);
        find(library, "SDL_JoystickDetachVirtual", a.detach, ok);
        find(library, "SDL_NumJoysticks", a.count, ok);
        find(library, "SDL_JoystickGetDeviceInstanceID", a.instanceAt, ok);
        find(library, "SDL_JoystickOpen", a.open, ok);
        find(library, "SDL_JoystickClose", a.close, ok);
        find(library, "SDL_JoystickSetVirtualAxis", a.setAxis, ok);
        find(library, "SDL_JoystickSetVirtualButton", a.setButton, ok);
        find(library, "SDL_JoystickSetVirtualHat", a.setHat, ok);
        find(library, "SDL_GetError", a.error, ok);
        find(library, "SDL_SetHint", a.setHint, ok);
        if (!ok) {
            a.why = "SDL 2 beneath has no virtual joysticks (2.0.14 or later has)";
            return a;
        }
        if (a.initSubSystem(kJoystickSystem) != 0) {
            a.why = std::string("SDL 2's joystick system does not start: ") + a.error();
            return a;
        }
        // Tests run beside other windows on one X server, which may take the
        // focus, and SDL 2 drops a pad's events while the game's window has
        // none: the test's pad must reach the game all the same.
        a.setHint("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1");
        a.ready = true;
        return a;
    }();
    return api;
}

// Device indices shift as joysticks come and go, while an instance id stays with its device. If
// the pad at index 0 goes, the one at index 1 moves down to 0 under its old id. Gives -1 when the
// id is no longer listed.
int deviceIndexOf(int instance) {
    for (int i = 0; i < sdl2().count(); ++i) {
        if (sdl2().instanceAt(i) == instance) {
            return i;
        }
    }
    return -1;
}

} // namespace

// Leaves `why` untouched when the pads are available.
bool VirtualPad::available(std::string* why) {
    if (!sdl2().ready && why) {
        *why = sdl2().why;
    }
    return sdl2().ready;
}

VirtualPad::VirtualPad() {
    plugIn();
}

VirtualPad::~VirtualPad() {
    pullOut();
}

void VirtualPad::plugIn() {
    if (pluggedIn()) {
        return;
    }
    if (!available()) {
        throw std::runtime_error(sdl2().why);
    }
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = kAxes;
    desc.nbuttons = kButtons;
    desc.nhats = kHats;
    desc.name = "Test Pad";
    const int index = sdl2().attach(&desc);
    // `instance_` is still -1 here, so after the throw the pad counts as pulled out.
    if (index < 0) {
        throw std::runtime_error(std::string("no virtual pad: ") + sdl2().error());
    }
    instance_ = sdl2().instanceAt(index);
    joystick_ = sdl2().open(index);
}

void VirtualPad::pullOut() {
    if (!pluggedIn()) {
        return;
    }
    const int index = deviceIndexOf(instance_);
    if (joystick_) {
        sdl2().close(static_cast<SDL_Joystick*>(joystick_));
        joystick_ = nullptr;
    }
    // A device SDL 2 no longer lists has no index to detach by.
    if (index >= 0) {
        sdl2().detach(index);
    }
    // Makes a second call return at once, as when the destructor follows an explicit pullOut().
    instance_ = -1;
}

void VirtualPad::setAxis(int axis, std::int16_t value) {
    sdl2().setAxis(static_cast<SDL_Joystick*>(joystick_), axis, value);
}

void VirtualPad::setButton(int button, bool pressed) {
    sdl2().setButton(static_cast<SDL_Joystick*>(joystick_), button, pressed ? 1 : 0);
}

// Directions combine as bits: 3 is up and right together, 0 is centred.
void VirtualPad::setHat(int hat, std::uint8_t value) {
    sdl2().setHat(static_cast<SDL_Joystick*>(joystick_), hat, value);
}
