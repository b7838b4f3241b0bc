/*
 * Serves whole files from below one host directory. path_ is the only state: open sets it, close
 * clears it, and the lookups give nothing while it is empty. Each lookup asks the host afresh, so
 * changes on disk show at once, and read records the size and stamp that matches can compare
 * later.
 */
#include "resources/DirectorySource.h"

#include <cstdint>
#include <cstdio>
#include <sys/stat.h>

namespace {

// stat follows symbolic links, so a link counts as whatever it points to.
bool statOf(const std::string& path, struct stat& status) {
    return ::stat(path.c_str(), &status) == 0;
}

bool isRegularFile(const std::string& path) {
    struct stat status;
    return statOf(path, status) && S_ISREG(status.st_mode);
}

bool isHostDirectory(const std::string& path) {
    struct stat status;
    return statOf(path, status) && S_ISDIR(status.st_mode);
}

} // namespace

DirectorySource::~DirectorySource() {
    close();
}

int DirectorySource::open(const std::string& path) {
    // Closing first means that a failed open leaves the source closed, not on its old directory.
    close();
    // The empty path counts as a directory but leaves the source closed.
    if (!path.empty() && !isHostDirectory(path)) {
        return 1;
    }
    path_ = path;
    return 0;
}

int DirectorySource::close() {
    path_.clear();
    return 0;
}

std::string DirectorySource::hostPath(const std::string& name) const {
    return path_.empty() ? name : path_ + "/" + name;
}

bool DirectorySource::exists(const std::string& name) {
    return isOpen() && isRegularFile(hostPath(name));
}

bool DirectorySource::isDirectory(const std::string& name) {
    return isOpen() && isHostDirectory(hostPath(name));
}

std::unique_ptr<FileData> DirectorySource::read(const std::string& name) {
    if (!isOpen()) {
        return nullptr;
    }
    const std::string path = hostPath(name);
    struct stat status;
    // A file over INT32_MAX bytes is refused because FileData keeps its size in a signed 32-bit
    // field.
    if (!statOf(path, status) || !S_ISREG(status.st_mode) || status.st_size > INT32_MAX) {
        return nullptr;
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    auto file = std::make_unique<FileData>();
    file->name = name;
    file->size = static_cast<std::int32_t>(size);
    file->stamp = static_cast<std::uint32_t>(status.st_mtime);
    file->data.assign(size + 1, 0);

    // A file that vanished or shrank since its status was read gives nothing
    // rather than a buffer with a stale tail.
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (!stream) {
        return nullptr;
    }
    const std::size_t got = size == 0 ? 0 : std::fread(file->data.data(), 1, size, stream);
    std::fclose(stream);
    if (got != size) {
        return nullptr;
    }
    return file;
}

bool DirectorySource::matches(const std::string& name, std::int32_t size, std::uint32_t stamp) {
    struct stat status;
    // Needs the status alone, not the contents. The time is cut to 32 bits just as in read, so the
    // stamps compare alike.
    return isOpen() && statOf(hostPath(name), status) && S_ISREG(status.st_mode) &&
           status.st_size == size && static_cast<std::uint32_t>(status.st_mtime) == stamp;
}
