// Shots, the rocket, the health pickup and the shield bubbles. Shots are
// drawn in units of their sprite size (-0.5..0.5). A flying shot's sprite is
// turned so that the top of its picture leads, so bolts and the rocket point
// up with their trails below.

#include "Picture.h"

#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr Vec2 kCentre{0, 0};

using art::unitCanvas;

// An energy bolt: a soft trail, a glowing body and a white-hot head.
Canvas bolt(Colour colour, double width) {
    Canvas c = unitCanvas(32);
    Mask trail = c.mask();
    trail.add(capsule({0, -0.2}, {0, 0.42}, width * 0.8));
    trail.modulate([](Vec2 p) { return 1.0 - (p.y + 0.2) / 0.65; });
    c.fill(trail, colour.withAlpha(0.7));
    Mask body = c.mask();
    body.add(capsule({0, -0.3}, {0, 0.05}, width));
    c.glow(body, colour, 0.09, 2.0);
    c.fill(body, mix(colour, hex(0xFFFFFF), 0.35));
    c.fill(capsule({0, -0.28}, {0, -0.05}, width * 0.5), hex(0xFFFFFF));
    return c;
}

Canvas rocket() {
    Canvas c = unitCanvas(64);
    const Colour body = hex(0xDDF6FF);
    const Colour line = hex(0x3EE6FF);
    // Exhaust first, under the body.
    Mask flame = c.mask();
    flame.add(ellipse({0, 0.3}, 0.1, 0.2));
    flame.modulate([](Vec2 p) { return 1.2 - (p.y - 0.12) / 0.38; });
    c.glow(flame, hex(0xFF8A20), 0.06, 2.0);
    c.fill(flame, radial({0, 0.2}, 0.25, hex(0xFFF2B0), hex(0xFF6A10, 0.0)));
    Shape fins = polygon({{-0.2, 0.2}, {-0.08, 0.0}, {0.08, 0.0}, {0.2, 0.2}, {0, 0.12}});
    art::neon(c, fins, line, hex(0x0B2A3C), 0.035, 0.04);
    Shape hull = unite(capsule({0, -0.3}, {0, 0.14}, 0.18), circle({0, -0.3}, 0.09));
    art::neon(c, hull, line, hex(0x123A50), 0.035, 0.04);
    c.fill(capsule({0, -0.3}, {0, -0.22}, 0.08), body);
    return c;
}

Canvas plasmaBall() {
    Canvas c = unitCanvas(64);
    const Colour hot = hex(0xFF6A1A);
    Mask spikes = c.mask();
    spikes.add(star(kCentre, 7, 0.38, 0.16, 0));
    c.glow(spikes, hex(0xFF2E5A), 0.07, 1.5);
    c.fill(spikes, radial(kCentre, 0.38, hex(0xFFB040), hot.withAlpha(0.3)));
    Mask core = c.mask();
    core.add(circle(kCentre, 0.17));
    c.glow(core, hex(0xFFD080), 0.05, 2.0);
    c.fill(core, radial(kCentre, 0.17, hex(0xFFFFFF), hex(0xFFC060)));
    return c;
}

Canvas healthPickup() {
    Canvas c = unitCanvas(64);
    const Colour green = hex(0x4CFF7A);
    art::neon(c, circle(kCentre, 0.36), green, hex(0x06240F), 0.06, 0.05);
    Shape cross = unite(rectangle({-0.07, -0.22}, {0.07, 0.22}, 0.03),
                        rectangle({-0.22, -0.07}, {0.22, 0.07}, 0.03));
    Mask m = c.mask();
    m.add(cross);
    c.glow(m, green, 0.05, 2.0);
    c.fill(m, hex(0xF0FFF4));
    return c;
}

// The shield: 1.3 world units across over a 1-unit ship, drawn translucent by
// the game (at most 60 % opacity), so the picture itself is fairly strong.
Canvas shieldBubble(Colour colour) {
    Canvas c = unitCanvas(128);
    double rim = 0.44;
    Mask fill = c.mask();
    fill.addField([rim](Vec2 p) {
        double r = p.length() / rim;
        return r > 1.0 ? 0.0 : 0.08 + 0.5 * r * r * r * r;
    });
    c.fill(fill, colour);
    Mask ring = c.mask();
    ring.add(outline(circle(kCentre, rim), 0.02));
    c.glow(ring, colour, 0.035, 1.8);
    c.fill(ring, mix(colour, hex(0xFFFFFF), 0.5));
    // A highlight on the upper left sells the bubble.
    Mask shine = c.mask();
    shine.add(intersect(outline(circle(kCentre, rim - 0.06), 0.03), circle({-0.3, -0.3}, 0.25)));
    c.fill(shine.blurred(0.01), hex(0xFFFFFF, 0.7));
    return c;
}

} // namespace

std::vector<Picture> shotPictures() {
    return {
        {"textures/shot.png", false, [](const BakeContext&) { return bolt(hex(0x3EE6FF), 0.26); }},
        {"textures/enemy_shot.png", false,
         [](const BakeContext&) { return bolt(hex(0xFF5030), 0.32); }},
        {"textures/rocket.png", false, [](const BakeContext&) { return rocket(); }},
        {"textures/plasma.png", false, [](const BakeContext&) { return plasmaBall(); }},
        {"textures/health.png", false, [](const BakeContext&) { return healthPickup(); }},
        {"textures/shield1.png", false,
         [](const BakeContext&) { return shieldBubble(hex(0x3EE6FF)); }},
        {"textures/shield2.png", false,
         [](const BakeContext&) { return shieldBubble(hex(0x6BFF6E)); }},
    };
}
