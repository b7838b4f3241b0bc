/*
 * Builds the rows of the replays screen from the files in a folder. read collects the regular
 * files with the replay extension, sorts them and hands each path to readEntry, which takes the
 * date from the name or the file's time and then runs the file through a ReplayReader. A file the
 * reader refuses still gets a row, with the reason in problem and the steps, players and summary
 * left at their defaults. The text methods turn those stored values into words when asked.
 */
#include "replay/ReplayList.h"

#include "replay/ReplayOrder.h"
#include "replay/ReplayReader.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace {

// "2026-12-15_13-49-25" at the start of a recorder's name, as the player
// reads a date: "2026-12-15 13:49:25". Anything else: empty.
std::string dateInName(const std::string& stem) {
    // In the form a 'd' stands for any digit and the other characters must match as they are. Text
    // after the 19 characters is ignored, so "2026-12-15_13-49-25_2" gives the same date as the
    // name without "_2".
    constexpr const char* kForm = "dddd-dd-dd_dd-dd-dd";
    constexpr std::size_t kLength = 19;
    if (stem.size() < kLength) {
        return {};
    }
    for (std::size_t i = 0; i < kLength; ++i) {
        const bool digit = stem[i] >= '0' && stem[i] <= '9';
        if (kForm[i] == 'd' ? !digit : stem[i] != kForm[i]) {
            return {};
        }
    }
    return stem.substr(0, 10) + " " + stem.substr(11, 2) + ":" + stem.substr(14, 2) + ":" +
           stem.substr(17, 2);
}

std::string dateWritten(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return "?";
    }
    std::tm local{};
    localtime_r(&status.st_mtime, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// The reader's line without the file's name: `replay "<file>": <reason>`.
std::string reasonOf(const std::string& line) {
    // The three characters skipped are the quote that closes the file's name, the colon and the
    // space.
    const std::size_t at = line.find("\": ");
    return at == std::string::npos ? line : line.substr(at + 3);
}

ReplayEntry readEntry(const std::filesystem::path& path, std::optional<std::uint64_t> rulesDigest) {
    ReplayEntry entry;
    entry.path = path.string();
    entry.name = path.filename().string();
    entry.date = dateInName(path.stem().string());
    if (entry.date.empty()) {
        entry.date = dateWritten(path);
    }
    ReplayReader reader;
    if (!reader.open(entry.path, rulesDigest)) {
        entry.problem = reasonOf(reader.error());
        return entry;
    }
    entry.steps = reader.steps();
    entry.summary = reader.summary();
    entry.players = 1;
    ReplayFrame frame;
    // One toggle settles the count, so reading stops there; a game for one player is read to its
    // last frame.
    while (reader.next(frame)) {
        if (frame.input.player2Toggles != 0) {
            entry.players = 2;
            break;
        }
    }
    return entry;
}

} // namespace

std::string ReplayEntry::lengthText() const {
    // Whole seconds, the remainder dropped: 11230 steps are 187 seconds, shown as "3:07".
    const std::uint64_t seconds = steps / ReplayList::kStepsPerSecond;
    const std::uint64_t rest = seconds % 60;
    return std::to_string(seconds / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

std::string ReplayEntry::raidersText() const {
    return summary ? std::to_string(summary->raiders) : "-";
}

std::string ReplayEntry::networkText() const {
    return summary ? (summary->networkGame ? "yes" : "no") : "-";
}

std::vector<ReplayEntry> ReplayList::read(const std::string& folder,
                                          std::optional<std::uint64_t> rulesDigest) {
    std::error_code error;
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && entry.path().extension() == kReplayExtension) {
            paths.push_back(entry.path());
        }
    }
    // The arguments are swapped rather than the result negated: a negated comparison would call
    // equal elements smaller than each other, which std::sort does not allow.
    std::sort(paths.begin(), paths.end(), [](const auto& a, const auto& b) {
        return savedBefore(b, a); // newest first
    });
    std::vector<ReplayEntry> entries;
    entries.reserve(paths.size());
    for (const auto& path : paths) {
        entries.push_back(readEntry(path, rulesDigest));
    }
    return entries;
}

std::string ReplayList::shortened(const std::string& path, const std::string& home) {
    if (home.empty() || home == "/" || path.compare(0, home.size(), home) != 0) {
        return path;
    }
    if (path.size() == home.size()) {
        return "~";
    }
    // The character after the prefix must be a slash, or a sibling folder would match: with home
    // "/home/me", "/home/me/x" becomes "~/x" but "/home/media/x" stays whole.
    return path[home.size()] == '/' ? "~" + path.substr(home.size()) : path;
}
