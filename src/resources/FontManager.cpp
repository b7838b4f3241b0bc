/*
 * Loads fonts through the wired file system, or an unmounted one when none is wired, and refreshes
 * cached ones in place.
 */
#include "resources/FontManager.h"

#include "resources/FileSystem.h"

void FontManager::restore() {
    FileSystem fallback;
    FileSystem& files = fileSystem_ ? *fileSystem_ : fallback;
    forEach([&files](const std::string& name, const Ref<FontResource>& cached) {
        if (!cached || !cached->font() || !cached->font()->texture()) {
            return;
        }
        // loadFont ends the program rather than return nothing, so fresh and its font need no null
        // check.
        const Ref<FontResource> fresh = files.loadFont(name);
        if (fresh->font()->texture()) {
            cached->font()->texture()->adopt(*fresh->font()->texture());
        }
    });
}

Ref<FontResource> FontManager::load(const std::string& name) {
    if (!fileSystem_) {
        return FileSystem().loadFont(name);
    }
    return fileSystem_->loadFont(name);
}
