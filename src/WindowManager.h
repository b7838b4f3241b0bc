#pragma once
// Owns the one window of the process and the render device drawing into it.
//
// Built uninitialised before main; `create` opens both once (a second call
// changes nothing); destruction shuts them down. Other code reaches the
// device through RenderDevice::current() and the window through the device.
// setCaption, releaseInput and showCursor are guarded: called before `create`
// they report through the assertion hook and, unless it answers "stop"
// (which ends the process with exit code -1), go on doing nothing.
// `screenshot` writes the shown frame as a PNG file; it reports nothing,
// whatever happens, and does nothing before `create`.

#include <memory>
#include <string>

class RenderDevice;
class Window;

class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // A width and height of 0 let the window system choose the size.
    void create(int width, int height, int samples, int fullscreen, int vsync);
    // New video settings for the open window (a first `create` when there is
    // none): the window keeps its caption, the render device is made anew.
    void reopen(int width, int height, int samples, int fullscreen, int vsync);
    void setCaption(const std::string& caption);
    void releaseInput();
    void showCursor();
    void screenshot(const std::string& fileName);
    void shutDown();

    bool isInitialised() const { return initialised_; }

private:
    enum GuardedSite { kSetCaption, kReleaseInput, kShowCursor, kGuardedSites };
    bool checkInitialised(GuardedSite site);

    std::unique_ptr<Window> window_;
    bool initialised_ = false;
    std::unique_ptr<RenderDevice> renderDevice_;
    bool siteSilenced_[kGuardedSites] = {};
};

extern WindowManager windowManager;
