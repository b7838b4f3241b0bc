#include "resources/TextureManager.h"

#include "resources/FileSystem.h"

Ref<OrbTexture> TextureManager::load(const std::string& name) {
    if (!fileSystem_) {
        return FileSystem().loadTexture(name);
    }
    return fileSystem_->loadTexture(name);
}
