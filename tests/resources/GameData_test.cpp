// The game's own baked data, as staged in the run directory: every texture
// and the font load from the archive and from the loose directory alike.

#include "display/Display.h"
#include "display/TextLabel.h"
#include "resources/FileSystem.h"
#include "resources/FontManager.h"
#include "resources/TextureManager.h"
#include "support/ConsoleCapture.h"
#include "support/TestWindow.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The path is fixed when the tests are built, so they find the run directory from any working
// directory.
const std::string kRunDir = CORVANTIS_RUN_DIR;

TEST(GameData, EveryTextureLoadsFromTheArchiveAndTheDirectory) {
    // Without staged content there is nothing to check, so the test is skipped instead of failing.
    if (!std::filesystem::exists(kRunDir + "/data.zip")) {
        GTEST_SKIP() << "the run directory is not staged; build the content first";
    }
    testDevice();
    // Two file systems are needed: in a shared one the first mounted source would answer for both.
    FileSystem archive;
    FileSystem loose;
    ASSERT_EQ(archive.mount(kRunDir + "/data.zip"), 0);
    ASSERT_EQ(loose.mount(kRunDir + "/data"), 0);
    TextureManager fromArchive;
    TextureManager fromDirectory;
    fromArchive.setFileSystem(&archive);
    fromDirectory.setFileSystem(&loose);

    int count = 0;
    // The loose folder supplies the names, so a texture present only in the archive is not noticed
    // here.
    for (const auto& entry : std::filesystem::directory_iterator(kRunDir + "/data/textures")) {
        const std::string name = "textures/" + entry.path().filename().string();
        const Ref<OrbTexture> a = fromArchive.get(name);
        const Ref<OrbTexture> b = fromDirectory.get(name);
        ASSERT_TRUE(a && b) << name;
        EXPECT_EQ(a->texture()->width(), b->texture()->width()) << name;
        EXPECT_EQ(a->texture()->format(), b->texture()->format()) << name;
        ++count;
    }
    // An empty folder would pass the loop without a single check.
    EXPECT_GT(count, 0);
    // Each texture prints a line when it is destroyed, and the caches now hold the last
    // references. The lines are captured and dropped to keep them out of the test's output.
    captureConsole();
    fromArchive.clear();
    fromDirectory.clear();
    capturedConsole();
}

TEST(GameData, TheBakedFontDrawsText) {
    if (!std::filesystem::exists(kRunDir + "/data.zip")) {
        GTEST_SKIP() << "the run directory is not staged; build the content first";
    }
    RenderDevice& device = testDevice();
    FileSystem archive;
    ASSERT_EQ(archive.mount(kRunDir + "/data.zip"), 0);
    FontManager fonts;
    fonts.setFileSystem(&archive);
    const Ref<FontResource> font = fonts.get("eurostyle.fnt");
    ASSERT_TRUE(font && font->font() && font->font()->texture());

    TextLabel label;
    label.setFont(font, 18);
    label.setText("Corvantis 60");
    // The middle of the 800 by 600 window. The scan below relies on the label being centred on
    // this point.
    label.setPose(400, 300, 0);
    label.centreOrigin();
    device.setClearColour(0.5f, 0.5f, 0.5f, 1.0f);
    display.setWorldViewport({});
    display.setOverlayViewport({});
    display.beginFrame();
    // The label has to join the list after the frame begins and before it is rendered.
    label.addTo(display.overlayList());
    display.render();
    const Image shown = device.readFrontBuffer();

    // White text and its dark outline both show inside the label's box (the
    // one-pixel outline is filtered, so it is dark grey rather than black).
    const Vector2 bounds = font->font()->stringBounds("Corvantis 60", 18);
    int white = 0;
    int dark = 0;
    // The scan covers half the text's measured size on each side of the centre.
    for (int y = 300 - static_cast<int>(bounds.y / 2); y < 300 + bounds.y / 2; ++y) {
        for (int x = 400 - static_cast<int>(bounds.x / 2); x < 400 + bounds.x / 2; ++x) {
            const Rgb c = rgbAt(shown, x, y);
            // Each comparison adds 0 or 1, and a pixel counts only if all three channels pass. The
            // grey background, about 128, lies between the limits of 80 and 240 and so counts as
            // neither.
            white += c.r > 240 && c.g > 240 && c.b > 240;
            dark += c.r < 80 && c.g < 80 && c.b < 80;
        }
    }
    EXPECT_GT(white, 50);
    EXPECT_GT(dark, 50);
    // A clear colour of 0.5 is 127.5 out of 255, hence 128.
    EXPECT_TRUE(near(rgbAt(shown, 10, 10), Rgb{128, 128, 128})) << "nothing outside";
}

} // namespace
