#include "resources/FontManager.h"

#include "resources/FileSystem.h"

Ref<FontResource> FontManager::load(const std::string& name) {
    if (!fileSystem_) {
        return FileSystem().loadFont(name);
    }
    return fileSystem_->loadFont(name);
}
