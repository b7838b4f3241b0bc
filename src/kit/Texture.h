#pragma once
// A two-dimensional OpenGL texture, reference counted.
//
// Created from a decoded Image (1, 3 or 4 channels become luminance, RGB or
// RGBA) or from raw 8-bit alpha texels (bitmap fonts). Edges are clamped,
// filtering is trilinear with mip-maps, and anisotropy 2 is used where the
// driver offers the extension. On Mesa's software rasterizers there is no
// anisotropy, and power-of-two pictures get their mip-maps halved on the
// processor (buildMipChain: the texels GLU would send) rather than by the
// driver. The texture must be created and destroyed while the window's
// OpenGL context is current; destruction first draws the render device's
// pending quads, which may still use it.

#include "kit/Image.h"
#include "kit/Ref.h"
#include "kit/ReferenceCounted.h"

#include <cstdint>
#include <string>
#include <vector>

class Texture : public ReferenceCounted {
public:
    enum class Format { Luminance, RGB, RGBA, Alpha };

    // An empty Ref when the image has no pixels or an unsupported channel count.
    // mipChain may hold the picture's smaller levels built ahead
    // (buildMipChain); they are used where the processor builds mip-maps.
    static Ref<Texture> fromImage(const std::string& name, const Image& image,
                                  const std::vector<Image>* mipChain = nullptr);
    // width * height bytes of coverage, rows top to bottom.
    static Ref<Texture> fromAlpha(const std::string& name, const std::uint8_t* texels, int width,
                                  int height);

    ~Texture() override;

    // Whether the current OpenGL context knows this texture: false once the
    // context it was made in has gone with its window.
    bool alive() const;
    // Takes over the OpenGL texture of `fresh`, made in the context of a new
    // window, which is left without one. This texture's own name died with
    // the old context, so it is not deleted: everything that shows this
    // texture shows the fresh texels from now on.
    void adopt(Texture& fresh);

    const std::string& name() const { return name_; }
    unsigned glName() const { return glName_; }
    int width() const { return width_; }
    int height() const { return height_; }
    Format format() const { return format_; }
    bool hasAlpha() const { return format_ == Format::RGBA || format_ == Format::Alpha; }

private:
    Texture(std::string name, unsigned glName, int width, int height, Format format)
        : name_(std::move(name)), glName_(glName), width_(width), height_(height), format_(format) {
    }

    std::string name_;
    unsigned glName_ = 0;
    int width_ = 0;
    int height_ = 0;
    Format format_ = Format::RGB;
};
