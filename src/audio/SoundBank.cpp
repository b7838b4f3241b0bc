/*
 * Serves decoded effects from a cache and opens files for streaming. `get` opens its files through
 * `openStream`, so both share one list of failed paths, which also takes in failures to decode or
 * upload. `clear` empties that list too, so those paths are tried again.
 */
#include "audio/SoundBank.h"

#include "audio/SoundFile.h"

#include <climits>

namespace {

// Counted in samples, two bytes each: a 32-bit int allows 1073741823.
constexpr std::size_t kMaxSamples = INT_MAX / sizeof(std::int16_t);

} // namespace

ALuint SoundBank::get(const std::string& path) {
    auto found = buffers_.find(path);
    if (found != buffers_.end()) {
        return found->second;
    }
    auto file = openStream(path);
    if (file == nullptr) {
        return 0;
    }
    std::vector<std::int16_t> samples = file->readAll();
    // OpenAL takes the size in bytes as an int: longer sounds cannot be held.
    if (samples.empty() || samples.size() > kMaxSamples) {
        unreadable_.insert(path);
        return 0;
    }
    ALuint buffer = 0;
    // Clears any earlier error, which the check below would otherwise blame on this sound.
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, file->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                 samples.data(), static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)),
                 file->sampleRate());
    // OpenAL keeps the first error until it is read, so one check covers both calls.
    if (alGetError() != AL_NO_ERROR) {
        // Out of memory, or a sample rate the library refuses.
        alDeleteBuffers(1, &buffer);
        unreadable_.insert(path);
        return 0;
    }
    buffers_.emplace(path, buffer);
    return buffer;
}

std::unique_ptr<SoundFile> SoundBank::openStream(const std::string& path) {
    if (unreadable_.count(path) != 0) {
        return nullptr;
    }
    auto file = SoundFile::open(path);
    if (file == nullptr) {
        unreadable_.insert(path);
    }
    return file;
}

void SoundBank::clear() {
    for (auto& [path, buffer] : buffers_) {
        alDeleteBuffers(1, &buffer);
    }
    buffers_.clear();
    unreadable_.clear();
}
