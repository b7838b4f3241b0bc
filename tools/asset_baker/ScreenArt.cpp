// Full-screen pictures: the in-game overlay (a HUD frame, mostly transparent),
// the menu (title and controls) and the win banner. The game stretches each
// over the 800 x 600 overlay, so they are designed in those units and drawn
// into 1024 x 1024 texels. The overlay leaves room for the two labels the
// game draws over it: the hit points at (60, 30), size 18, and the frame rate
// at (40, 575), size 12 (a label's cell is 1.5 x its size high).

#include "Noise.h"
#include "Picture.h"
#include "Text.h"

#include <cctype>
#include <cmath>
#include <numbers>

namespace {

constexpr Colour kCyan = hex(0x3EE6FF);
constexpr Colour kGold = hex(0xFFD84A);
constexpr Colour kInk = hex(0xE8F6FF);

Canvas screenCanvas() {
    return Canvas(Frame::fit(1024, 1024, 0, 0, 800, 600));
}

void panel(Canvas& c, Vec2 lo, Vec2 hi, double radius, Colour border, double opacity) {
    Shape box = rectangle(lo, hi, radius);
    c.fill(box, linear(lo, hex(0x0A1628, opacity), {lo.x, hi.y}, hex(0x040A14, opacity)));
    art::neonLine(c, outline(offset(box, -1), 2), border.withAlpha(0.85), 4, 0.9);
}

void glowingText(Canvas& c, const TextStyle& style, const std::string& text, Vec2 anchor,
                 Align align, const Paint& paint, Colour glow, double glowRadius) {
    Mask m = c.mask();
    addText(m, style, text, anchor, align);
    if (glowRadius > 0) {
        c.glow(m, glow, glowRadius, 1.2);
    }
    c.fill(m, paint);
}

void corners(Canvas& c, Colour colour) {
    Mask m = c.mask();
    const double arm = 60, inset = 8, width = 3;
    for (int sx : {0, 1}) {
        for (int sy : {0, 1}) {
            double x = sx ? 800 - inset : inset;
            double y = sy ? 600 - inset : inset;
            double dx = sx ? -arm : arm;
            double dy = sy ? -arm : arm;
            m.add(capsule({x, y}, {x + dx, y}, width));
            m.add(capsule({x, y}, {x, y + dy}, width));
        }
    }
    c.glow(m, colour, 5, 1.2);
    c.fill(m, colour);
    Mask edges = c.mask();
    edges.add(capsule({90, 8}, {710, 8}, 1.2), 0.35);
    edges.add(capsule({90, 592}, {710, 592}, 1.2), 0.35);
    edges.add(capsule({8, 90}, {8, 510}, 1.2), 0.35);
    edges.add(capsule({792, 90}, {792, 510}, 1.2), 0.35);
    c.fill(edges, colour);
}

Canvas overlay(const BakeContext& ctx) {
    Canvas c = screenCanvas();
    corners(c, kCyan.withAlpha(0.8));
    // Hit points: an icon, then the number the game writes at (60, 30).
    panel(c, {18, 22}, {138, 66}, 8, kCyan, 0.55);
    Shape cross = unite(rectangle({31, 39}, {41, 49}, 1),
                        unite(rectangle({33, 35}, {39, 53}, 2), rectangle({27, 41}, {45, 47}, 2)));
    art::neon(c, circle({36, 44}, 13), kCyan, hex(0x06182A), 2, 3);
    c.fill(subtract(cross, rectangle({31, 39}, {41, 49}, 1)), kCyan);
    c.fill(rectangle({31, 39}, {41, 49}, 1), kCyan);
    // Frame rate at (40, 575).
    panel(c, {30, 569}, {150, 596}, 6, kCyan, 0.45);
    TextStyle mark{ctx.bold, 15, 3};
    glowingText(c, mark, "CORVANTIS", {780, 36}, Align::Right, solid(kCyan.withAlpha(0.6)), kCyan,
                0);
    return c;
}

void starfield(Canvas& c, double opacity) {
    c.paintField([opacity](Vec2 p) {
        double n = fractalNoise(p.x / 140, p.y / 140, 5, 5);
        double m = fractalNoise(p.x / 90 + 9, p.y / 90 + 4, 5, 17);
        Colour base = mix(hex(0x040816, opacity), hex(0x0A1230, opacity), p.y / 600);
        base = mix(base, hex(0x3A1C66, opacity), std::pow(std::max(0.0, n - 0.45) * 1.8, 1.5));
        return mix(base, hex(0x0C4A5C, opacity), std::pow(std::max(0.0, m - 0.5) * 1.8, 1.5));
    });
    Scatter scatter(3);
    Mask stars = c.mask();
    for (int i = 0; i < 500; ++i) {
        Vec2 p{scatter.between(0, 800), scatter.between(0, 600)};
        stars.add(circle(p, 0.5 + scatter.next() * 0.9), 0.3 + 0.7 * scatter.next());
    }
    c.glow(stars, hex(0x9FC0FF), 1.5, 1.0);
    c.fill(stars, hex(0xFFFFFF));
}

Canvas menu(const BakeContext& ctx) {
    Canvas c = screenCanvas();
    starfield(c, 0.94);
    // A black hole behind the title.
    Mask halo = c.mask();
    halo.add(outline(ellipse({400, 140}, 250, 70), 3), 0.7);
    c.glow(halo, hex(0x9A6BFF), 10, 1.2);
    c.fill(halo, hex(0xC8A8FF, 0.6));

    TextStyle title{ctx.bold, 90, 9};
    glowingText(c, title, "CORVANTIS", {400, 172}, Align::Centre,
                linear({0, 100}, hex(0xFFFFFF), {0, 172}, kCyan), kCyan, 9);
    TextStyle tagline{ctx.condensed, 17, 3};
    glowingText(c, tagline, "ONE HUNDRED RAIDERS.  ONE BLACK HOLE.  HOLD THE ARENA.", {400, 214},
                Align::Centre, solid(hex(0xC8A8FF)), hex(0x9A6BFF), 3);

    panel(c, {150, 242}, {650, 556}, 12, kCyan, 0.7);
    TextStyle heading{ctx.bold, 18, 4};
    glowingText(c, heading, "CONTROLS", {400, 274}, Align::Centre, solid(kCyan), kCyan, 3);

    // The actions, their keys and the prompt below the panel are drawn by
    // the game from the player's bindings, so a rebound key is named right.
    return c;
}

Canvas win(const BakeContext& ctx) {
    Canvas c = screenCanvas();
    Mask band = c.mask();
    band.addField([](Vec2 p) {
        double t = std::abs(p.y - 291) / 118;
        return t > 1 ? 0.0 : 0.8 * (1 - t * t);
    });
    c.fill(band, hex(0x050A18));
    Mask lines = c.mask();
    lines.add(capsule({60, 190}, {740, 190}, 2));
    lines.add(capsule({60, 392}, {740, 392}, 2));
    lines.modulate([](Vec2 p) { return 1.0 - std::abs(p.x - 400) / 340; });
    c.glow(lines, kGold, 5, 1.2);
    c.fill(lines, kGold);
    TextStyle big{ctx.bold, 84, 8};
    glowingText(c, big, "VICTORY", {400, 290}, Align::Centre,
                linear({0, 227}, hex(0xFFFFFF), {0, 290}, kGold), hex(0xFF9A30), 9);
    // The waves are over when the last raider has come, not when it is
    // destroyed: the words say what happened, and some may still fly.
    TextStyle line{ctx.condensed, 18, 1};
    glowingText(c, line, "The black hole has sent the last of its hundred raiders.", {400, 322},
                Align::Centre, solid(kInk), kCyan, 0);
    glowingText(c, line, "You outlasted every wave.", {400, 344}, Align::Centre, solid(kInk), kCyan,
                0);
    // The way out, in the player's keys, is drawn by the game below these.
    return c;
}

} // namespace

std::vector<Picture> screenPictures() {
    return {
        {"textures/overlay.png", false, overlay},
        {"textures/menu.png", false, menu},
        {"textures/win.png", false, win},
    };
}
