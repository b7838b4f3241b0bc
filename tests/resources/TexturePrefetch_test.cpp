// Pictures decoded ahead on a thread of their own: the textures made from them
// are the ones an ordinary load makes, and files that cannot be loaded are
// reported once, by the load, exactly as without decoding ahead.

#include "resources/FileSystem.h"
#include "resources/TextureManager.h"
#include "support/ConsoleCapture.h"
#include "support/CountingLoads.h"
#include "support/TempDir.h"
#include "support/TestWindow.h"
#include "support/ZipMaker.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

using CountingTextureManager = CountingLoads<TextureManager, OrbTexture>;

// Level 0 of a texture as OpenGL holds it, as RGBA.
std::vector<std::uint8_t> texels(const OrbTexture& texture) {
    // Reads the texture back from OpenGL. The binding found on entry is put back at the end, but
    // the pack alignment stays at 1.
    const Texture& t = *texture.texture();
    // The cast makes the whole product std::size_t; the 64x32 picture takes 64 * 32 * 4 = 8192
    // bytes.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(t.width()) * t.height() * 4);
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, t.glName());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return out;
}

class TexturePrefetch : public testing::Test {
protected:
    void SetUp() override {
        testDevice();
        // The pictures differ in format, size and alpha. The 3-pixel-wide BMP has rows of 9 bytes
        // padded to 12, so a decoder that ignores the padding would show up in the texels.
        run("cd " + dir.path() + " && convert -size 64x32 gradient:red-blue PNG24:rgb.png" +
            " && convert -size 16x16 gradient:'rgba(0,255,0,0)'-'rgba(0,0,255,1)' PNG32:rgba.png" +
            " && convert -size 24x8 gradient:white-black -quality 90 photo.jpg" +
            " && convert -size 3x7 xc:blue -type TrueColor BMP3:pic.bmp");
        // The name says PNG but the content is text, so this file is found and read and fails only
        // at decoding.
        writeFile(dir / "junk.png", std::string("not a picture"));
        makeZip(dir, "data.zip", "deflated",
                {{"rgb.png", dir / "rgb.png"},
                 {"rgba.png", dir / "rgba.png"},
                 {"photo.jpg", dir / "photo.jpg"},
                 {"pic.bmp", dir / "pic.bmp"},
                 {"junk.png", dir / "junk.png"}});
        // This archive must still mount: its rgb.png is expected to fail later, when it is read.
        makeZip(dir, "damaged.zip", "stored", {{"rgb.png", dir / "rgb.png"}}, "flip:rgb.png");
    }

    TempDir dir;
};

TEST_F(TexturePrefetch, TexturesDecodedAheadAreTheOnesALoadMakes) {
    const std::vector<std::string> names = {"rgb.png", "rgba.png", "photo.jpg", "pic.bmp"};
    FileSystem files;
    ASSERT_EQ(files.mount(dir / "data.zip"), 0);
    // Both managers read the same mounted files, so prefetch is the only difference between them.
    CountingTextureManager ahead;
    CountingTextureManager plain;
    ahead.setFileSystem(&files);
    plain.setFileSystem(&files);
    // Nothing waits for the decoding here, so a get may ask for a picture that is not ready yet.
    ahead.prefetch(names);
    for (const std::string& name : names) {
        const Ref<OrbTexture> a = ahead.get(name);
        const Ref<OrbTexture> b = plain.get(name);
        ASSERT_TRUE(a && b) << name;
        EXPECT_EQ(a->name(), name);
        EXPECT_EQ(a->texture()->width(), b->texture()->width()) << name;
        EXPECT_EQ(a->texture()->height(), b->texture()->height()) << name;
        // The texels are read back as RGBA whatever the format, so an opaque picture held as RGB
        // or as RGBA would compare equal there; only this line tells them apart.
        EXPECT_EQ(a->texture()->format(), b->texture()->format()) << name;
        EXPECT_EQ(a->fileSize(), b->fileSize()) << name;
        EXPECT_EQ(a->fileStamp(), b->fileStamp()) << name;
        EXPECT_EQ(texels(*a), texels(*b)) << name;
    }
    // One load for each name: a second load of a prefetched picture would raise the count.
    EXPECT_EQ(ahead.loads, 4);
    // A picture is handed out once: after clear, the file is loaded anew.
    ahead.clear();
    const Ref<OrbTexture> again = ahead.get("rgb.png");
    ASSERT_TRUE(again);
    EXPECT_EQ(texels(*again), texels(*plain.get("rgb.png")));
}

TEST_F(TexturePrefetch, FilesThatCannotBeLoadedAreReportedOnceByTheLoad) {
    struct Case {
        const char* archive;
        const char* name;
        const char* line;
    };
    // The cases fail at different stages: finding, decoding and reading. Each gets its own file
    // system and manager, so nothing carries over.
    for (const Case& c : {
             Case{"data.zip", "absent.png", "Cannot find texture: absent.png\n"},
             Case{"data.zip", "junk.png",
                  "Cannot decode texture: junk.png (not a picture in a known format)\n"},
             Case{"damaged.zip", "rgb.png", "Error closing file.\nCannot read texture: rgb.png\n"},
         }) {
        FileSystem files;
        ASSERT_EQ(files.mount(dir / c.archive), 0);
        TextureManager textures;
        textures.setFileSystem(&files);
        // Capture starts before prefetch, so a line printed while decoding ahead is caught too.
        // The whole text is compared, so a failure reported twice does not match.
        captureConsole();
        textures.prefetch({c.name});
        const Ref<OrbTexture> loaded = textures.get(c.name);
        EXPECT_EQ(capturedConsole(), c.line) << c.name;
        EXPECT_FALSE(loaded) << c.name;
    }
}

} // namespace
