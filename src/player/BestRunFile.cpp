/*
 * Keeps the best run in memory and in step with a small record file. Opening reads and classifies
 * the file; an offer is compared first with the record in memory, then with a fresh reading of the
 * file, and is written only when neither holds it back. The state left by earlier readings decides
 * whether an offer may touch the disk, so open has to come before offers that are to be saved.
 */
#include "player/BestRunFile.h"

#include "kit/AtomicFile.h"
#include "kit/Console.h"
#include "kit/UserFolders.h"
#include "player/RunRecordText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A record is a few short lines; anything longer is not one.
constexpr std::size_t kLongestFile = 4096;

struct Reading {
    BestRunFile::State state = BestRunFile::State::Missing;
    // Set only together with the state Read.
    std::optional<RunRecord> record;
    std::string why; // the reason, for the console, when not Read
};

Reading readRecord(const std::string& path) {
    Reading reading;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Nothing by that name, or a file where a folder on the way should
        // be: either way there is no record to keep.
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        reading.state = missing ? BestRunFile::State::Missing : BestRunFile::State::Unreadable;
        reading.why = std::strerror(errno);
        return reading;
    }
    std::string bytes;
    char buffer[1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal that interrupts the read is no failure; the same read is tried again.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // A folder by that name, or an input error.
            reading.state = BestRunFile::State::Unreadable;
            // Taken before the close, which may change errno.
            reading.why = std::strerror(errno);
            ::close(fd);
            return reading;
        }
        if (n == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
        // Keeps a huge file from being read whole: with reads of at most 1024 bytes, no more than
        // 5120 are ever held. Exactly 4096 bytes still go to the parser.
        if (bytes.size() > kLongestFile) {
            break;
        }
    }
    ::close(fd);
    if (bytes.size() > kLongestFile) {
        reading.state = BestRunFile::State::Corrupt;
        reading.why = "longer than a record";
        return reading;
    }
    reading.record = parseRecord(bytes, reading.why);
    reading.state = reading.record ? BestRunFile::State::Read : BestRunFile::State::Corrupt;
    return reading;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "/a/best-run" gives "/a"; a bare "best-run" lies in the current folder, ".".
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

} // namespace

void BestRunFile::open(const std::string& path) {
    path_ = path;
    Reading reading = readRecord(path);
    state_ = reading.state;
    best_ = reading.record;
    switch (state_) {
    case State::Missing:
        consoleLine("No best run yet: " + path);
        break;
    case State::Unreadable:
        consoleLine("Cannot read the best run " + path + " (" + reading.why +
                    "); it is left as it is");
        break;
    case State::Corrupt:
        consoleLine("The best run " + path + " is corrupt (" + reading.why +
                    "); starting an empty record");
        break;
    case State::Closed:
    case State::Read:
        break;
    }
}

bool BestRunFile::offer(const RunRecord& run) {
    if (best_ && !beats(run, *best_)) {
        return false;
    }
    // Once Unreadable, later offers stay in memory too, until open is called again.
    if (state_ == State::Closed || state_ == State::Unreadable) {
        best_ = run;
        return true;
    }
    // Another game may have written a better run since the file was read.
    Reading now = readRecord(path_);
    if (now.state == State::Unreadable) {
        state_ = State::Unreadable;
        best_ = run;
        return true;
    }
    // A missing or corrupt file yields no record here, so the run goes on to be written.
    if (now.record && !beats(run, *now.record)) {
        best_ = now.record;
        state_ = State::Read;
        return false;
    }
    // Set before the write, so the run stays the best in memory even if that fails. The state then
    // keeps its old value, and the next better run tries the disk again.
    best_ = run;
    std::string error;
    if (!UserFolders::makeFolders(folderOf(path_))) {
        consoleLine("Cannot write the best run " + path_ +
                    " (cannot make its folder: " + std::strerror(errno) + ")");
    } else if (!writeFileAtomically(path_, recordText(run), &error)) {
        consoleLine("Cannot write the best run " + path_ + " (" + error + ")");
    } else {
        state_ = State::Read;
    }
    return true;
}
