// Sound and music files are opened by path from the game's folder, so any
// bytes may sit under a sound's name: decoding them gives samples or
// nothing, and a music loop's rewind works on whatever the file held.
#include "FuzzFile.h"
#include "audio/SoundFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t kLoopFrames = 512; // what a music stream reads after a rewind

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFile file(".snd");
    if (!file.write(data, size)) {
        return 0;
    }
    const std::unique_ptr<SoundFile> sound = SoundFile::open(file.path());
    if (!sound) {
        return 0;
    }
    if (sound->channels() < 1 || sound->channels() > 2 || sound->sampleRate() <= 0) {
        __builtin_trap(); // the mixer is given mono or stereo only
    }
    // Effects are decoded whole; music is streamed and rewound at its end.
    const std::vector<std::int16_t> samples = sound->readAll();
    if (samples.size() % static_cast<std::size_t>(sound->channels()) != 0) {
        __builtin_trap();
    }
    if (sound->rewind()) {
        std::vector<std::int16_t> block(kLoopFrames * static_cast<std::size_t>(sound->channels()));
        sound->read(block.data(), kLoopFrames);
    }
    return 0;
}
