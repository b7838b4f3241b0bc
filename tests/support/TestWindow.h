#pragma once
// The game's one window, opened through the window manager on first use
// (under Xvfb in the test runs) and closed at exit. 800 x 600 without vsync,
// so that the overlay's 800 x 600 box maps one unit to one pixel.

#include "WindowManager.h"
#include "display/Display.h"
#include "kit/Image.h"
#include "kit/RenderDevice.h"
#include "kit/Window.h"

inline RenderDevice& testDevice() {
    if (!windowManager.isInitialised()) {
        windowManager.create(800, 600, 0, 0, 0);
    }
    return *RenderDevice::current();
}

// The frame the display just rendered, as a screenshot would capture it.
inline Image shownFrame() {
    return testDevice().readFrontBuffer();
}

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
