// Measures, in the window's own pixels, how many presented frames pass from
// an input to its ship's reaction: the fire button making a bolt appear beside
// the ship, by default.
//
// Every buffer swap of the game reaches its window as damage (XDamage), so a
// damage report is one presented frame. For each of N presses the probe finds
// the ship by its colour (bringing it back to the open middle of the field
// with W A S D when it has been pushed near a wall) and points the mouse the
// way in which the ring around the ship holds the fewest bright pixels (no
// wall, other ship or raider to hide or stop the shot), so that the ship's
// shot flies into that eighth of the ring. It lets the scene settle while it
// learns where bolt-coloured pixels show in the ring without a shot, then
// presses through XTest with the X server grabbed, so that no frame presented
// before the press is counted after it. After each frame it reads the window
// back (XGetImage) and stops counting at the first frame whose eighth holds
// bolt pixels where none showed before the press.
//
// Prints one line a script can parse:
//   reaction: frames 3 2 3 ...; median 3, most 3; ms median 28.1, most 40.5; fps 88.0
// Exits 1 with one line saying why when nothing reacts within the per-press
// limit, the whole run overruns its limit, or the window cannot be read; 2 on
// bad arguments.
//
// Usage: reaction_probe [--window ID] [--ship cyan|green] [--button N | --key KEYSYM]
//                       [--presses N] [--settle SECONDS] [--wait SECONDS] [--limit SECONDS]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Where the ship is looked for: inside the head-up frame, as fractions of the
// window (the frame's panels hold ship-coloured text).
constexpr double kFieldLeft = 0.05, kFieldTop = 0.15, kFieldRight = 0.95, kFieldBottom = 0.9;
// The arena's walls at the top and bottom, likewise.
constexpr double kWallTop = 0.05, kWallBottom = 0.95;
constexpr double kPi = 3.14159265358979323846;
// The ring watched around the ship, in window heights (the window shows 8
// world units of height whatever its size). A bolt is launched 0.62 units
// from the ship's centre and is 0.22 long, so in its first frame it spans
// 0.063 to 0.091 heights; the ship's own lines end near 0.07 heights, and
// the bolt flies 0.15 units a step: the ring from 0.07 to 0.2 holds most of
// the bolt in its first frame and all of it for its next few steps, and the
// ship's hull hardly at all (its shield does: the measured games show none).
constexpr double kRingInside = 0.07;
constexpr double kRingOutside = 0.2;
// Bolt pixels where none showed before the press: a bolt's first frame has
// several even in a 320 x 240 window.
constexpr int kMargin = 3;
// Seconds of frames read before each press to learn where bolt-coloured
// pixels show without a shot (the ship's lines as it turns, the other ship,
// the walls as the view shakes).
constexpr double kBaselineSeconds = 0.3;
// Brighter than this (the sum of the three channels), a pixel is something
// drawn over the dark field: a ship, a raider, a shot, a wall.
constexpr int kBusy = 300;
// Fewer ship pixels than this: the ship is not on screen.
constexpr int kLeastShipPixels = 15;
// The open middle of the field, where the ship is kept (fractions of the
// window), and how long a movement key is held to bring it back there.
constexpr double kOpenLeft = 0.25, kOpenRight = 0.75, kOpenTop = 0.3, kOpenBottom = 0.7;
constexpr double kSteerSeconds = 0.12;
// The pointer sits this far (window heights) from the ship's centre.
constexpr double kAimReach = 0.3;

struct Options {
    Window window = 0;
    std::string ship = "cyan";
    unsigned button = 1;
    KeySym key = NoSymbol;
    int presses = 9;
    double settle = 1.0; // seconds after a release before the next baseline
    double wait = 5.0;   // seconds a press may go without a reaction
    double limit = 120.0;
};

struct Rgb {
    int r, g, b;
};

// The colour classes of the default content's art (tests/e2e/picture.py has
// the same ones for screenshots).
bool isShip(const std::string& ship, Rgb c) {
    if (ship == "green") {
        return c.g > 190 && c.r < 170 && c.b < 170;
    }
    return c.r < 100 && c.g > 170 && c.b > 190; // the first ship's pure cyan lines
}
bool isBolt(Rgb c) {
    return c.g > 190 && c.b > 200 && c.b - c.r > 40;
}

