// Screenshots: the file name, and a PNG that holds exactly what the window shows.

#include "display/Display.h"
#include "display/Sprite.h"
#include "kit/ImageCodec.h"
#include "resources/Screenshot.h"
#include "support/ConsoleCapture.h"
#include "support/TempDir.h"
#include "support/TestWindow.h"

#include <algorithm>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone) {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        old_ = old ? old : "";
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneGuard() {
        if (had_) {
            setenv("TZ", old_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool had_;
    std::string old_;
};

TEST(ScreenshotName, LocalDateAndSecondsSince1970) {
    struct Case {
        const char* zone;
        std::time_t seconds;
        const char* name;
    };
    // 09:05 UTC on 7 March 2006; and 00:25 UTC that day, still the 6th in New York.
    for (const Case& c : {Case{"UTC0", 1141722300, "vantore-2006-03-07-1141722300.png"},
                          Case{"EST5", 1141691100, "vantore-2006-03-06-1141691100.png"},
                          Case{"UTC0", 1136073600, "vantore-2006-01-01-1136073600.png"}}) {
        ZoneGuard zone(c.zone);
        EXPECT_EQ(screenshotFileName(c.seconds), c.name);
    }
}

std::uint32_t bigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 |
           bytes[at + 3];
}

// A scene drawn, written as a screenshot, presented; then the PNG (decoded
// by ImageMagick) is compared with the window's pixels as the X server holds
// them (read by ImageMagick's import). Windows of tests running beside this
// one open at the same place and may cover it, so the window is raised
// before each attempt, and a covered attempt is repeated.
TEST(Screenshot, ThePngHoldsExactlyThePixelsTheWindowShows) {
    RenderDevice& device = testDevice();
    const std::string caption = "screenshot-probe-" + std::to_string(::getpid());
    device.window().setCaption(caption);
    device.setClearColour(0.1f, 0.2f, 0.3f, 1.0f);
    display.setWorldViewport({});
    display.setOverlayViewport({});
    Ref<Camera2D> camera(new Camera2D);
    camera->set(0, 8, 0, 6, -1, 1);
    display.worldList().setCamera(camera);
    Sprite red;
    red.setSize(2, 1);
    red.centreOrigin();
    red.setPose(3, 2, 0.4f);
    red.setColour(1, 0, 0, 1);
    red.setShadow(true);
    Sprite glass;
    glass.setSize(3, 3);
    glass.setOrigin(0, 0);
    glass.setPose(4, 2, 0);
    glass.setColour(0, 1, 0, 0.5f);
    glass.setShadow(false);

    TempDir dir;
    const std::string file = dir / "shots/deep/shot.png";
    // xdotool's search reads every window's name, and fails when a window of
    // a test beside this one closes while it reads: it is tried again, and
    // the window found is used from then on.
    const std::string found = dir / "window-id";
    run("for try in $(seq 50); do xdotool search --name " + caption + " >" + found +
        " 2>/dev/null && [ -s " + found + " ] && exit 0; sleep 0.1; done; exit 1");
    const std::vector<std::uint8_t> idText = readFile(found);
    const std::string window(idText.begin(),
                             std::find(idText.begin(), idText.end(), std::uint8_t('\n')));
    ASSERT_FALSE(window.empty());
    std::vector<std::uint8_t> saved;
    std::vector<std::uint8_t> shown;
    for (int attempt = 0; attempt < 5 && (saved.empty() || saved != shown); ++attempt) {
        run("xdotool windowraise " + window);
        display.beginFrame();
        red.addTo(display.worldList());
        glass.addTo(display.worldList());
        display.render();
        windowManager.screenshot(file);
        device.beginFrame(); // presents the frame
        RawEvent event;
        while (device.window().pollEvent(event)) {
            // Pumping the window's events also flushes its drawing to the X server.
        }
        run("convert " + file + " -depth 8 rgb:" + dir / "png.rgb");
        run("import -window " + window + " -depth 8 rgb:" + dir / "window.rgb");
        saved = readFile(dir / "png.rgb");
        shown = readFile(dir / "window.rgb");
    }
    ASSERT_EQ(saved.size(), 800u * 600u * 3u);
    EXPECT_TRUE(saved == shown) << "the PNG differs from the window";
    // And the scene is there: the glass over the background.
    const std::size_t glassPixel = (static_cast<std::size_t>(300) * 800 + 600) * 3;
    EXPECT_NEAR(saved[glassPixel + 1], 0.5 * 255 + 0.5 * 0.2 * 255, 3);

    const std::vector<std::uint8_t> png = readFile(file);
    ASSERT_GT(png.size(), 26u) << "parent folders are made";
    EXPECT_EQ(bigEndian32(png, 16), 800u);
    EXPECT_EQ(bigEndian32(png, 20), 600u);
    EXPECT_EQ(png[24], 8) << "bits per sample";
    EXPECT_EQ(png[25], 2) << "colour type RGB";
}

TEST(Screenshot, AFileThatCannotBeWrittenIsSkippedSilently) {
    testDevice();
    TempDir dir;
    writeFile(dir / "plain", std::string("a file, not a folder"));
    captureConsole();
    windowManager.screenshot(dir / "plain/shot.png");
    EXPECT_EQ(capturedConsole(), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "plain/shot.png"));

    Image image;
    image.width = image.height = 1;
    image.channels = 3;
    image.pixels = {1, 2, 3};
    EXPECT_FALSE(writePng(image, dir / "plain/shot.png"));
}

TEST(Screenshot, SaveScreenshotWritesTodaysFileInTheWorkingDirectory) {
    testDevice();
    display.beginFrame();
    display.render();
    TempDir dir;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const std::time_t before = std::time(nullptr);
    saveScreenshot();
    const std::time_t after = std::time(nullptr);
    std::filesystem::current_path(previous);

    bool found = false;
    for (std::time_t t = before; t <= after; ++t) {
        found = found || std::filesystem::exists(dir / screenshotFileName(t));
    }
    EXPECT_TRUE(found);
}

} // namespace
