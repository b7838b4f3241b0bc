/*
 * Opens the device, creates a context and makes it current, and undoes those steps in reverse on
 * failure or destruction. The constructor runs only once the context is current, because its
 * extension queries need one.
 */
#include "audio/AudioContext.h"

#include "audio/AudioOutput.h"

std::unique_ptr<AudioContext> AudioContext::open(AudioOutput& output) {
    ALCdevice* device = output.open();
    if (device == nullptr) {
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, output.contextAttributes());
    // The context may exist and still fail to become current, hence the separate null check before
    // destroying it.
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        if (context != nullptr) {
            alcDestroyContext(context);
        }
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<AudioContext>(new AudioContext(device, context));
}

AudioContext::AudioContext(ALCdevice* device, ALCcontext* context)
    : device_(device), context_(context) {
    // Without the extension both pointers stay null and batches do nothing: source changes then
    // apply one by one.
    if (alIsExtensionPresent("AL_SOFT_deferred_updates") == AL_TRUE) {
        deferUpdates_ = reinterpret_cast<void (*)()>(alGetProcAddress("alDeferUpdatesSOFT"));
        processUpdates_ = reinterpret_cast<void (*)()>(alGetProcAddress("alProcessUpdatesSOFT"));
    }
    directChannels_ = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
}

AudioContext::~AudioContext() {
    // A context must not be current when destroyed, and its device can close only afterwards.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

void AudioContext::beginBatch() const {
    if (deferUpdates_ != nullptr && processUpdates_ != nullptr) {
        deferUpdates_();
    }
}

void AudioContext::endBatch() const {
    if (deferUpdates_ != nullptr && processUpdates_ != nullptr) {
        processUpdates_();
    }
}
