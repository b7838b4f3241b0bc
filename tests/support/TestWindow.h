#pragma once
// The game's one window, opened through the window manager on first use
// (under Xvfb in the test runs) and closed at exit. 800 x 600 without vsync,
// so that the overlay's 800 x 600 box maps one unit to one pixel.

#include "WindowManager.h"
#include "display/Display.h"
#include "kit/Image.h"
#include "kit/RenderDevice.h"
#include "kit/Window.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// Mesa's software renderer starts worker threads on the first drawing and
// keeps their thread-local blocks past exit, which LeakSanitizer would blame
// on every windowed test. One quad drawn at start-up, with leak tracking
// off, lets the threads start outside the tests.
inline void startRendererThreads(RenderDevice& device) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler notOurs;
#endif
    device.beginFrame();
    device.clear();
    device.beginQuads();
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 10.0f}, {0.0f, 10.0f}}) {
        device.vertex(x, y, 0.0f);
    }
    device.endQuads();
    device.endFrame();
    device.readFrontBuffer();
}

inline RenderDevice& testDevice() {
    if (!windowManager.isInitialised()) {
        windowManager.create(800, 600, 0, 0, 0);
        startRendererThreads(*RenderDevice::current());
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
