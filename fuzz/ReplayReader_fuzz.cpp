// Replay files come from other players: any bytes must be read without a
// crash, a hang or a huge allocation, and a file the reader accepts must
// hand out exactly the frames and steps its header counts.
//
// Checksums guard the frames, so damaged files rarely get past them. Inputs
// starting with 'F' are therefore taken as frames: the target packs them and
// seals them in a header with correct sizes and checksums (the frame and step
// counts taken from the next twelve bytes), which reaches the frame decoder
// with any bytes.
#include "replay/ReplayFormat.h"
#include "replay/ReplayReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>
#include <zlib.h>

namespace {

std::vector<std::uint8_t> sealedFrames(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kCounts = 1 + 4 + 8;
    if (size < kCounts) {
        return {};
    }
    const std::uint32_t frames = replay::getU32(data + 1);
    const std::uint64_t steps = replay::getU64(data + 5);
    const std::uint8_t* body = data + kCounts;
    const uLong bodySize = static_cast<uLong>(size - kCounts);
    uLongf packedSize = compressBound(bodySize);
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, body, bodySize, 1) != Z_OK) {
        return {};
    }
    std::vector<std::uint8_t> file(replay::kMagic, replay::kMagic + sizeof replay::kMagic);
    replay::putU32(file, replay::kVersion);
    replay::putU32(file, 7);
    replay::putU32(file, 100);
    replay::putU64(file, 0);
    replay::putU32(file, frames);
    replay::putU64(file, steps);
    replay::putU32(file, static_cast<std::uint32_t>(bodySize));
    replay::putU32(file, static_cast<std::uint32_t>(packedSize));
    replay::putU32(file, static_cast<std::uint32_t>(crc32(0L, body, static_cast<uInt>(bodySize))));
    constexpr char kBuild[] = "corvantis fuzz";
    file.push_back(sizeof kBuild - 1);
    file.insert(file.end(), kBuild, kBuild + sizeof kBuild - 1);
    replay::putU32(file, 3); // the summary: raiders, then its flags
    file.push_back(0);
    replay::putU32(
        file, static_cast<std::uint32_t>(crc32(0L, file.data(), static_cast<uInt>(file.size()))));
    file.insert(file.end(), packed.begin(), packed.begin() + static_cast<long>(packedSize));
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes = size > 0 && data[0] == 'F'
                                          ? sealedFrames(data, size)
                                          : std::vector<std::uint8_t>(data, data + size);
    ReplayReader reader;
    if (!reader.openBytes(std::move(bytes), "fuzz", std::nullopt)) {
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
