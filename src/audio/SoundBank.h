#pragma once
// What the sound system knows per file path: the effects decoded so far, one
// OpenAL buffer each, so a sound heard a hundred times is decoded once per
// run; and the paths that could not be read, which are not tried again.
// (libsndfile leaks memory on every failed attempt to open a broken Ogg
// file, and a broken shot sound is asked for at every shot.)

#include "audio/SoundFile.h"

#include <AL/al.h>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

class SoundBank {
public:
    SoundBank() = default;
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // The buffer holding the whole decoded file, or 0 when it cannot be read.
    ALuint get(const std::string& path);

    // The file opened for streaming, or nullptr when it cannot be read.
    std::unique_ptr<SoundFile> openStream(const std::string& path);

    // Deletes every buffer; no source may still hold one.
    void clear();

private:
    std::unordered_map<std::string, ALuint> buffers_;
    std::unordered_set<std::string> unreadable_;
};
