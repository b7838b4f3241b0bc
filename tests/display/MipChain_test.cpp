// Mip-maps halved on the processor: every level of a texture the game makes
// holds exactly the texels GLU's gluBuild2DMipmaps would have sent, whether
// the levels were built while uploading or ahead of it (on another thread).

#include "kit/MipChain.h"
#include "kit/Texture.h"
#include "support/TestWindow.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

namespace {

// Texels that differ from their neighbours in every channel, odd sums and
// all, so that any other rounding or pairing shows.
Image pattern(int width, int height, int channels) {
    Image image{width, height, channels, {}};
    image.pixels.resize(static_cast<std::size_t>(width) * height * channels);
    unsigned v = 12345u;
    for (auto& byte : image.pixels) {
        v = v * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(v >> 16);
    }
    return image;
}

GLenum formatOf(int channels) {
    return channels == 1 ? GL_LUMINANCE : channels == 3 ? GL_RGB : GL_RGBA;
}

// Every level of the bound texture, level 0 first, as stored in its format.
std::vector<std::vector<std::uint8_t>> levels(unsigned name, int width, int height,
                                              int channels) {
    std::vector<std::vector<std::uint8_t>> out;
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int level = 0;; ++level) {
        out.emplace_back(static_cast<std::size_t>(width) * height * channels);
        glGetTexImage(GL_TEXTURE_2D, level, formatOf(channels), GL_UNSIGNED_BYTE,
                      out.back().data());
        if (width == 1 && height == 1) {
            break;
        }
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return out;
}

unsigned gluTexture(const Image& image) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = formatOf(image.channels);
    gluBuild2DMipmaps(GL_TEXTURE_2D, static_cast<GLint>(format), image.width, image.height,
                      format, GL_UNSIGNED_BYTE, image.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

TEST(MipChain, EveryLevelIsWhatGluWouldSend) {
    testDevice();
    struct Shape {
        int width, height, channels;
    };
    for (const Shape& s : {Shape{16, 16, 4}, Shape{32, 8, 3}, Shape{4, 16, 1}, Shape{64, 2, 3},
                           Shape{1, 8, 4}, Shape{1, 1, 3}}) {
        const Image image = pattern(s.width, s.height, s.channels);
        const std::vector<Image> ahead = buildMipChain(image);
        GLuint reference = gluTexture(image);
        const auto expected = levels(reference, s.width, s.height, s.channels);
        for (const std::vector<Image>* chain : {static_cast<const std::vector<Image>*>(nullptr),
                                                &ahead}) {
            const Ref<Texture> texture = Texture::fromImage("pattern", image, chain);
            ASSERT_TRUE(texture);
            EXPECT_EQ(levels(texture->glName(), s.width, s.height, s.channels), expected)
                << s.width << " x " << s.height << " x " << s.channels
                << (chain ? ", built ahead" : ", built while uploading");
        }
        glDeleteTextures(1, &reference);
    }
    EXPECT_TRUE(buildMipChain(pattern(6, 4, 3)).empty()) << "not a power of two";
}

} // namespace
