#pragma once
// The one cache of textures by data file name (see ResourceManager).

#include "resources/OrbTexture.h"
#include "resources/ResourceManager.h"

class TextureManager : public ResourceManager<OrbTexture> {
protected:
    // The file system's loadTexture; with no file system wired, every name is
    // missing.
    Ref<OrbTexture> load(const std::string& name) override;
};

extern TextureManager textureManager;
