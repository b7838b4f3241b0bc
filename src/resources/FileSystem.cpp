/*
 * Resolves names against a list of sources. mount picks the kind of source from what the host has
 * at the path and keeps it only once it is open; exists and read then walk the list from the
 * front, so earlier mounts hide later ones.
 */
#include "resources/FileSystem.h"

#include "resources/DirectorySource.h"
#include "resources/ZipSource.h"

#include <sys/stat.h>

namespace {

enum class HostKind { Missing, Directory, File, Other };

HostKind hostKind(const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) {
        return HostKind::Missing;
    }
    if (S_ISDIR(status.st_mode)) {
        return HostKind::Directory;
    }
    return S_ISREG(status.st_mode) ? HostKind::File : HostKind::Other;
}

} // namespace

FileSystem::~FileSystem() {
    for (auto& source : sources_) {
        source->close();
    }
}

int FileSystem::mount(const std::string& path) {
    for (const auto& source : sources_) {
        // Compared as text: a directory mounted as "data" and again as "data/" is listed twice.
        if (source->path() == path) {
            return 0;
        }
    }
    std::unique_ptr<DataSource> source;
    // An empty path goes to DirectorySource, whose open accepts it but stays closed, so the isOpen
    // test below returns 1.
    const HostKind kind = path.empty() ? HostKind::Directory : hostKind(path);
    if (kind == HostKind::Directory) {
        source = std::make_unique<DirectorySource>();
    } else if (kind == HostKind::File) {
        source = std::make_unique<ZipSource>();
    } else {
        return 1;
    }
    source->open(path);
    if (!source->isOpen()) {
        return 1;
    }
    sources_.push_back(std::move(source));
    return 0;
}

std::vector<std::string> FileSystem::mountedPaths() const {
    std::vector<std::string> paths;
    for (const auto& source : sources_) {
        paths.push_back(source->path());
    }
    return paths;
}

bool FileSystem::exists(const std::string& name) {
    for (auto& source : sources_) {
        if (source->exists(name)) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<FileData> FileSystem::read(const std::string& name) {
    for (auto& source : sources_) {
        // A source that gives nothing, even for a name it has, does not end the search.
        if (auto file = source->read(name)) {
            return file;
        }
    }
    return nullptr;
}
