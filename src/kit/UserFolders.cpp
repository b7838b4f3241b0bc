#include "kit/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// The home folder: $HOME when it is absolute, else the current folder's "."
// so that a broken environment still yields a usable, if local, path.
std::string home() {
    const char* value = std::getenv("HOME");
    if (value != nullptr && value[0] == '/') {
        return value;
    }
    return ".";
}

std::string fromVariable(const char* variable, const std::string& fallback) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') {
        return value;
    }
    return home() + fallback;
}

} // namespace

namespace UserFolders {

std::string config() {
    return fromVariable("XDG_CONFIG_HOME", "/.config") + "/corvantis";
}

std::string data() {
    return fromVariable("XDG_DATA_HOME", "/.local/share") + "/corvantis";
}

std::string pictures() {
    return fromVariable("XDG_PICTURES_DIR", "/Pictures") + "/Corvantis";
}

bool makeFolders(const std::string& path) {
    if (path.empty()) {
        return false;
    }
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/') {
            continue;
        }
        const std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace UserFolders
