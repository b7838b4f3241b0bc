#pragma once
// One real SDL window with its OpenGL render device per test process, opened
// on first use (under Xvfb in the test runs) and closed at exit. 800 x 600, so
// that the overlay's 800 x 600 box maps one unit to one pixel.

#include "display/Display.h"
#include "kit/Image.h"
#include "kit/RenderDevice.h"
#include "kit/Window.h"

struct TestWindow {
    TestWindow() : window(settings()), device(window) {}

    static WindowSettings settings() {
        WindowSettings s;
        s.width = 800;
        s.height = 600;
        s.vsync = false;
        return s;
    }

    Window window;
    RenderDevice device;
};

inline RenderDevice& testDevice() {
    static TestWindow testWindow;
    return testWindow.device;
}

// The frame the display just rendered, as a screenshot would capture it.
inline Image shownFrame() { return testDevice().readFrontBuffer(); }

struct Rgb {
    int r, g, b;
};

inline Rgb rgbAt(const Image& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2]};
}

inline bool near(const Rgb& a, const Rgb& b, int tolerance = 3) {
    auto close = [tolerance](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
