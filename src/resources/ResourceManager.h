#pragma once
// A cache of resources by data file name (exact comparison). The first
// request for a name loads it; every request gets a new reference to what
// the cache holds, which is an empty reference for a name that failed, so a
// missing file is reported once. The file system is not owned.

#include "kit/Ref.h"

#include <map>
#include <string>
#include <utility>

class FileSystem;

template <class T> class ResourceManager {
public:
    virtual ~ResourceManager() = default;

    virtual Ref<T> get(const std::string& name) {
        if (!loading_) {
            return {};
        }
        auto found = cache_.find(name);
        if (found == cache_.end()) {
            found = cache_.emplace(name, load(name)).first;
        }
        return found->second;
    }

    // Releases every cached reference; resources nobody else holds go now.
    virtual void clear() {
        // Destroying a resource may print or release others; empty the map
        // first so that nothing sees it half-cleared.
        std::map<std::string, Ref<T>> released = std::exchange(cache_, {});
        released.clear();
    }

    void setFileSystem(FileSystem* fileSystem) { fileSystem_ = fileSystem; }
    // Off, every request gets an empty reference at once and nothing is
    // read or reported: for running the game unseen (checking a replay).
    void setLoading(bool loading) { loading_ = loading; }
    FileSystem* fileSystem() const { return fileSystem_; }
    std::size_t size() const { return cache_.size(); }
    // Calls visit(name, resource) for every cached name, in name order; the
    // resource is empty for a name that failed to load.
    template <class F> void forEach(F visit) const {
        for (const auto& [name, resource] : cache_) {
            visit(name, resource);
        }
    }

protected:
    virtual Ref<T> load(const std::string& name) = 0;

    FileSystem* fileSystem_ = nullptr;

private:
    std::map<std::string, Ref<T>> cache_;
    bool loading_ = true;
};