[[noreturn]] void fail(const std::string& line) {
    std::printf("reaction: FAILED: %s\n", line.c_str());
    std::fflush(stdout);
    std::exit(1);
}

int onXError(Display* display, XErrorEvent* error) {
    char text[256];
    XGetErrorText(display, error->error_code, text, sizeof text);
    fail(std::string("X error reading the game's window (gone?): ") + text);
}

template <typename Duration> double seconds(Duration d) {
    return std::chrono::duration<double>(d).count();
}

double number(const char* text, const char* what) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(value > 0.0)) {
        std::fprintf(stderr, "reaction_probe: %s must be a positive number, not '%s'\n", what,
                     text);
        std::exit(2);
    }
    return value;
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "reaction_probe: %s wants a value\n", argv[i]);
            std::exit(2);
        }
        const char* value = argv[++i];
        if (arg == "--window") {
            o.window = static_cast<Window>(std::strtoul(value, nullptr, 0));
        } else if (arg == "--ship" &&
                   (std::string_view(value) == "cyan" || std::string_view(value) == "green")) {
            o.ship = value;
        } else if (arg == "--button") {
            o.button = static_cast<unsigned>(number(value, "--button"));
        } else if (arg == "--key") {
            o.key = XStringToKeysym(value);
            if (o.key == NoSymbol) {
                std::fprintf(stderr, "reaction_probe: no key named '%s'\n", value);
                std::exit(2);
            }
        } else if (arg == "--presses") {
            o.presses = static_cast<int>(number(value, "--presses"));
        } else if (arg == "--settle") {
            o.settle = number(value, "--settle");
        } else if (arg == "--wait") {
            o.wait = number(value, "--wait");
        } else if (arg == "--limit") {
            o.limit = number(value, "--limit");
        } else {
            std::fprintf(stderr, "reaction_probe: unknown argument %s %s\n", argv[i - 1], value);
            std::exit(2);
        }
    }
    return o;
}

// The top-level window named exactly `name`, depth first.
Window findByName(Display* display, Window under, const char* name) {
    char* title = nullptr;
    if (XFetchName(display, under, &title) && title) {
        const bool match = std::strcmp(title, name) == 0;
        XFree(title);
        if (match) {
            return under;
        }
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count)) {
        return 0;
    }
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        found = findByName(display, children[i], name);
    }
    if (children) {
        XFree(children);
    }
    return found;
}

class Probe {
public:
    Probe(Display* display, const Options& options) : d_(display), o_(options) {
        int errorBase = 0;
        if (!XDamageQueryExtension(d_, &damageBase_, &errorBase)) {
            fail("the X server has no DAMAGE extension");
        }
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(d_, &event, &error, &major, &minor)) {
            fail("the X server has no XTEST extension");
        }
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(d_, o_.window, &attributes)) {
            fail("cannot read the window's attributes");
        }
        width_ = attributes.width;
        height_ = attributes.height;
        damage_ = XDamageCreate(d_, o_.window, XDamageReportRawRectangles);
        started_ = Clock::now();
    }

    void run() {
        std::vector<int> frames;
        std::vector<double> ms;
        for (int press = 0; press < o_.presses; ++press) {
            const auto [count, took] = measureOne(press + 1);
            frames.push_back(count);
            ms.push_back(took);
        }
        report(frames, ms);
    }

