#pragma once
// ReplayRecorder: records every game as it is played, without the player
// doing anything, and keeps the last ten in the player's data folder
// ($XDG_DATA_HOME/corvantis/replays, else ~/.local/share/corvantis/replays).
//
// A game's recording begins where the game does (the play state entered, or
// restarted) and ends when the next begins or the game closes; `finish`
// writes it whole under a temporary name and renames it, then removes the
// oldest recordings beyond ten. A game that never left its first menu holds
// nothing worth watching and is not kept, so a quick look at the game does
// not push a real run out of the ten.
//
// A network game that goes out of step saves the game so far for the
// player to look into, but the other side chooses when that happens: such
// saves go to a folder of their own (desync/ under the replays), at most one
// per game recorded, and only the newest three are kept there, so that a
// peer can neither push the player's ten out nor fill the disk.

#include "replay/ReplayWriter.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class ReplayRecorder {
public:
    static constexpr int kKept = 10;
    static constexpr int kKeptDesyncs = 3;

    // Off, nothing is recorded (replays being watched or checked, and tests
    // that make their own).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }
    // Where recordings go; empty: the player's data folder.
    void setFolder(std::string folder) { folder_ = std::move(folder); }
    std::string folder() const;

    // A new game starts from the generator's `seed` and gives its first
    // entity `firstEntityId`, under the rules of `rulesDigest`. A game still
    // being recorded is finished first.
    void begin(std::uint32_t seed, std::int32_t firstEntityId, std::uint64_t rulesDigest);
    // One displayed frame of the game, with the world digests due in it.
    void add(const FrameInput& frame, std::span<const std::uint64_t> digests);
    // The summary the file will carry, as the game stands now; a game once
    // shared over the network stays a network game to its end.
    void setSummary(const ReplaySummary& summary) {
        if (writer_) {
            const bool network = summary.networkGame || writer_->summary().networkGame;
            writer_->setSummary(ReplaySummary{summary.raiders, network});
        }
    }
    // Notes that the world stepped while not under the menu.
    void markPlayed() { played_ = true; }
    // Writes the game being recorded, if any was played, and keeps the
    // newest ten. Returns the file written, or empty.
    std::string finish();
    // Writes the game so far into the desync folder, the first time in this
    // game only, and goes on recording it. Returns the file written, or empty.
    std::string saveDesync();
    std::string desyncFolder() const { return folder() + "/desync"; }

    const ReplayWriter* writer() const { return writer_.get(); }

private:
    static void prune(const std::string& folder, std::size_t kept);
    std::string save(const ReplayWriter& writer, const std::string& folder, std::size_t kept) const;

    bool enabled_ = true;
    bool played_ = false;
    bool desyncSaved_ = false; // in the game being recorded
    std::string folder_;
    std::unique_ptr<ReplayWriter> writer_;
};
