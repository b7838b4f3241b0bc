#include "replay/ReplayOrder.h"

#include <string>
#include <system_error>
#include <utility>

namespace {

constexpr std::size_t kStampLength = 19; // "2026-12-15_13-40-00"

// A name's place among saves: its time stamp, then the count that tells
// saves within one second apart ("..._2", "..._10": by number, not by text).
// Names of other forms sort by their text, after none in particular.
std::pair<std::string, long> saveOrder(const std::filesystem::path& path) {
    const std::string stem = path.stem().string();
    const std::size_t stamp = kStampLength;
    if (stem.size() > stamp + 1 && stem[stamp] == '_' &&
        stem.find_first_not_of("0123456789", stamp + 1) == std::string::npos &&
        stem.size() - stamp - 1 < 9) {
        return {stem.substr(0, stamp), std::stol(stem.substr(stamp + 1))};
    }
    return {stem, 1};
}

} // namespace

bool savedBefore(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ea;
    std::error_code eb;
    const auto ta = std::filesystem::last_write_time(a, ea);
    const auto tb = std::filesystem::last_write_time(b, eb);
    return ta != tb ? ta < tb : saveOrder(a) < saveOrder(b);
}
