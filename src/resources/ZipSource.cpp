/*
 * Serves files from one zip archive. Every lookup moves the archive's current entry, and the
 * information, open and read calls that follow act on that entry, so their order matters. read
 * checks the claimed size before allocating and hands out a file only when the whole entry arrived
 * and closed without error.
 */
#include "resources/ZipSource.h"

#include "kit/Console.h"

#include <cstdint>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unzip.h>

namespace {

// minizip's own comparison that folds only the ASCII letters, on every platform.
constexpr int kCaseInsensitive = 2;

// deflate cannot expand data by more than about 1032 to 1; an entry claiming
// more is damaged and must not make us allocate what it claims.
constexpr std::uint64_t kMaxInflateRatio = 1032;
// Leaves room for very small entries, where the ratio alone would be too tight.
constexpr std::uint64_t kRatioSlack = 1024;

bool isRegularFile(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The INT32_MAX bound keeps the size within FileData's signed 32-bit field. For example, 10
// compressed bytes may claim up to 10 * 1032 + 1024 = 11344 bytes.
bool plausibleSize(const unz_file_info& info) {
    const std::uint64_t size = info.uncompressed_size;
    return size <= INT32_MAX && size <= info.compressed_size * kMaxInflateRatio + kRatioSlack;
}

} // namespace

ZipSource::~ZipSource() {
    close();
}

// Returns 0 on success and 1 on failure. An archive already open is closed before the new path is
// tried, so a failed open leaves none open.
int ZipSource::open(const std::string& path) {
    if (isOpen()) {
        close();
    }
    if (!isRegularFile(path)) {
        return 1;
    }
    archive_ = unzOpen(path.c_str());
    if (!archive_) {
        return 1;
    }
    path_ = path;
    return 0;
}

int ZipSource::close() {
    path_.clear();
    if (!archive_) {
        return 0;
    }
    // With no entry open this only returns an error, which is ignored.
    unzCloseCurrentFile(archive_);
    const int status = unzClose(archive_);
    archive_ = nullptr;
    return status == UNZ_OK ? 0 : 1;
}

// On success the found entry becomes the archive's current one.
bool ZipSource::locate(const std::string& name) {
    return unzLocateFile(archive_, name.c_str(), kCaseInsensitive) == UNZ_OK;
}

bool ZipSource::exists(const std::string& name) {
    return isOpen() && locate(name);
}

bool ZipSource::entryInfo(const std::string& name, unz_file_info& info) {
    if (!locate(name)) {
        consoleLine("Could not find file?");
        return false;
    }
    if (unzGetCurrentFileInfo(archive_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        consoleLine("Could not get file info.");
        return false;
    }
    return true;
}

// The first entry, in archive order, whose name begins with `name` decides.
// Entry names are read whole, whatever their length.
bool ZipSource::isDirectory(const std::string& name) {
    unz_global_info global;
    if (!isOpen() || unzGetGlobalInfo(archive_, &global) != UNZ_OK) {
        return false;
    }
    std::string entry;
    for (int status = unzGoToFirstFile(archive_); status == UNZ_OK;
         status = unzGoToNextFile(archive_)) {
        unz_file_info info;
        if (unzGetCurrentFileInfo(archive_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            return false;
        }
        // One byte more than the name, for the terminating zero minizip adds; the resize below
        // drops it again.
        entry.assign(info.size_filename + 1, '\0');
        if (unzGetCurrentFileInfo(archive_, &info, entry.data(), entry.size(), nullptr, 0, nullptr,
                                  0) != UNZ_OK) {
            return false;
        }
        entry.resize(info.size_filename);
        if (entry.size() < name.size() || entry.compare(0, name.size(), name) != 0) {
            continue;
        }
        // An entry named exactly like this is a file, not a folder. For "ships", the entry
        // "ships/red.png" goes on to the separator test and gives true.
        if (entry.size() == name.size()) {
            return false;
        }
        const char next = entry[name.size()];
        return next == '/' || next == '\\';
    }
    return false;
}

// A name that is not in the archive gives null without a console line; every later failure prints
// one. Each exit after the entry is opened closes it again.
std::unique_ptr<FileData> ZipSource::read(const std::string& name) {
    unz_file_info info;
    if (!exists(name) || !entryInfo(name, info)) {
        return nullptr;
    }
    if (!plausibleSize(info)) {
        consoleLine("Entry size impossible for its data. (" +
                    std::to_string(info.uncompressed_size) + " bytes)");
        return nullptr;
    }
    if (unzOpenCurrentFile(archive_) != UNZ_OK) {
        consoleLine("Could not open file.");
        return nullptr;
    }
    auto file = std::make_unique<FileData>();
    try {
        file->data.resize(info.uncompressed_size);
    } catch (const std::bad_alloc&) {
        unzCloseCurrentFile(archive_);
        consoleLine("Out of memory for file. (" + std::to_string(info.uncompressed_size) +
                    " bytes)");
        return nullptr;
    }
    // An empty entry skips the read, as the empty buffer may have no address; got is then 0,
    // equals the size, and an empty file is returned.
    const int got = info.uncompressed_size == 0
                        ? 0
                        : unzReadCurrentFile(archive_, file->data.data(),
                                             static_cast<unsigned>(info.uncompressed_size));
    if (got < 0) {
        unzCloseCurrentFile(archive_);
        consoleLine("Error reading file. (" + std::to_string(got) + ")");
        return nullptr;
    }
    // A short read means the directory promised more than the entry holds;
    // the tail of the buffer would be garbage, so it gives nothing either.
    if (static_cast<std::uint64_t>(got) != info.uncompressed_size) {
        unzCloseCurrentFile(archive_);
        consoleLine("File shorter than its entry says. (" + std::to_string(got) + " of " +
                    std::to_string(info.uncompressed_size) + " bytes)");
        return nullptr;
    }
    // minizip compares the checksum here once all data has been read, so this result, unlike those
    // on the failure paths, must be checked.
    if (unzCloseCurrentFile(archive_) != UNZ_OK) {
        consoleLine("Error closing file.");
        return nullptr;
    }
    file->name = name;
    file->size = static_cast<std::int32_t>(info.uncompressed_size);
    file->stamp = static_cast<std::uint32_t>(info.dosDate);
    return file;
}

// Compares only the archive's directory information, without decompressing anything. The stamp is
// the same DOS date that read stores. A negative size becomes a huge unsigned value and matches
// nothing.
bool ZipSource::matches(const std::string& name, std::int32_t size, std::uint32_t stamp) {
    unz_file_info info;
    if (!exists(name) || !entryInfo(name, info)) {
        return false;
    }
    return info.uncompressed_size == static_cast<std::uint64_t>(size) && info.dosDate == stamp;
}
