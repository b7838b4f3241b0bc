#pragma once
// Textures named by settings: the value of (section, key) in a settings
// document, through a texture cache. A missing key asks for the empty name,
// which is reported once as a missing texture and gives an empty reference.

#include "resources/OrbTexture.h"

#include <string>

class IniDocument;
class TextureManager;

Ref<OrbTexture> getTexture(const IniDocument& document, TextureManager& manager,
                           const std::string& section, const std::string& key);
// From gameSettings.
Ref<OrbTexture> getTexture(TextureManager& manager, const std::string& section,
                           const std::string& key);
// From gameSettings through the process-wide textureManager.
Ref<OrbTexture> getTexture(const std::string& section, const std::string& key);
