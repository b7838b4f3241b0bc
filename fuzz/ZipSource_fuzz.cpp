// The data archive is a file players can replace or damage: whatever its
// bytes, opening it and asking for entries must end in data or in one
// console line, never in a crash, a hang or a read of memory it does not own.
// The archive goes through a scratch file because the source opens by path.
#include "FuzzFile.h"
#include "resources/FileData.h"
#include "resources/ZipSource.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMaxNames = 8;

std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// The names the archive's own headers carry (central directory "PK\1\2",
// name at 46; local headers "PK\3\4", name at 30), so the fuzzer reaches the
// entries' data without having to guess their names; plus names that match
// nothing and a name every archive of the game holds.
std::vector<std::string> entryNames(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> names = {"eurostyle.fnt", "missing.png", ""};
    for (std::size_t i = 0; i + 4 <= size && names.size() < kMaxNames; ++i) {
        if (data[i] != 'P' || data[i + 1] != 'K') {
            continue;
        }
        std::size_t nameAt = 0;
        std::size_t lengthAt = 0;
        if (data[i + 2] == 1 && data[i + 3] == 2) {
            nameAt = 46;
            lengthAt = 28;
        } else if (data[i + 2] == 3 && data[i + 3] == 4) {
            nameAt = 30;
            lengthAt = 26;
        } else {
            continue;
        }
        if (i + nameAt > size) {
            continue;
        }
        const std::size_t length = le16(data + i + lengthAt);
        const std::size_t available = size - (i + nameAt);
        names.emplace_back(reinterpret_cast<const char*>(data + i + nameAt),
                           length < available ? length : available);
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFile file(".zip");
    if (!file.write(data, size)) {
        return 0;
    }
    ZipSource source;
    if (source.open(file.path()) != 0) {
        return 0;
    }
    for (const std::string& name : entryNames(data, size)) {
        source.exists(name);
        const std::string folder = name.substr(0, name.find('/'));
        source.isDirectory(folder);
        if (const std::unique_ptr<FileData> entry = source.read(name)) {
            // Every byte the entry claims to hold must be there.
            unsigned sum = 0;
            for (std::int32_t i = 0; i < entry->size; ++i) {
                sum += entry->data.at(static_cast<std::size_t>(i));
            }
            volatile unsigned keep = sum;
            (void)keep;
            source.matches(name, entry->size, entry->stamp);
        }
    }
    source.close();
    return 0;
}
