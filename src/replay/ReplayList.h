#pragma once
// ReplayList: the replays kept in a folder as the replays screen lists them,
// newest first (the reverse of the recorder's order, ReplayOrder), each with
// what a player chooses one by: when it was played, how long it runs, how
// many played, how many raiders fell and whether it was a network game.
//
// Every file is opened and checked as playing it would (ReplayReader), so a
// damaged, foreign or other-rules file shows as not playable with the
// reader's reason instead of failing once chosen. The frames tell the
// players: a second player who joined at any point makes two. The raiders
// and the network come from the summary of a version 3 file; older files
// have none. Checking a file costs about 1.5 ms per minute of play in a
// debug build (twelve copies of the golden replays, 25 minutes, in 35 ms),
// so the list is read when the screen opens, not kept.

#include "replay/ReplaySummary.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ReplayEntry {
    std::string path;
    std::string name; // the file's name
    std::string date; // "2026-12-15 13:49:25", from the name, else the time written
    // Empty when the file plays; else why it does not ("corrupt (frame checksum)").
    std::string problem;
    std::uint64_t steps = 0;
    int players = 0;
    std::optional<ReplaySummary> summary;

    bool playable() const { return problem.empty(); }
    // "3:07": the steps at the fixed step rate, as minutes and seconds.
    std::string lengthText() const;
    // The raiders, or "-" for a file that does not say; likewise "yes"/"no"
    // for the network.
    std::string raidersText() const;
    std::string networkText() const;
};

class ReplayList {
public:
    // The fixed steps of a second, as the frame clock grants them.
    static constexpr std::uint64_t kStepsPerSecond = 60;

    // The replays in `folder`, newest first; with `rulesDigest`, one recorded
    // under other rules is listed as not playable. A missing folder is empty.
    static std::vector<ReplayEntry> read(const std::string& folder,
                                         std::optional<std::uint64_t> rulesDigest);
    // `path` with `home` written as "~" when it lies within it.
    static std::string shortened(const std::string& path, const std::string& home);
};
