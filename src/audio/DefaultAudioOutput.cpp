#include "audio/AudioOutput.h"

#include <AL/alext.h>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <initializer_list>

namespace {

// OpenAL Soft names its null backend's only device so.
constexpr const char* kNullDeviceName = "No Output";

// alsa-lib prints its errors (for example "cannot find card '0'" on a machine
// without sound hardware) straight to standard error unless a handler is set.
extern "C" void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void quietAlsa() {
    // OpenAL Soft loads libasound itself when it probes its backends; loading
    // it first yields the same library, whose handler is then already set.
    // The handle is kept open for the life of the process on purpose.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) {
        return;
    }
    auto setHandler =
        reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler != nullptr) {
        setHandler(ignoreAlsaError);
    }
}

// Some versions of OpenAL Soft report the default device's name in place of
// the real one for ALC_DEVICE_SPECIFIER; the full name is asked for too.
bool isNullDevice(ALCdevice* device) {
    for (ALCenum which : {ALC_DEVICE_SPECIFIER, ALC_ALL_DEVICES_SPECIFIER}) {
        if (which == ALC_ALL_DEVICES_SPECIFIER &&
            alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") != ALC_TRUE) {
            continue;
        }
        const ALCchar* name = alcGetString(device, which);
        if (name != nullptr && std::strcmp(name, kNullDeviceName) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

void quietAudioLibraries() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    // The user's own ALSOFT_LOGLEVEL wins; ALSA is quietened along with
    // OpenAL Soft unless that level asks for messages.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    if (std::atoi(std::getenv("ALSOFT_LOGLEVEL")) <= 0) {
        quietAlsa();
    }
}

ALCdevice* DefaultAudioOutput::open() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        return nullptr;
    }
    if (isNullDevice(device)) {
        alcCloseDevice(device); // before a context starts its mixing thread
        return nullptr;
    }
    return device;
}
