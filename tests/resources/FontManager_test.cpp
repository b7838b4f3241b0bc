// The font cache: one load per name, and the end of the program when the
// font is missing, unreadable or corrupt.

#include "resources/FileSystem.h"
#include "resources/FontManager.h"
#include "support/CountingLoads.h"
#include "support/FontBytes.h"
#include "support/TempDir.h"
#include "support/TestWindow.h"
#include "support/ZipMaker.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using CountingFontManager = CountingLoads<FontManager, FontResource>;

// A valid font with one known advance, so that a test can tell that the glyph data came through
// the load.
std::vector<std::uint8_t> goodFont() {
    FontSpec layout;
    layout.advance['A'] = 30;
    return fontFile(fontPayload(layout));
}

TEST(FontCache, EachFontIsLoadedOnceWithItsTexture) {
    // Called for its effect: the load below makes a texture, which needs the render device.
    testDevice();
    TempDir dir;
    writeFile(dir / "eurostyle.fnt", goodFont());
    FileSystem files;
    ASSERT_EQ(files.mount(dir.path()), 0);
    CountingFontManager fonts;
    fonts.setFileSystem(&files);

    const Ref<FontResource> first = fonts.get("eurostyle.fnt");
    const Ref<FontResource> second = fonts.get("eurostyle.fnt");
    EXPECT_EQ(fonts.loads, 1);
    ASSERT_TRUE(first && first->font());
    // The references are equal because the second request got the cached object, not an equal
    // copy.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->font()->advance('A'), 30);
    ASSERT_TRUE(first->font()->texture());
    EXPECT_EQ(first->font()->texture()->format(), Texture::Format::Alpha);
    EXPECT_EQ(first->font()->texture()->width(), 512);
}

// The program ends inside these loads; the death test's child sends its
// console lines to standard error, where the expectation can read them.
void loadFrom(const std::string& path, const std::string& name) {
    // Text still buffered must leave through the old descriptor. After dup2 it would land on
    // standard error and break the patterns anchored at the start.
    std::fflush(stdout);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    FileSystem files;
    // The result is ignored so that an empty path can be passed: that mount fails, and the font is
    // then looked up with no source at all.
    files.mount(path);
    FontManager fonts;
    fonts.setFileSystem(&files);
    // Should this return, the child would not exit with code 1 and the death test would fail.
    fonts.get(name);
}

class FontDeath : public testing::Test {
protected:
    // In this style the child is a fresh run of the test program instead of a bare fork, which
    // matters once other threads exist. It repeats the test from its start up to the death test,
    // so it writes its own files.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    TempDir dir;
};

TEST_F(FontDeath, AMissingFontEndsTheProgram) {
    EXPECT_EXIT(loadFrom(dir.path(), "eurostyle.fnt"), testing::ExitedWithCode(1),
                "^Cannot find font: eurostyle.fnt\nTried to load non-existant file.\n$");
    EXPECT_EXIT(loadFrom("", "eurostyle.fnt"), testing::ExitedWithCode(1),
                "Cannot find font: eurostyle.fnt\n");
}

TEST_F(FontDeath, AFontTheArchiveCannotDeliverEndsTheProgram) {
    writeFile(dir / "font.src", goodFont());
    // The flipped content fails its checksum, so the archive's own line comes first and the font
    // manager's two lines follow.
    makeZip(dir, "data.zip", "stored", {{"eurostyle.fnt", dir / "font.src"}}, "flip:eurostyle.fnt");
    EXPECT_EXIT(loadFrom(dir / "data.zip", "eurostyle.fnt"), testing::ExitedWithCode(1),
                "^Error closing file.\nCannot find font: eurostyle.fnt\n"
                "Tried to load non-existant file.\n$");
}

TEST_F(FontDeath, ACorruptFontEndsTheProgramSayingWhy) {
    FontSpec shortTexels;
    shortTexels.texelBytes = 1000;
    FontSpec narrow;
    narrow.widthField = 8;
    std::vector<std::uint8_t> damaged = goodFont();
    // One changed byte in the middle keeps the file's length, so the failure has to come from
    // unpacking and not from a short file.
    damaged[damaged.size() / 2] ^= 0x55;
    const std::pair<std::vector<std::uint8_t>, std::string> cases[] = {
        {fontFile(fontPayload(shortTexels)), "payload shorter than its texels"},
        {fontFile(fontPayload(narrow)), "texture width field below 16"},
        {damaged, "broken zlib stream"},
        {fontFile(fontPayload(FontSpec{}), 64), "payload shorter than its header"},
    };
    // The pattern is a regular expression, so the brackets around the reason are escaped.
    for (const auto& [bytes, reason] : cases) {
        writeFile(dir / "bad.fnt", bytes);
        EXPECT_EXIT(loadFrom(dir.path(), "bad.fnt"), testing::ExitedWithCode(1),
                    "^Cannot load font: bad.fnt \\(" + reason + "\\)\n$");
    }
}

} // namespace
