/*
 * Feeds the texture cache from pictures decoded ahead when there are any, and from the file system
 * otherwise. Restoring reads the files again and leaves the cached objects themselves in place.
 */
#include "resources/TextureManager.h"

#include "resources/FileSystem.h"

void TextureManager::prefetch(std::vector<std::string> names) {
    if (fileSystem_) {
        prefetched_.start(fileSystem_->mountedPaths(), std::move(names));
    }
}

// Joins the prefetch thread too, so this may wait for its decoding to end.
void TextureManager::clear() {
    prefetched_.clear();
    ResourceManager<OrbTexture>::clear();
}

void TextureManager::restore() {
    FileSystem fallback;
    FileSystem& files = fileSystem_ ? *fileSystem_ : fallback;
    forEach([&files](const std::string& name, const Ref<OrbTexture>& cached) {
        if (!cached || !cached->texture()) {
            return; // a name that failed stays failed
        }
        if (Ref<Texture> fresh = files.remakeTexture(name)) {
            cached->texture()->adopt(*fresh);
        }
    });
}

Ref<OrbTexture> TextureManager::load(const std::string& name) {
    if (!fileSystem_) {
        return FileSystem().loadTexture(name);
    }
    // Waits for the worker if this name was prefetched; a picture it could not decode falls
    // through to the ordinary load, which prints the reason.
    if (auto picture = prefetched_.take(name)) {
        return FileSystem::makeTexture(name, picture->image, &picture->mipChain, picture->fileSize,
                                       picture->fileStamp);
    }
    return fileSystem_->loadTexture(name);
}
