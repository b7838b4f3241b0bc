#pragma once
// The effects decoded so far, one OpenAL buffer per file path, so a sound
// heard a hundred times is decoded once per run. A file that cannot be read
// is not remembered: it is tried again at its next request (cheap, since it
// fails at its header), and a file put in place later is then found.

#include <AL/al.h>
#include <string>
#include <unordered_map>

class SoundBank {
public:
    SoundBank() = default;
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // The buffer holding the whole decoded file, or 0 when it cannot be read.
    ALuint get(const std::string& path);

    // Deletes every buffer; no source may still hold one.
    void clear();

private:
    std::unordered_map<std::string, ALuint> buffers_;
};
