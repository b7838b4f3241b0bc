#include "kit/Window.h"

#include "kit/DisplayLoss.h"

#include <SDL/SDL.h>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kFallbackWidth = 800;
constexpr int kFallbackHeight = 600;

void copyEvent(const SDL_Event& in, RawEvent& out) {
    out = RawEvent{};
    out.type = in.type;
    switch (in.type) {
    case SDL_ACTIVEEVENT:
        out.gain = in.active.gain;
        out.state = in.active.state;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.state = in.key.state;
        out.sym = static_cast<std::uint16_t>(in.key.keysym.sym);
        out.mod = static_cast<std::uint16_t>(in.key.keysym.mod);
        out.unicode = in.key.keysym.unicode;
        break;
    case SDL_MOUSEMOTION:
        out.state = in.motion.state;
        out.x = in.motion.x;
        out.y = in.motion.y;
        out.xrel = in.motion.xrel;
        out.yrel = in.motion.yrel;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out.state = in.button.state;
        out.button = in.button.button;
        out.x = in.button.x;
        out.y = in.button.y;
        break;
    case SDL_JOYAXISMOTION:
        out.which = in.jaxis.which;
        out.axis = in.jaxis.axis;
        out.value = in.jaxis.value;
        break;
    case SDL_JOYBALLMOTION:
        out.which = in.jball.which;
        out.ball = in.jball.ball;
        out.xrel = in.jball.xrel;
        out.yrel = in.jball.yrel;
        break;
    case SDL_JOYHATMOTION:
        out.which = in.jhat.which;
        out.hat = in.jhat.hat;
        out.value = in.jhat.value;
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        out.which = in.jbutton.which;
        out.button = in.jbutton.button;
        out.state = in.jbutton.state;
        break;
    default:
        break;
    }
}

// The OpenGL attributes of the window asked for, with this many samples.
void setGlAttributes(const WindowSettings& settings, int samples) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, settings.rgbBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, settings.rgbBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, settings.rgbBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, settings.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, settings.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, settings.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, settings.doubleBuffered ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_STEREO, settings.stereo ? 1 : 0);
    if (samples > 1) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    } else {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    }
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, settings.vsync ? 1 : 0);
}

} // namespace

Window::Window(const WindowSettings& settings) : settings_(settings) {
    // sdl12-compat otherwise renders OpenGL into an offscreen buffer and blits
    // it to the window at every swap: four times slower, and the front buffer
    // that screenshots read is not the shown frame. A player can still opt in.
    setenv("SDL12COMPAT_OPENGL_SCALING", "0", 0);

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_NOPARACHUTE) < 0) {
        std::printf("Unable to initialize SDL: %s\n", SDL_GetError());
        std::fflush(stdout);
        std::exit(1);
    }
    openVideoMode();

    joysticks_.openAll();
}

void Window::reopen(const WindowSettings& settings) {
    settings_ = settings;
    // Setting an OpenGL mode over an OpenGL mode, sdl12-compat keeps the
    // window and its context, and with them the old samples and swap
    // interval. Passing through a mode without OpenGL makes it build both
    // anew, with the new attributes; the video system itself stays up
    // (started again, SDL may not find the X server a second time).
    SDL_SetVideoMode(width_, height_, 0, SDL_SWSURFACE);
    openVideoMode();
}

void Window::openVideoMode() {
    const WindowSettings& settings = settings_;
    if (settings.centred) {
        setenv("SDL_VIDEO_CENTERED", "1", 1);
    }
    setGlAttributes(settings, settings.samples);

    Uint32 flags = SDL_OPENGL;
    if (settings.fullscreen) {
        flags |= SDL_FULLSCREEN;
    }
    if (settings.resizable) {
        flags |= SDL_RESIZABLE;
    }
    if (!settings.framed) {
        flags |= SDL_NOFRAME;
    }

    // No size (a missing sysconfig.ini): full screen takes the desktop's mode,
    // which is what SDL makes of 0 x 0; a window would come out 1 x 1, so it
    // gets the size the game's screens are drawn for.
    int width = settings.width;
    int height = settings.height;
    if (width <= 0 || height <= 0) {
        width = settings.fullscreen ? 0 : kFallbackWidth;
        height = settings.fullscreen ? 0 : kFallbackHeight;
    }

    SDL_Surface* screen = SDL_SetVideoMode(width, height, 0, flags);
    if (!screen && settings.samples > 1) {
        // A display without visuals of that many samples still gets a
        // window, a plain one; the player is told why its edges are rough.
        // The video system is started afresh first: after a failed OpenGL
        // mode it refuses every later one.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            setGlAttributes(settings, 0);
            screen = SDL_SetVideoMode(width, height, 0, flags);
        }
        if (screen) {
            std::printf("No OpenGL screen with %d samples: the window opened without "
                        "antialiasing.\n",
                        settings.samples);
            std::fflush(stdout);
        }
    }
    if (!screen) {
        std::printf("Unable to create OpenGL screen: %s\n", SDL_GetError());
        std::fflush(stdout);
        SDL_Quit();
        std::exit(2);
    }
    width_ = screen->w;
    height_ = screen->h;
    SDL_EnableUNICODE(1);
    // The connection is open now: its loss ends the game instead of hanging it.
    DisplayLoss::watch();
}

Window::~Window() {
    joysticks_.closeAll();
    SDL_Quit();
}

void Window::setCaption(const std::string& caption) {
    SDL_WM_SetCaption(caption.c_str(), caption.c_str());
}

std::string Window::caption() const {
    char* title = nullptr;
    char* icon = nullptr;
    SDL_WM_GetCaption(&title, &icon);
    return title ? std::string(title) : std::string();
}

void Window::setInputGrab(bool grab) {
    SDL_WM_GrabInput(grab ? SDL_GRAB_ON : SDL_GRAB_OFF);
}

bool Window::inputGrabbed() const {
    return SDL_WM_GrabInput(SDL_GRAB_QUERY) == SDL_GRAB_ON;
}

void Window::setCursorVisible(bool visible) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool Window::cursorVisible() const {
    return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

bool Window::pollEvent(RawEvent& event) {
    SDL_Event sdlEvent;
    if (!SDL_PollEvent(&sdlEvent)) {
        return false;
    }
    copyEvent(sdlEvent, event);
    return true;
}

void Window::swapBuffers() {
    SDL_GL_SwapBuffers();
}
