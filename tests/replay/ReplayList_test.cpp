// The replays screen's list of a folder: newest first by the time written
// (then by the save's count in the name), each with its date, length,
// players and summary; files older than the summary show none, and damaged,
// foreign or other-rules files are listed as not playable, never fatal.

#include "replay/ReplayFormat.h"
#include "replay/ReplayList.h"
#include "replay/ReplayWriter.h"
#include "support/TempDir.h"

#include <filesystem>
#include <zlib.h>

namespace {

constexpr std::uint64_t kRules = 0x0123456789abcdefull;

// A game of `steps` steps in frames of three, with the second player
// joining at `joinAt` (none past the end).
ReplayWriter game(std::uint64_t steps, std::uint64_t joinAt, ReplaySummary summary) {
    ReplayWriter writer(7, 102, kRules);
    FrameInput frame;
    frame.stepSeconds = 1.0f / 60.0f;
    for (std::uint64_t done = 0; done < steps;) {
        frame.steps = static_cast<std::uint32_t>(std::min<std::uint64_t>(3, steps - done));
        frame.player2Toggles = done <= joinAt && joinAt < done + frame.steps ? 1 : 0;
        std::vector<std::uint64_t> digests(writer.digestsDueIn(frame.steps), 42);
        EXPECT_TRUE(writer.add(frame, digests));
        done += frame.steps;
    }
    writer.setSummary(summary);
    return writer;
}

// The same file as version 2 wrote it: no summary in the header.
std::vector<std::uint8_t> asVersion2(std::vector<std::uint8_t> file) {
    const std::size_t nameEnd = replay::kHeaderFields + 1 + file[replay::kHeaderFields];
    std::vector<std::uint8_t> out(file.begin(), file.begin() + static_cast<long>(nameEnd));
    out[4] = 2;
    replay::putU32(out, static_cast<std::uint32_t>(crc32(0L, out.data(), out.size())));
    out.insert(out.end(), file.begin() + static_cast<long>(nameEnd + replay::kSummarySize + 4),
               file.end());
    return out;
}

void writtenAt(const std::string& path, int minute) {
    const auto base = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(path, base + std::chrono::minutes(minute));
}

} // namespace

TEST(ReplayList, AFolderListsNewestFirstWithEachGamesFields) {
    TempDir dir;
    const std::string oldest = dir / "2026-12-15_13-49-25.cvreplay";
    ASSERT_TRUE(game(3725, ~0ull, {37, false}).save(oldest));
    writtenAt(oldest, 1);
    // Two saves within one second: the count in the name tells them apart.
    const std::string first = dir / "2026-12-15_14-00-00.cvreplay";
    const std::string second = dir / "2026-12-15_14-00-00_2.cvreplay";
    ASSERT_TRUE(game(600, 300, {5, true}).save(first));
    ASSERT_TRUE(game(60 * 61, ~0ull, {100, true}).save(second));
    writtenAt(first, 5);
    writtenAt(second, 5);
    const std::string older = dir / "copied.cvreplay";
    writeFile(older, asVersion2(game(59, 0, {9, false}).bytes()));
    writtenAt(older, 3);
    const std::string damaged = dir / "2026-12-15_12-00-00.cvreplay";
    writeFile(damaged, std::vector<std::uint8_t>{'P', 'K', 3, 4, 20, 0, 0, 0});
    writtenAt(damaged, 0);
    writeFile(dir / "notes.txt", std::vector<std::uint8_t>{'h', 'i'});

    const std::vector<ReplayEntry> list = ReplayList::read(dir.path(), kRules);
    struct Expected {
        std::string path, date, length;
        int players;
        std::string raiders, network, problem;
    };
    const Expected expected[] = {
        {second, "2026-12-15 14:00:00", "1:01", 1, "100", "yes", ""},
        {first, "2026-12-15 14:00:00", "0:10", 2, "5", "yes", ""},
        {older, "", "0:00", 2, "-", "-", ""},
        {oldest, "2026-12-15 13:49:25", "1:02", 1, "37", "no", ""},
        {damaged, "2026-12-15 12:00:00", "", 0, "", "", "not a replay file"},
    };
    ASSERT_EQ(list.size(), std::size(expected));
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(expected[i].path);
        const ReplayEntry& entry = list[i];
        EXPECT_EQ(entry.path, expected[i].path);
        EXPECT_EQ(entry.problem, expected[i].problem);
        if (!expected[i].date.empty()) {
            EXPECT_EQ(entry.date, expected[i].date);
        } else {
            // A name that is no time stamp: the time written, in the same form.
            EXPECT_EQ(entry.date.size(), 19u) << entry.date;
        }
        if (entry.playable()) {
            EXPECT_EQ(entry.lengthText(), expected[i].length);
            EXPECT_EQ(entry.players, expected[i].players);
            EXPECT_EQ(entry.raidersText(), expected[i].raiders);
            EXPECT_EQ(entry.networkText(), expected[i].network);
        }
    }
}

TEST(ReplayList, OtherRulesAndAMissingFolderAreNoFailure) {
    TempDir dir;
    ASSERT_TRUE(game(120, ~0ull, {}).save(dir / "a.cvreplay"));
    const std::vector<ReplayEntry> list = ReplayList::read(dir.path(), kRules + 1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FALSE(list[0].playable());
    EXPECT_EQ(list[0].problem.rfind("recorded with other rules", 0), 0u) << list[0].problem;
    EXPECT_TRUE(ReplayList::read(dir / "none", kRules).empty());
}

TEST(ReplayList, LengthsAndFoldersReadAsAPlayerWants) {
    const std::pair<std::uint64_t, const char*> lengths[] = {
        {0, "0:00"}, {59, "0:00"}, {60, "0:01"}, {60 * 69, "1:09"}, {60 * 3600, "60:00"}};
    for (const auto& [steps, text] : lengths) {
        ReplayEntry entry;
        entry.steps = steps;
        EXPECT_EQ(entry.lengthText(), text) << steps;
    }
    const char* folders[][3] = {
        {"/home/ann/.local/share/corvantis/replays", "/home/ann",
         "~/.local/share/corvantis/replays"},
        {"/home/ann", "/home/ann", "~"},
        {"/home/anna/replays", "/home/ann", "/home/anna/replays"},
        {"/data/replays", "", "/data/replays"},
        {"/data/replays", "/", "/data/replays"},
    };
    for (const auto& [path, home, shown] : folders) {
        EXPECT_EQ(ReplayList::shortened(path, home), shown) << path << " in " << home;
    }
}
