#pragma once
// An open OpenAL device with its context made current, and the few extension
// entry points the sound system uses. Destroying it releases the context and
// closes the device; every source and buffer must be deleted before.

#include <AL/al.h>
#include <AL/alc.h>
#include <memory>

class AudioOutput;

class AudioContext {
public:
    // Opens the output and creates a context on it; nullptr when either fails.
    static std::unique_ptr<AudioContext> open(AudioOutput& output);
    ~AudioContext();

    AudioContext(const AudioContext&) = delete;
    AudioContext& operator=(const AudioContext&) = delete;

    // Source changes made between these two calls reach the mixer together,
    // so no mixed block hears some voices changed and others not.
    void beginBatch() const;
    void endBatch() const;

    // Whether stereo sources can play their channels straight to the
    // speakers instead of being placed as two virtual sources.
    bool hasDirectChannels() const { return directChannels_; }

private:
    AudioContext(ALCdevice* device, ALCcontext* context);

    ALCdevice* device_;
    ALCcontext* context_;
    void (*deferUpdates_)() = nullptr;
    void (*processUpdates_)() = nullptr;
    bool directChannels_ = false;
};
