// The texture cache over real image files: one load per name, the console
// lines of missing and broken files, and when textures are destroyed.

#include "config/IniDocument.h"
#include "display/Sprite.h"
#include "resources/FileSystem.h"
#include "resources/TextureLookup.h"
#include "resources/TextureManager.h"
#include "support/ConsoleCapture.h"
#include "support/CountingLoads.h"
#include "support/TempDir.h"
#include "support/TestWindow.h"
#include "support/ZipMaker.h"

#include <gtest/gtest.h>

namespace {

using CountingTextureManager = CountingLoads<TextureManager, OrbTexture>;

// Each test gets a new folder of small images and an empty cache that counts its loads.
class TextureCache : public testing::Test {
protected:
    void SetUp() override {
        testDevice();
        // The prefixes PNG24, PNG32 and BMP3 fix the encoding; left to itself, convert may pick a
        // palette or grey form for a plain picture and change the expected channels. Most sizes
        // are not square, so a swapped width and height would show.
        run("cd " + dir.path() + " && convert -size 6x4 xc:red PNG24:rgb.png" +
            " && convert -size 5x3 xc:'rgba(0,0,255,0.5)' PNG32:rgba.png" +
            " && convert -size 8x2 gradient: -type Grayscale -depth 8 grey.png" +
            " && convert -size 16x16 xc:green -quality 95 photo.jpg" +
            " && convert -size 3x7 xc:blue -type TrueColor BMP3:pic.bmp" +
            " && convert -size 4x4 xc:orange -orient TopLeft pic.tga" +
            " && convert -size 9x5 xc:yellow -depth 8 pic.ppm");
        // It exists and can be read but not decoded, which keeps this case apart from a missing
        // file.
        writeFile(dir / "junk.png", std::string("not a picture"));
        ASSERT_EQ(files.mount(dir.path()), 0);
        textures.setFileSystem(&files);
    }

