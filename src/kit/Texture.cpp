#include "kit/Texture.h"

#include "kit/MipChain.h"
#include "kit/RenderDevice.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <cstdio>
#include <cstring>

namespace {

constexpr float kAnisotropy = 2.0f;

bool hasExtension(const char* name) {
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!list) {
        return false;
    }
    const std::size_t length = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name)) {
        const bool startsWord = p == list || p[-1] == ' ';
        const bool endsWord = p[length] == ' ' || p[length] == '\0';
        if (startsWord && endsWord) {
            return true;
        }
    }
    return false;
}

bool versionAtLeast(int major, int minor) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int haveMajor = 0;
    int haveMinor = 0;
    if (!version || std::sscanf(version, "%d.%d", &haveMajor, &haveMinor) != 2) {
        return false;
    }
    return haveMajor > major || (haveMajor == major && haveMinor >= minor);
}

bool isPowerOfTwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}

// Anisotropic filtering sharpens textures seen at a slant. Every quad of the
// game faces the viewer with the same scale on both axes, so on graphics
// hardware it changes nothing. Mesa's software rasterizers instead sample
// every anisotropic texel through an elliptical filter that blurs by up to
// half a texel and about doubles the cost of a textured pixel, the
// largest single cost of drawing there; they go without.
bool softwareRasterizer() {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer) {
        return false;
    }
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer"}) {
        if (std::strstr(renderer, name)) {
            return true;
        }
    }
    return false;
}

int bytesPerTexel(Texture::Format format) {
    return format == Texture::Format::RGB ? 3 : format == Texture::Format::RGBA ? 4 : 1;
}

GLenum glFormat(Texture::Format format) {
    switch (format) {
    case Texture::Format::Luminance:
        return GL_LUMINANCE;
    case Texture::Format::RGB:
        return GL_RGB;
    case Texture::Format::RGBA:
        return GL_RGBA;
    case Texture::Format::Alpha:
        return GL_ALPHA;
    }
    return GL_RGB;
}

// Uploads the texels with clamped edges and trilinear mip-maps. The driver
// builds the mip-maps where it can; otherwise GLU does it on the processor
// (and also rescales pictures whose sides are not powers of two for drivers
// that cannot hold them). mipChain, when given, holds levels 1, 2, ... of a
// power-of-two picture, built ahead.
unsigned upload(const std::uint8_t* texels, int width, int height, Texture::Format format,
                const std::vector<Image>* mipChain) {
    const GLenum glFmt = glFormat(format);
    const bool driverMipmaps = versionAtLeast(1, 4) || hasExtension("GL_SGIS_generate_mipmap");
    const bool anySize = versionAtLeast(2, 0) || hasExtension("GL_ARB_texture_non_power_of_two");
    const GLint clamp = versionAtLeast(1, 2) ? GL_CLAMP_TO_EDGE : GL_CLAMP;

    while (glGetError() != GL_NO_ERROR) {
        // Errors left by earlier calls must not be taken for ours.
    }
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, clamp);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, clamp);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (hasExtension("GL_EXT_texture_filter_anisotropic") && !softwareRasterizer()) {
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, kAnisotropy);
    }
    // The driver builds mip-maps with a blit that Mesa's software rasterizers
    // compile anew for every texel format: 60 to 170 ms each at start-up.
    // Halving a power-of-two picture on the processor, as GLU does, takes a
    // few milliseconds and leaves level 0 as it is (and can be done ahead,
    // off this thread); other sizes GLU would resample, so those stay with
    // the driver.
    const bool powerOfTwo = isPowerOfTwo(width) && isPowerOfTwo(height);
    const bool processorMipmaps = powerOfTwo && softwareRasterizer();
    if (processorMipmaps) {
        std::vector<Image> built;
        if (!mipChain) {
            built = buildMipChain(texels, width, height, bytesPerTexel(format));
            mipChain = &built;
        }
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(glFmt), width, height, 0, glFmt,
                     GL_UNSIGNED_BYTE, texels);
        GLint level = 1;
        for (const Image& smaller : *mipChain) {
            glTexImage2D(GL_TEXTURE_2D, level++, static_cast<GLint>(glFmt), smaller.width,
                         smaller.height, 0, glFmt, GL_UNSIGNED_BYTE, smaller.pixels.data());
        }
    } else if (driverMipmaps && (anySize || powerOfTwo)) {
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(glFmt), width, height, 0, glFmt,
                     GL_UNSIGNED_BYTE, texels);
    } else {
        gluBuild2DMipmaps(GL_TEXTURE_2D, static_cast<GLint>(glFmt), width, height, glFmt,
                          GL_UNSIGNED_BYTE, texels);
    }

    glPopClientAttrib();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        return 0;
    }
    return name;
}

} // namespace

Ref<Texture> Texture::fromImage(const std::string& name, const Image& image,
                                const std::vector<Image>* mipChain) {
    Format format;
    switch (image.channels) {
    case 1:
        format = Format::Luminance;
        break;
    case 3:
        format = Format::RGB;
        break;
    case 4:
        format = Format::RGBA;
        break;
    default:
        return {};
    }
    if (image.empty() || !RenderDevice::current() ||
        image.pixels.size() <
            static_cast<std::size_t>(image.width) * image.height * image.channels) {
        return {};
    }
    const bool chainFits = mipChain && !mipChain->empty() &&
                           mipChain->front().channels == image.channels &&
                           mipChain->front().width == (image.width > 1 ? image.width / 2 : 1) &&
                           mipChain->front().height == (image.height > 1 ? image.height / 2 : 1);
    const unsigned glName = upload(image.pixels.data(), image.width, image.height, format,
                                   chainFits ? mipChain : nullptr);
    if (glName == 0) {
        return {};
    }
    return Ref<Texture>(new Texture(name, glName, image.width, image.height, format));
}

Ref<Texture> Texture::fromAlpha(const std::string& name, const std::uint8_t* texels, int width,
                                int height) {
    if (!texels || width <= 0 || height <= 0 || !RenderDevice::current()) {
        return {};
    }
    const unsigned glName = upload(texels, width, height, Format::Alpha, nullptr);
    if (glName == 0) {
        return {};
    }
    return Ref<Texture>(new Texture(name, glName, width, height, Format::Alpha));
}

// Textures outlive nothing: the caches are emptied before the window closes.
// Should one still go after the device is gone, its context went with it.
bool Texture::alive() const {
    return glName_ != 0 && glIsTexture(glName_) == GL_TRUE;
}

void Texture::adopt(Texture& fresh) {
    glName_ = fresh.glName_;
    width_ = fresh.width_;
    height_ = fresh.height_;
    format_ = fresh.format_;
    fresh.glName_ = 0;
}

Texture::~Texture() {
    if (RenderDevice::current() && glName_ != 0) {
        RenderDevice::current()->forgetTexture(glName_);
        const GLuint glName = glName_;
        glDeleteTextures(1, &glName);
    }
}
