/*
 * Turns a settings entry into a cached texture. The shorter overloads fill in gameSettings and
 * textureManager, and all end in the first, which reads the string and passes it to the manager.
 */
#include "resources/TextureLookup.h"

#include "config/IniDocument.h"
#include "resources/TextureManager.h"

Ref<OrbTexture> getTexture(const IniDocument& document, TextureManager& manager,
                           const std::string& section, const std::string& key) {
    return manager.get(document.getString(section, key));
}

Ref<OrbTexture> getTexture(TextureManager& manager, const std::string& section,
                           const std::string& key) {
    return getTexture(gameSettings, manager, section, key);
}

Ref<OrbTexture> getTexture(const std::string& section, const std::string& key) {
    return getTexture(gameSettings, textureManager, section, key);
}
