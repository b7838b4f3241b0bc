/*
 * Opens, reopens and closes the window and the render device built on it, with initialised_ as the
 * one flag that says both exist. create makes the window first and the device second, reopen
 * replaces the device around a window that stays, and shutDown takes them down in reverse and
 * clears the flag, so a later create starts afresh.
 */
#include "WindowManager.h"

#include "kit/AssertHook.h"
#include "kit/ImageCodec.h"
#include "kit/RenderDevice.h"
#include "kit/Window.h"

#include <cstdlib>

#include <cstdlib>

namespace {

// Reports name the guarded operations by source and line, as the game has
// always reported them, so that a report can be matched to its call site.
constexpr const char* kSource = ".\\src\\WindowManager";
// Indexed by GuardedSite, so the order must follow that enum: kSetCaption gives 67, kReleaseInput
// 77, kShowCursor 82.
constexpr int kSiteLines[] = {67, 77, 82};
constexpr int kAssertionExitCode = -1;

} // namespace

WindowManager::WindowManager() = default;

WindowManager::~WindowManager() {
    shutDown();
}

namespace {

// Shared by create and reopen, so a reopened window can differ from the first only in these five
// arguments. Any nonzero fullscreen or vsync counts as on.
WindowSettings settingsFor(int width, int height, int samples, int fullscreen, int vsync) {
    WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.rgbBits = 8;
    settings.alphaBits = 0;
    settings.depthBits = 0;
    settings.stencilBits = 8;
    settings.samples = samples;
    settings.fullscreen = fullscreen != 0;
    settings.vsync = vsync != 0;
    settings.stereo = false;
    settings.refreshRate = 60;
    settings.resizable = false;
    settings.framed = true;
    settings.centred = true;
    settings.doubleBuffered = true;
    return settings;
}

} // namespace

void WindowManager::create(int width, int height, int samples, int fullscreen, int vsync) {
    if (initialised_) {
        return;
    }
    window_ = std::make_unique<Window>(settingsFor(width, height, samples, fullscreen, vsync));
    renderDevice_ = std::make_unique<RenderDevice>(*window_);
    // Must come before the three calls below: each goes through checkInitialised, which would
    // report and refuse while the flag is false.
    initialised_ = true;
    setCaption("QEVO");
    releaseInput();
    showCursor();
}

void WindowManager::reopen(int width, int height, int samples, int fullscreen, int vsync) {
    if (!initialised_) {
        create(width, height, samples, fullscreen, vsync);
        return;
    }
    // The device was built on the window as it stood, so it goes before the window changes and a
    // new one is made afterwards.
    renderDevice_->cleanup();
    renderDevice_.reset();
    window_->reopen(settingsFor(width, height, samples, fullscreen, vsync));
    renderDevice_ = std::make_unique<RenderDevice>(*window_);
    releaseInput();
    showCursor();
}

bool WindowManager::checkInitialised(GuardedSite site) {
    if (initialised_) {
        return true;
    }
    const AssertFailure failure{"initalized", "Attempted to use uninitalized window manager.",
                                kSource, kSiteLines[site]};
    // Each site passes its own flag, so silencing is kept per site.
    if (reportAssertion(failure, siteSilenced_[site]) == AssertAnswer::Stop) {
        std::exit(kAssertionExitCode);
    }
    return false;
}

void WindowManager::setCaption(const std::string& caption) {
    if (checkInitialised(kSetCaption)) {
        window_->setCaption(caption);
    }
}

void WindowManager::releaseInput() {
    if (checkInitialised(kReleaseInput)) {
        window_->setInputGrab(false);
    }
}

void WindowManager::showCursor() {
    if (checkInitialised(kShowCursor)) {
        window_->setCursorVisible(true);
    }
}

void WindowManager::screenshot(const std::string& fileName) {
    if (initialised_) {
        writePng(renderDevice_->readFrontBuffer(), fileName);
    }
}

void WindowManager::shutDown() {
    // Makes a second call harmless, as when the destructor runs after an explicit shutDown.
    if (!initialised_) {
        return;
    }
    renderDevice_->cleanup();
    renderDevice_.reset();
    window_.reset(); // closes the video system
    initialised_ = false;
}
