#pragma once
// The one window of the process: an SDL 1.2 video mode with an OpenGL context.
//
// What callers may rely on:
// - Construction opens the window described by WindowSettings or ends the
//   process: "Unable to initialize SDL: <reason>" and exit code 1 when the
//   video system cannot start, "Unable to create OpenGL screen: <reason>" and
//   exit code 2 when the mode cannot be set.
// - A width or height of 0 or less asks for a default size: the desktop's
//   mode in full screen, 800 x 600 in a window; width() and height() tell
//   the size the window got.
// - Key events carry Unicode characters; every attached joystick is open and
//   sends events, and joysticks() finds pads plugged in later (its watch).
// - pollEvent hands out pending events as RawEvent, oldest first.
// - Destruction closes the joysticks and the video system.
// - A display that goes away while the window is open ends the process as
//   DisplayLoss says, never through this destructor.

#include "kit/Joysticks.h"
#include "kit/RawEvent.h"

#include <string>

struct WindowSettings {
    int width = 800;
    int height = 600;
    int rgbBits = 8; // per colour channel
    int alphaBits = 0;
    int depthBits = 0;
    int stencilBits = 8;
    int samples = 0; // multisampling is requested only when > 1
    bool fullscreen = false;
    bool vsync = true;
    bool stereo = false;
    int refreshRate = 60; // full screen only
    bool resizable = false;
    bool framed = true;
    bool centred = true;
    bool doubleBuffered = true;
};

class Window {
public:
    explicit Window(const WindowSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Sets the video mode again with new settings (size, full screen, vsync,
    // samples) on the same video system, failing as construction does. The
    // OpenGL context may or may not survive it: sdl12-compat keeps it where
    // it can, so callers check their textures (Texture::alive).
    void reopen(const WindowSettings& settings);

    int width() const { return width_; }
    int height() const { return height_; }
    const WindowSettings& settings() const { return settings_; }

    void setCaption(const std::string& caption);
    std::string caption() const;
    void setInputGrab(bool grab);
    bool inputGrabbed() const;
    void setCursorVisible(bool visible);
    bool cursorVisible() const;

    bool pollEvent(RawEvent& event);
    Joysticks& joysticks() { return joysticks_; }
    void swapBuffers();

private:
    void openVideoMode();

    WindowSettings settings_;
    Joysticks joysticks_;
    int width_ = 0;
    int height_ = 0;
};
