#pragma once
// Where the sound system's mix goes: a policy that opens an OpenAL device.
//
// The game plays into the default output device (`DefaultAudioOutput`); the
// tests play into OpenAL Soft's loopback device and read the mix back from
// memory. The sound system calls `quietAudioLibraries` before `open`, so the
// first OpenAL call of the process already sees a quiet log level.
//
// `open` returns a device the sound system then owns and closes, or nullptr
// when there is nothing to play into: the game then runs silently.

#include <AL/alc.h>

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    virtual ALCdevice* open() = 0;

    // Zero-terminated attribute list for the context, or nullptr for the
    // device's defaults.
    virtual const ALCint* contextAttributes() const { return nullptr; }
};

// The system's default playback device. A device that only pretends to play
// (OpenAL Soft's "No Output" null backend mixes in real time into nothing) is
// closed again and counts as no device, so a headless machine spends no CPU
// on a mix nobody hears.
class DefaultAudioOutput : public AudioOutput {
public:
    ALCdevice* open() override;
};

// Keeps OpenAL Soft and the ALSA library it loads from writing warnings to
// the console (a machine without a sound card would otherwise get a screen
// of them at start-up). A user's own ALSOFT_LOGLEVEL is kept, so the
// messages can still be asked for (3 shows everything). Call it before the
// first OpenAL call of the process; later calls do nothing.
void quietAudioLibraries();
