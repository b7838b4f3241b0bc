/*
 * Replaces a file as a whole: the bytes go to a temporary file beside the target, are flushed and
 * closed, and only then renamed over it. A failure on the way leaves the old file as it was, and
 * fail removes the temporary one.
 */
#include "kit/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The error code comes in as a value because unlink may overwrite errno.
bool fail(std::string* error, const std::string& what, int code, const std::string& temporary) {
    if (!temporary.empty()) {
        unlink(temporary.c_str());
    }
    if (error != nullptr) {
        *error = what + ": " + std::strerror(code);
    }
    return false;
}

} // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    // mkstemp gives a name no other writer (another instance of the game)
    // can be using at the same moment.
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        return fail(error, "cannot create a file beside " + path, errno, "");
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so EIO stands in; the code is taken before close
            // can change it.
            const int code = n < 0 ? errno : EIO;
            close(fd);
            return fail(error, "cannot write " + temporary, code, temporary);
        }
        written += static_cast<std::size_t>(n);
    }
    // mkstemp makes the file 0600; a player's own files keep the usual mode.
    fchmod(fd, 0644);
    // Flushed before the rename, so that a crash does not leave the target name on data that never
    // reached the disk.
    if (fsync(fd) != 0) {
        const int code = errno;
        close(fd);
        return fail(error, "cannot flush " + temporary, code, temporary);
    }
    if (close(fd) != 0) {
        return fail(error, "cannot close " + temporary, errno, temporary);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        return fail(error, "cannot rename " + temporary + " to " + path, errno, temporary);
    }
    return true;
}