private:
    struct Shot {
        int x = 0, y = 0, ship = 0;
        std::array<int, 8> ring{}; // bolt pixels in each eighth, east first, clockwise
        std::array<int, 8> busy{}; // bright pixels of any colour, likewise
    };

    // One presented frame has come since the last call (all pending damage
    // reports are taken, each swap counted once), or none within `within`.
    int nextFrames(double within) {
        int frames = 0;
        const auto until = Clock::now() + std::chrono::duration<double>(within);
        while (frames == 0) {
            frames += drain();
            if (frames > 0) {
                break;
            }
            checkLimit();
            const double left = seconds(until - Clock::now());
            if (left <= 0.0) {
                return 0;
            }
            pollfd fd{ConnectionNumber(d_), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(std::min(left, 0.05) * 1000.0) + 1);
        }
        return frames;
    }

    // The damage reports queued: one frame for each report that ends a batch
    // of rectangles (a swap may come as several).
    int drain() {
        int frames = 0;
        while (XPending(d_) > 0) {
            XEvent event;
            XNextEvent(d_, &event);
            if (event.type == damageBase_ + XDamageNotify) {
                const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
                if (!notify.more) {
                    ++frames;
                    framesSeen_ += 1;
                }
            }
        }
        return frames;
    }

    void checkLimit() {
        if (seconds(Clock::now() - started_) > o_.limit) {
            fail("the run took longer than its limit of " + std::to_string(o_.limit) + " s");
        }
    }

    // The window as shown now: the ship's centre (by `centre` if given) and
    // the bolt pixels in the ring around it. With `mask`, either every bolt
    // pixel of the ring and its neighbours is marked in it (`record`), or
    // those marked are not counted.
    Shot look(const Shot* centre, std::vector<std::uint8_t>* mask = nullptr, bool record = false) {
        XImage* image = XGetImage(d_, o_.window, 0, 0, static_cast<unsigned>(width_),
                                  static_cast<unsigned>(height_), AllPlanes, ZPixmap);
        if (!image) {
            fail("cannot read the window's pixels");
        }
        const auto shift = [](unsigned long mask) {
            int s = 0;
            while (mask && !(mask & 1)) {
                mask >>= 1;
                ++s;
            }
            return s;
        };
        const int rs = shift(image->red_mask), gs = shift(image->green_mask),
                  bs = shift(image->blue_mask);
        const auto at = [&](int x, int y) {
            const unsigned long p = XGetPixel(image, x, y);
            return Rgb{static_cast<int>((p >> rs) & 0xff), static_cast<int>((p >> gs) & 0xff),
                       static_cast<int>((p >> bs) & 0xff)};
        };
        Shot shot;
        if (centre) {
            shot.x = centre->x;
            shot.y = centre->y;
            shot.ship = centre->ship;
        } else {
            long sx = 0, sy = 0;
            for (int y = static_cast<int>(height_ * kFieldTop); y < height_ * kFieldBottom; ++y) {
                for (int x = static_cast<int>(width_ * kFieldLeft); x < width_ * kFieldRight; ++x) {
                    if (isShip(o_.ship, at(x, y))) {
                        sx += x;
                        sy += y;
                        ++shot.ship;
                    }
                }
            }
            if (shot.ship >= kLeastShipPixels) {
                shot.x = static_cast<int>(sx / shot.ship);
                shot.y = static_cast<int>(sy / shot.ship);
            }
        }
        if (shot.ship >= kLeastShipPixels) {
            const int r = static_cast<int>(height_ * kRingOutside);
            const int inside = static_cast<int>(height_ * kRingInside);
            for (int y = std::max(0, shot.y - r); y < std::min(height_, shot.y + r + 1); ++y) {
                for (int x = std::max(0, shot.x - r); x < std::min(width_, shot.x + r + 1); ++x) {
                    const int dx = x - shot.x, dy = y - shot.y;
                    const int squared = dx * dx + dy * dy;
                    if (squared > r * r || squared < inside * inside) {
                        continue;
                    }
                    const Rgb c = at(x, y);
                    if (c.r + c.g + c.b > kBusy) {
                        ++shot.busy[eighth(dx, dy)];
                    }
                    if (!isBolt(c)) {
                        continue;
                    }
                    if (mask && record) {
                        for (int ny = std::max(0, y - 1); ny <= std::min(height_ - 1, y + 1);
                             ++ny) {
                            for (int nx = std::max(0, x - 1); nx <= std::min(width_ - 1, x + 1);
                                 ++nx) {
                                (*mask)[static_cast<std::size_t>(ny * width_ + nx)] = 1;
                            }
                        }
                    } else if (mask && (*mask)[static_cast<std::size_t>(y * width_ + x)]) {
                        continue;
                    }
                    ++shot.ring[eighth(dx, dy)];
                }
            }
        }
        XDestroyImage(image);
        return shot;
    }

    void input(bool down) {
        if (o_.key != NoSymbol) {
            XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, o_.key), down, CurrentTime);
        } else {
            XTestFakeButtonEvent(d_, o_.button, down, CurrentTime);
        }
    }

    static int eighth(int dx, int dy) {
        const double turns =
            std::atan2(static_cast<double>(dy), static_cast<double>(dx)) / (2.0 * kPi);
        return static_cast<int>(std::lround(turns * 8.0 + 8.0)) % 8;
    }

    // The quietest eighth of the ring (the fewest bright pixels: no other
    // ship or raider to cover the shot or stop it) whose far end lies inside
    // the walls; of the quietest, the one that points most toward the middle
    // of the field. A shot leaving the ship draws it along a little (it is launched
    // within the ship's shield), so over the presses the ship moves toward
    // the middle, not into a corner behind the head-up frame.
    int quietest(const Shot& ship) const {
        const double inX = width_ * 0.5 - ship.x, inY = height_ * 0.5 - ship.y;
        int best = -1;
        double bestIn = 0.0;
        for (int i = 0; i < 8; ++i) {
            const double angle = i * 2.0 * kPi / 8.0;
            const double reach = height_ * kRingOutside * 1.2;
            const double x = ship.x + reach * std::cos(angle), y = ship.y + reach * std::sin(angle);
            if (x < width_ * kFieldLeft || x > width_ * kFieldRight || y < height_ * kWallTop ||
                y > height_ * kWallBottom) {
                continue;
            }
            const double in = inX * std::cos(angle) + inY * std::sin(angle);
            if (best < 0 || ship.busy[i] < ship.busy[best] ||
                (ship.busy[i] == ship.busy[best] && in > bestIn)) {
                best = i;
                bestIn = in;
            }
        }
        return best < 0 ? 0 : best;
    }

    // The pointer beside the ship, that way.
    void aimFrom(const Shot& ship, int way) {
        const double angle = way * 2.0 * kPi / 8.0;
        const double reach = height_ * kAimReach;
        const int x = std::clamp(static_cast<int>(ship.x + reach * std::cos(angle)), 0, width_ - 1);
        const int y =
            std::clamp(static_cast<int>(ship.y + reach * std::sin(angle)), 0, height_ - 1);
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(d_, o_.window, DefaultRootWindow(d_), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(d_, DefaultScreen(d_), rootX, rootY, CurrentTime);
        XFlush(d_);
    }

    // Lets `duration` pass while frames keep coming (a frozen game fails).
    void letFramesPass(double duration) {
        const auto until = Clock::now() + std::chrono::duration<double>(duration);
        while (Clock::now() < until) {
            if (nextFrames(o_.wait) == 0) {
                fail("the game presented no frame for " + std::to_string(o_.wait) + " s");
            }
        }
    }

    // The ship found, brought back toward the open middle of the field with
    // the movement keys (W A S D, as the game binds them by default) when
    // the raiders have pushed it near a wall: beyond the field it cannot be
    // found behind the head-up frame. The keys are let go well before the
    // next press, and the ship has stopped by then.
    Shot findShip(int press) {
        Shot ship = look(nullptr);
        // Under an explosion's flash or a raider passing over it, the ship
        // may be hidden for a moment.
        const auto until = Clock::now() + std::chrono::duration<double>(o_.wait);
        while (ship.ship < kLeastShipPixels && Clock::now() < until) {
            letFramesPass(0.1);
            ship = look(nullptr);
        }
        if (ship.ship < kLeastShipPixels) {
            fail("press " + std::to_string(press) + ": the " + o_.ship +
                 " ship is not on the screen");
        }
        std::vector<KeySym> keys;
        if (ship.x < width_ * kOpenLeft) {
            keys.push_back(XK_d);
        } else if (ship.x > width_ * kOpenRight) {
            keys.push_back(XK_a);
        }
        if (ship.y < height_ * kOpenTop) {
            keys.push_back(XK_s);
        } else if (ship.y > height_ * kOpenBottom) {
            keys.push_back(XK_w);
        }
        if (keys.empty()) {
            return ship;
        }
        for (const bool down : {true, false}) {
            for (const KeySym key : keys) {
                XTestFakeKeyEvent(d_, XKeysymToKeycode(d_, key), down, CurrentTime);
            }
            XFlush(d_);
            letFramesPass(down ? kSteerSeconds : o_.settle);
        }
        return findShip(press);
    }

    std::pair<int, double> measureOne(int press) {
        letFramesPass(o_.settle);
        Shot ship = findShip(press);
        const int way = quietest(ship);
        aimFrom(ship, way);
        letFramesPass(o_.settle / 2);
        // Where bolt pixels show without a shot, the ship followed as it
        // drifts: those are not counted after the press.
        int most = 0;
        std::vector<std::uint8_t> mask(static_cast<std::size_t>(width_ * height_), 0);
        const auto learnUntil = Clock::now() + std::chrono::duration<double>(kBaselineSeconds);
        while (Clock::now() < learnUntil) {
            if (nextFrames(o_.wait) == 0) {
                fail("the game presented no frame for " + std::to_string(o_.wait) + " s");
            }
            // A frame that hides the ship (a raider over it) keeps the
            // centre found before.
            const Shot seen = look(nullptr, &mask, true);
            if (seen.ship >= kLeastShipPixels) {
                ship = seen;
            }
            most = std::max(most, seen.ring[way]);
        }
        // Pressed with the server grabbed and every report of a frame
        // presented before the press taken: each frame counted after it was
        // presented after the press.
        XGrabServer(d_);
        XSync(d_, False);
        drain();
        input(true);
        XUngrabServer(d_);
        XFlush(d_);
        const auto pressedAt = Clock::now();
        int frames = 0;
        std::optional<double> took;
        while (!took) {
            const int came = nextFrames(o_.wait - seconds(Clock::now() - pressedAt));
            if (came == 0) {
                input(false);
                XFlush(d_);
                fail("press " + std::to_string(press) + ": no reaction within " +
                     std::to_string(o_.wait) + " s (" + std::to_string(frames) +
                     " frames; that eighth of the ring around the ship held " +
                     std::to_string(most) + " bolt pixels before the press)");
            }
            frames += came;
            const Shot now = look(&ship, &mask, false);
            if (now.ring[way] >= kMargin) {
                took = seconds(Clock::now() - pressedAt) * 1000.0;
            }
        }
        input(false);
        XFlush(d_);
        std::fprintf(stderr, "press %d: %d frames, %.1f ms (ship at %d,%d)\n", press, frames, *took,
                     ship.x, ship.y);
        return {frames, *took};
    }

    void report(std::vector<int> frames, std::vector<double> ms) const {
        const double fps = framesSeen_ / seconds(Clock::now() - started_);
        std::string line = "reaction: frames";
        for (const int f : frames) {
            line += " " + std::to_string(f);
        }
        std::sort(frames.begin(), frames.end());
        std::sort(ms.begin(), ms.end());
        char tail[160];
        std::snprintf(tail, sizeof tail,
                      "; median %d, most %d; ms median %.1f, most %.1f; fps %.1f",
                      frames[frames.size() / 2], frames.back(), ms[ms.size() / 2], ms.back(), fps);
        std::printf("%s%s\n", line.c_str(), tail);
        std::fflush(stdout);
    }

    Display* d_;
    Options o_;
    int damageBase_ = 0;
    Damage damage_ = 0;
    int width_ = 0, height_ = 0;
    long framesSeen_ = 0;
    Clock::time_point started_;
};

} // namespace

int main(int argc, char** argv) {
    Options options = parse(argc, argv);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::printf("reaction: FAILED: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(onXError);
    if (!options.window) {
        options.window = findByName(display, DefaultRootWindow(display), "Corvantis");
        if (!options.window) {
            fail("no window named Corvantis");
        }
    }
    Probe probe(display, options);
    probe.run();
    XCloseDisplay(display);
    return 0;
}