    TempDir dir;
    FileSystem files;
    // Declared after the file system it is given in SetUp, so it is destroyed before it.
    CountingTextureManager textures;
};

TEST_F(TextureCache, EveryFormatBecomesATextureOfItsSizeAndChannels) {
    struct Expected {
        const char* name;
        int width, height;
        Texture::Format format;
    };
    for (const Expected& e : {Expected{"rgb.png", 6, 4, Texture::Format::RGB},
                              Expected{"rgba.png", 5, 3, Texture::Format::RGBA},
                              Expected{"grey.png", 8, 2, Texture::Format::Luminance},
                              Expected{"photo.jpg", 16, 16, Texture::Format::RGB},
                              Expected{"pic.bmp", 3, 7, Texture::Format::RGB},
                              Expected{"pic.tga", 4, 4, Texture::Format::RGB},
                              Expected{"pic.ppm", 9, 5, Texture::Format::RGB}}) {
        const Ref<OrbTexture> texture = textures.get(e.name);
        ASSERT_TRUE(texture && texture->texture()) << e.name;
        EXPECT_EQ(texture->name(), e.name);
        EXPECT_EQ(texture->texture()->width(), e.width) << e.name;
        EXPECT_EQ(texture->texture()->height(), e.height) << e.name;
        EXPECT_EQ(texture->texture()->format(), e.format) << e.name;
        // This is the size of the encoded file, not of the pixels: rgb.png reports its length on
        // disk and not 6 * 4 * 3 = 72. The zero byte a directory read adds is not counted either.
        EXPECT_EQ(texture->fileSize(), static_cast<std::int32_t>(readFile(dir / e.name).size()));
    }
}

TEST_F(TextureCache, EachNameIsLoadedOnce) {
    const Ref<OrbTexture> first = textures.get("rgb.png");
    const Ref<OrbTexture> second = textures.get("rgb.png");
    // The second request is answered from the cache without calling the loader.
    EXPECT_EQ(textures.loads, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
}

TEST_F(TextureCache, AMissingOrBrokenFileIsReportedOnceAndGivesNothing) {
    // Each line is expected once for two requests, so the second request must fail silently.
    const std::pair<std::string, std::string> cases[] = {
        {"absent.png", "Cannot find texture: absent.png\n"},
        {"", "Cannot find texture: \n"},
        {"junk.png", "Cannot decode texture: junk.png (not a picture in a known format)\n"},
    };
    for (const auto& [name, line] : cases) {
        captureConsole();
        const Ref<OrbTexture> first = textures.get(name);
        const Ref<OrbTexture> second = textures.get(name);
        EXPECT_EQ(capturedConsole(), line);
        EXPECT_FALSE(first);
        EXPECT_FALSE(second);
    }
    // Three names asked for twice give three loads: failures are remembered like successes, the
    // empty name included.
    EXPECT_EQ(textures.loads, 3);
}

TEST_F(TextureCache, SettingsNameTheTexturesTheyUse) {
    // The section Ship/Enemy has no keys of its own. It is asked for as "Enemy", and the texture
    // is found through its parent Ship.
    writeFile(dir / "content.ini", std::string("[Ship]\ntexture = rgb.png\n[Ship/Enemy]\n"));
    const IniDocument settings(dir / "content.ini");
    const Ref<OrbTexture> own = getTexture(settings, textures, "Ship", "texture");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->name(), "rgb.png");
    EXPECT_EQ(getTexture(settings, textures, "Enemy", "texture"), own) << "through the parent";

    captureConsole();
    // A missing key gives an empty texture name, which fails like any other unknown name.
    EXPECT_FALSE(getTexture(settings, textures, "Ship", "shieldTex"));
    EXPECT_EQ(capturedConsole(), "Cannot find texture: \n");
}

TEST_F(TextureCache, TheDestroyLineComesWhenTheLastReferenceGoes) {
    Ref<OrbTexture> held = textures.get("rgb.png");
    captureConsole();
    // The cache drops its reference, but the held one keeps the texture alive, so nothing is
    // printed yet.
    textures.clear();
    EXPECT_EQ(capturedConsole(), "");
    captureConsole();
    held.reset();
    EXPECT_EQ(capturedConsole(), "OrbTexture rgb.png destroyed.\n");

    // The returned reference is gone at the end of this statement. The cache then holds the only
    // one, and clearing destroys the texture at once.
    textures.get("rgba.png");
    captureConsole();
    textures.clear();
    EXPECT_EQ(capturedConsole(), "OrbTexture rgba.png destroyed.\n");
}

TEST_F(TextureCache, ASpriteKeepsItsTextureAliveThroughClear) {
    auto sprite = std::make_unique<Sprite>();
    sprite->setTexture(textures.get("rgb.png"));
    // A plain pointer, because another reference would keep the texture alive and hide the destroy
    // line expected at the end.
    OrbTexture* shown = sprite->texture().get();
    captureConsole();
    textures.clear();
    const Ref<OrbTexture> reloaded = textures.get("rgb.png");
    EXPECT_EQ(capturedConsole(), "");
    EXPECT_EQ(textures.loads, 2);
    // The addresses can be compared because the sprite still holds the old texture, so its memory
    // cannot have been reused for the new one.
    EXPECT_NE(reloaded.get(), shown) << "after clear the file is loaded anew";

    captureConsole();
    // Two textures named rgb.png exist by now. Only the sprite's loses its last reference, so the
    // line appears once.
    sprite.reset();
    EXPECT_EQ(capturedConsole(), "OrbTexture rgb.png destroyed.\n");
}

TEST_F(TextureCache, ArchiveNamesDifferingInCaseAreSeparateEntries) {
    makeZip(dir, "data.zip", "deflated", {{"rgb.png", dir / "rgb.png"}});
    FileSystem archive;
    ASSERT_EQ(archive.mount(dir / "data.zip"), 0);
    // Replaces the folder set in SetUp. Nothing has been loaded yet, so no cached texture can
    // answer in the archive's place.
    textures.setFileSystem(&archive);
    const Ref<OrbTexture> lower = textures.get("rgb.png");
    const Ref<OrbTexture> upper = textures.get("RGB.PNG");
    ASSERT_TRUE(lower && upper);
    // The archive finds the entry under either spelling, but the cache compares names exactly. The
    // same file is therefore loaded twice, as two textures.
    EXPECT_NE(lower, upper);
    EXPECT_EQ(textures.loads, 2);
}

TEST_F(TextureCache, AnArchiveEntryThatFailsItsChecksumGivesNothing) {
    makeZip(dir, "damaged.zip", "stored", {{"rgb.png", dir / "rgb.png"}}, "flip:rgb.png");
    FileSystem archive;
    ASSERT_EQ(archive.mount(dir / "damaged.zip"), 0);
    textures.setFileSystem(&archive);
    captureConsole();
    EXPECT_FALSE(textures.get("rgb.png"));
    // The archive reports the bad checksum first. The cache then says "Cannot read" and not
    // "Cannot find", because the entry exists and only its content could not be delivered.
    EXPECT_EQ(capturedConsole(),
              "Error closing file.\nCannot read texture: rgb.png\n");
}

} // namespace
