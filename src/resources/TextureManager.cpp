#include "resources/TextureManager.h"

#include "resources/FileSystem.h"

void TextureManager::prefetch(std::vector<std::string> names) {
    if (fileSystem_) {
        prefetched_.start(fileSystem_->mountedPaths(), std::move(names));
    }
}

void TextureManager::clear() {
    prefetched_.clear();
    ResourceManager<OrbTexture>::clear();
}

Ref<OrbTexture> TextureManager::load(const std::string& name) {
    if (!fileSystem_) {
        return FileSystem().loadTexture(name);
    }
    if (auto picture = prefetched_.take(name)) {
        return FileSystem::makeTexture(name, picture->image, &picture->mipChain, picture->fileSize,
                                       picture->fileStamp);
    }
    return fileSystem_->loadTexture(name);
}
