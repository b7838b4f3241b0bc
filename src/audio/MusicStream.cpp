#include "audio/MusicStream.h"

MusicStream::MusicStream(ALuint source, std::unique_ptr<SoundFile> file)
    : source_(source), file_(std::move(file)) {
    bufferFrames_ = static_cast<std::size_t>(file_->sampleRate() / kBufferDivisor) + 1;
    scratch_.reset(new std::int16_t[bufferFrames_ * static_cast<std::size_t>(file_->channels())]);
    format_ = file_->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alGenBuffers(kBuffers, buffers_.data());
}

MusicStream::~MusicStream() {
    alDeleteBuffers(kBuffers, buffers_.data());
}

bool MusicStream::prime() {
    for (ALuint buffer : buffers_) {
        if (!fill(buffer)) {
            return false;
        }
        alSourceQueueBuffers(source_, 1, &buffer);
    }
    return true;
}

bool MusicStream::service() {
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        if (!fill(buffer)) {
            return false;
        }
        alSourceQueueBuffers(source_, 1, &buffer);
    }
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
        // The queue ran dry before it was topped up (the machine stalled):
        // carry on from where the refilled queue starts.
        alSourcePlay(source_);
    }
    return true;
}

bool MusicStream::fill(ALuint buffer) {
    const std::size_t channels = static_cast<std::size_t>(file_->channels());
    std::size_t filled = 0;
    bool justRewound = false;
    while (filled < bufferFrames_) {
        std::size_t got = file_->read(scratch_.get() + filled * channels, bufferFrames_ - filled);
        if (got > 0) {
            filled += got;
            justRewound = false;
            continue;
        }
        // End of the track: loop to its start. A file that yields nothing
        // right after a rewind is empty or broken and would spin here.
        if (justRewound || !file_->rewind()) {
            break;
        }
        justRewound = true;
    }
    if (filled == 0) {
        return false;
    }
    alBufferData(buffer, format_, scratch_.get(),
                 static_cast<ALsizei>(filled * channels * sizeof(std::int16_t)),
                 file_->sampleRate());
    return true;
}
