#pragma once
// The one cache of textures by data file name (see ResourceManager).
//
// prefetch starts decoding pictures that will soon be asked for on a thread
// of their own (see ImagePrefetch); their loads then only make the texture.
// What a load prints and returns is the same either way.

#include "resources/ImagePrefetch.h"
#include "resources/OrbTexture.h"
#include "resources/ResourceManager.h"

#include <string>
#include <vector>

class TextureManager : public ResourceManager<OrbTexture> {
public:
    // Decodes the named files of the wired file system ahead; nothing without one.
    void prefetch(std::vector<std::string> names);
    void clear() override;
    // After the window was made anew: every cached texture gets its texels
    // again in the new window's context, in place, so that everything
    // holding it shows it as before.
    void restore();

protected:
    // The file system's loadTexture; with no file system wired, every name is
    // missing.
    Ref<OrbTexture> load(const std::string& name) override;

private:
    ImagePrefetch prefetched_;
};

extern TextureManager textureManager;
