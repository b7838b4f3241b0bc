#pragma once
// BestRunFile: the best run so far, kept in "best-run" in the player's data
// folder ($XDG_DATA_HOME/corvantis, else ~/.local/share/corvantis).
//
// Opening reads the file once. A missing, unreadable or corrupt file is one
// console line and an empty record; the game goes on either way. A run
// offered afterwards becomes the best when it beats the best so far (most
// raiders, then longest time), and the file is then written whole under a
// temporary name and renamed, so it is never left half written.
//
// The file is never overwritten by less: just before writing it is read
// again, and a record there that the run does not beat (another game may have
// written it meanwhile) is kept and adopted. A file that could not be read is
// never written over, as it may hold a better run; a corrupt one holds none
// and is replaced by the next finished run. Without a path (nothing opened)
// the best is kept in memory only.

#include "player/RunRecord.h"

#include <optional>
#include <string>

class BestRunFile {
public:
    enum class State {
        Closed,     // no file opened: the best lives in memory only
        Missing,    // no file yet
        Read,       // a valid record was read
        Unreadable, // the file exists but could not be read; never written
        Corrupt,    // the file holds no valid record; replaced by the next run
    };

    // Reads the record at `path`.
    void open(const std::string& path);

    // True when `run` is the new best (also when writing it failed, which
    // is one console line).
    bool offer(const RunRecord& run);

    const std::optional<RunRecord>& best() const { return best_; }
    State state() const { return state_; }
    const std::string& path() const { return path_; }

    static constexpr const char* kFileName = "best-run";

private:
    std::string path_;
    State state_ = State::Closed;
    std::optional<RunRecord> best_;
};
