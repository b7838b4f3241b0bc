#pragma once
// A texture loaded from a data file, shared by the texture cache and every
// sprite that shows it. Says so on the console when it is destroyed.

#include "kit/Texture.h"
#include "resources/Resource.h"

class OrbTexture : public Resource {
public:
    OrbTexture(std::string name, Ref<Texture> texture)
        : Resource(std::move(name)), texture_(std::move(texture)) {}
    ~OrbTexture() override;

    const Ref<Texture>& texture() const { return texture_; }

private:
    Ref<Texture> texture_;
};
