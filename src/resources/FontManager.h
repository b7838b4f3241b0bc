#pragma once
// The one cache of bitmap fonts by data file name (see ResourceManager).
// Unlike a missing texture, a missing font ends the program.

#include "resources/FontResource.h"
#include "resources/ResourceManager.h"

class FontManager : public ResourceManager<FontResource> {
public:
    // After the window was made anew: every cached font's texture is made
    // again in the new window's context, in place (see TextureManager).
    void restore();

protected:
    // The file system's loadFont; with no file system wired, every name is
    // missing.
    Ref<FontResource> load(const std::string& name) override;
};

extern FontManager fontManager;
