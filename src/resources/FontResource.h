#pragma once
// A bitmap font loaded from a data file, shared by the font cache and the
// text labels that draw with it.

#include "resources/BitmapFont.h"
#include "resources/Resource.h"

class FontResource : public Resource {
public:
    FontResource(std::string name, Ref<BitmapFont> font)
        : Resource(std::move(name)), font_(std::move(font)) {}

    const Ref<BitmapFont>& font() const { return font_; }

private:
    Ref<BitmapFont> font_;
};
