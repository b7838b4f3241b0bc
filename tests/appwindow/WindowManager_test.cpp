/*
 * Tests WindowManager's guarded calls before a window exists and its life from create to shutDown
 * with a real SDL window. A guarded call made too early goes through the assertion hook, where a
 * handler chooses to continue or stop and may silence that one site. Some tests install
 * recordingHandler and read the global reports; others use the default hook and capture the
 * console. RenderDevice::current() shows from outside whether a window is open.
 */
#include "WindowManager.h"
#include "kit/AssertHook.h"
#include "kit/RenderDevice.h"
#include "kit/Window.h"
#include "support/ConsoleCapture.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Holds its own copies of the texts, so a report can be checked after the handler has returned.
struct Report {
    std::string condition, message, source;
    int line;
};
std::vector<Report> reports;
bool silenceAfterReport = false;

// silenceSite is an output: setting it keeps the calling site from reporting again. Continue lets
// the guarded call return, so a test can go on to the next one.
AssertAnswer recordingHandler(const AssertFailure& failure, bool& silenceSite) {
    reports.push_back({failure.condition, failure.message, failure.source, failure.line});
    silenceSite = silenceAfterReport;
    return AssertAnswer::Continue;
}

class WindowManagerTest : public testing::Test {
protected:
    void SetUp() override {
        reports.clear();
        silenceAfterReport = false;
    }
    // The handler is global to the process, and the console test below installs none, so one left
    // behind would swallow the lines it expects.
    void TearDown() override { setAssertHandler(nullptr); }
};

// The order of the three calls is the order of the line numbers the tests expect: 67, 77, 82.
void callGuardedOperations(WindowManager& manager) {
    manager.setCaption("never shown");
    manager.releaseInput();
    manager.showCursor();
}

} // namespace

TEST_F(WindowManagerTest, GuardedOperationsBeforeCreateReportTheirSites) {
    setAssertHandler(recordingHandler);
    WindowManager manager;
    callGuardedOperations(manager);
    callGuardedOperations(manager); // a handler that does not silence hears every call
    ASSERT_EQ(reports.size(), 6u);
    // Two rounds of three calls repeat the same sites: report 4 is releaseInput in the second
    // round, and 4 % 3 = 1 picks 77.
    const int lines[] = {67, 77, 82};
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].condition, "initalized");
        EXPECT_EQ(reports[i].message, "Attempted to use uninitalized window manager.");
        EXPECT_EQ(reports[i].source, ".\\src\\WindowManager");
        EXPECT_EQ(reports[i].line, lines[i % 3]);
    }
    EXPECT_FALSE(manager.isInitialised());
    EXPECT_EQ(RenderDevice::current(), nullptr);
}

TEST_F(WindowManagerTest, EachSiteHasItsOwnSilenceSwitch) {
    setAssertHandler(recordingHandler);
    silenceAfterReport = true;
    WindowManager manager;
    manager.setCaption("a");
    manager.setCaption("b"); // silenced
    manager.showCursor();    // another site still reports
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].line, 67);
    EXPECT_EQ(reports[1].line, 82);
}

// The second round prints nothing, so the default hook silences a site after its first line. The
// previous test silenced two of these sites on another manager; when both run in one process, that
// must not carry over to this one.
TEST_F(WindowManagerTest, ConsoleHookPrintsOneLinePerSiteAndGoesOn) {
    WindowManager manager;
    captureConsole();
    callGuardedOperations(manager);
    callGuardedOperations(manager);
    EXPECT_EQ(capturedConsole(),
              "Assertion failed: initalized (.\\src\\WindowManager, line 67): Attempted to use "
              "uninitalized window manager.\n"
              "Assertion failed: initalized (.\\src\\WindowManager, line 77): Attempted to use "
              "uninitalized window manager.\n"
              "Assertion failed: initalized (.\\src\\WindowManager, line 82): Attempted to use "
              "uninitalized window manager.\n");
}

TEST_F(WindowManagerTest, AHookThatAnswersStopEndsTheProcessWithMinusOne) {
    // The threadsafe style runs the test program anew for the statement below, which avoids
    // forking a process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An exit status keeps only the low eight bits on POSIX systems, so -1 arrives as 255.
    EXPECT_EXIT(
        {
            setAssertHandler([](const AssertFailure&, bool&) { return AssertAnswer::Stop; });
            WindowManager manager;
            manager.releaseInput();
        },
        testing::ExitedWithCode(255), "");
}

