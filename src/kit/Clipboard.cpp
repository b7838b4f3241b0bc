#include "kit/Clipboard.h"

#include <dlfcn.h>

namespace {

// The SDL 2 library sdl12-compat loads; asked for only if already loaded.
constexpr const char* kSdl2Library = "libSDL2-2.0.so.0";

using GetText = char* (*)();
using Free = void (*)(void*);

} // namespace

std::string clipboardText() {
    void* sdl2 = dlopen(kSdl2Library, RTLD_LAZY | RTLD_NOLOAD);
    if (!sdl2) {
        return {};
    }
    const auto getText = reinterpret_cast<GetText>(dlsym(sdl2, "SDL_GetClipboardText"));
    const auto release = reinterpret_cast<Free>(dlsym(sdl2, "SDL_free"));
    std::string text;
    if (getText && release) {
        if (char* held = getText()) {
            text = held;
            release(held); // SDL 2 hands out a copy of its own
        }
    }
    dlclose(sdl2); // sdl12-compat keeps it loaded
    return text;
}
