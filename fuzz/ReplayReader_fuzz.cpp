// Replay files come from other players: any bytes must be read without a
// crash, a hang or a huge allocation, and a file the reader accepts must
// hand out exactly the frames and steps its header counts.
#include "replay/ReplayReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReplayReader reader;
    if (!reader.openBytes(std::vector<std::uint8_t>(data, data + size), "fuzz", std::nullopt)) {
        if (reader.error().empty()) {
            std::abort(); // a refusal always says why
        }
        return 0;
    }
    ReplayFrame frame;
    std::uint32_t frames = 0;
    std::uint64_t steps = 0;
    while (reader.next(frame)) {
        ++frames;
        steps += frame.input.steps;
    }
    if (frames != reader.frames() || steps != reader.steps()) {
        std::abort();
    }
    return 0;
}