TEST_F(WindowManagerTest, CreateOpensTheWindowOnceAndShutDownClosesIt) {
    WindowManager manager;
    manager.shutDown(); // before create: nothing to do
    manager.create(320, 240, 1, 0, 0);
    ASSERT_TRUE(manager.isInitialised());
    RenderDevice* device = RenderDevice::current();
    ASSERT_NE(device, nullptr);
    Window& window = device->window();
    EXPECT_EQ(window.width(), 320);
    EXPECT_EQ(window.height(), 240);
    EXPECT_EQ(window.caption(), "QEVO");
    EXPECT_FALSE(window.inputGrabbed());
    EXPECT_TRUE(window.cursorVisible());
    EXPECT_EQ(window.settings().samples, 1);
    EXPECT_EQ(window.settings().depthBits, 0);
    EXPECT_EQ(window.settings().stencilBits, 8);
    EXPECT_EQ(window.settings().refreshRate, 60);
    EXPECT_FALSE(window.settings().vsync);

    manager.setCaption("Corvantis test");
    // Asks for another size and sample count, so a window opened anew would show in the checks
    // below. The caption set just before has to survive as well.
    manager.create(640, 480, 4, 0, 1); // changes nothing
    EXPECT_EQ(RenderDevice::current(), device);
    EXPECT_EQ(&device->window(), &window);
    EXPECT_EQ(window.width(), 320);
    EXPECT_EQ(window.caption(), "Corvantis test");
    // Asks SDL itself for the screen, so the size is not only the one Window remembers.
    const SDL_Surface* screen = SDL_GetVideoSurface();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->w, 320);
    EXPECT_EQ(screen->h, 240);

    // current() is null from here on, so checks on the window have to stand above this line.
    manager.shutDown();
    EXPECT_FALSE(manager.isInitialised());
    EXPECT_EQ(RenderDevice::current(), nullptr);
    // Closing the window is not enough: SDL's video subsystem has to be shut down too.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    manager.shutDown(); // twice: nothing to do
}

// No visual of the software renderer holds 64 samples: the window opens
// without multisampling and says so once.
TEST_F(WindowManagerTest, SamplesTheDisplayCannotGiveOpenAPlainWindowWithOneLine) {
    WindowManager manager;
    captureConsole();
    manager.create(320, 240, 64, 0, 0);
    const std::string output = capturedConsole();
    ASSERT_TRUE(manager.isInitialised());
    EXPECT_EQ(output,
              "No OpenGL screen with 64 samples: the window opened without antialiasing.\n");
    // Starts at -1 so that a query that writes nothing cannot pass for 0 buffers.
    int buffers = -1;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
    EXPECT_EQ(buffers, 0);
    EXPECT_EQ(SDL_GetVideoSurface()->w, 320);
    manager.shutDown();
}

TEST_F(WindowManagerTest, TheHookFreesTheMouseWhileItReports) {
    WindowManager manager;
    manager.create(320, 240, 0, 0, 0);
    Window& window = RenderDevice::current()->window();
    window.setInputGrab(true);
    window.setCursorVisible(false);
    ASSERT_TRUE(window.inputGrabbed());

    // Static so that the lambda can write them without a capture. Both start with the value that
    // fails the test, so a handler that is never called is noticed.
    static bool grabbedInside = true;
    static bool cursorInside = false;
    setAssertHandler([](const AssertFailure&, bool&) {
        grabbedInside = RenderDevice::current()->window().inputGrabbed();
        cursorInside = RenderDevice::current()->window().cursorVisible();
        return AssertAnswer::Continue;
    });
    bool silenced = false;
    // Calls the hook directly, with no guarded operation involved. The mouse is free and visible
    // only while the handler runs; afterwards the grab and the hidden cursor have to be back as
    // they were set above.
    reportAssertion({"condition", "message", "source", 1}, silenced);
    EXPECT_FALSE(grabbedInside);
    EXPECT_TRUE(cursorInside);
    EXPECT_TRUE(window.inputGrabbed());
    EXPECT_FALSE(window.cursorVisible());
}
