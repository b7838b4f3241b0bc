#include "kit/GameFolder.h"

#include "kit/Console.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kSettingsFile = "sysconfig.ini";
// The layout of an install: the executable in <prefix>/bin (Debian's package:
// <prefix>/games), the files it reads in <prefix>/share/corvantis. The install
// rules check they agree with this.
constexpr const char* kBinFolders[] = {"bin", "games"};
constexpr const char* kShareFolder = "share/corvantis";

// Any kind of entry counts, even one that cannot be read: a broken settings
// file in the working directory is still the player's choice of folder.
bool settingsHere() {
    struct stat info {};
    return lstat(kSettingsFile, &info) == 0;
}

// The executable's own path as the kernel knows it, symbolic links resolved;
// "" when it cannot be had (no /proc).
std::string executablePath() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return std::string();
    }
    return std::string(path, static_cast<std::size_t>(length));
}

bool readable(const char* fileName) {
    const int descriptor = open(fileName, O_RDONLY);
    if (descriptor < 0) {
        return false;
    }
    char byte;
    const bool ok = ::read(descriptor, &byte, 1) >= 0;
    close(descriptor);
    return ok;
}

} // namespace

GameFolder::GameFolder() {
    if (settingsHere()) {
        return;
    }
    folder_ = installedFolder(executablePath());
    if (folder_.empty()) {
        return;
    }
    if (chdir(folder_.c_str()) != 0 || !readable(kSettingsFile)) {
        cannotRead("");
    }
    consoleLine("Reading settings from " + folder_);
}

std::string GameFolder::installedFolder(const std::string& executable) {
    const std::size_t name = executable.rfind('/');
    if (executable.empty() || executable[0] != '/' || name == std::string::npos || name == 0) {
        return std::string();
    }
    const std::size_t bin = executable.rfind('/', name - 1);
    for (const char* folder : kBinFolders) {
        if (executable.compare(bin + 1, name - bin - 1, folder) == 0) {
            // "/bin/corvantis" has the root as its prefix.
            return executable.substr(0, bin) + "/" + kShareFolder;
        }
    }
    return std::string();
}

void GameFolder::cannotRead(const std::string& what) const {
    consoleLine("Cannot read the game's files in " + folder_ + (what.empty() ? "" : ": " + what));
    std::exit(1);
}
