#pragma once
// One music track streaming into one OpenAL source: a short queue of buffers
// that are decoded from the file as the mixer uses them up, wrapping round to
// the file's first frame at its end, so the track loops for ever without a gap
// and only a second of it is ever decoded ahead.
//
// The stream owns its buffers and file, not the source. Before it is
// destroyed the source must be stopped and its queue detached.

#include "audio/SoundFile.h"

#include <AL/al.h>
#include <array>
#include <memory>

class MusicStream {
public:
    MusicStream(ALuint source, std::unique_ptr<SoundFile> file);
    ~MusicStream();

    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // Decodes the first buffers and queues them on the source; false when the
    // file gives no audio at all. The caller then starts the source.
    bool prime();

    // Refills the buffers the mixer has finished with and restarts the source
    // if it ran dry. False once the file can no longer be read: the stream is
    // then over.
    bool service();

    ALuint source() const { return source_; }

private:
    static constexpr int kBuffers = 4;
    static constexpr int kBufferDivisor = 4; // a buffer holds 1/4 s of the file

    bool fill(ALuint buffer);

    ALuint source_;
    std::unique_ptr<SoundFile> file_;
    std::array<ALuint, kBuffers> buffers_{};
    std::unique_ptr<std::int16_t[]> scratch_;
    std::size_t bufferFrames_;
    ALenum format_;
};
