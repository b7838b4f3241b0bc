// The arena: two floors and the black hole.
//
// A floor sprite is 17 x 12 world units from (-0.9, -0.5); the walls enclose
// (-0.5, -0.5)-(9.7, 7.5), of which the 4:3 view shows x from -0.83 to 9.83.
// Floors are drawn in world units onto 1024 x 1024 texels (about 60 x 85
// texels per unit, the view needs 75) and stay dark and quiet so that the
// sprites over them read at a glance. They are opaque: no alpha channel.
//
// The black hole sprite is about 2.4 units across around its centre; its
// obstacle is a circle of radius 0.15, the black core of the picture.

#include "Noise.h"
#include "Picture.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr Box kField{-0.5, -0.5, 9.7, 7.5};
constexpr Vec2 kBlackHole{5.9, 4.2};

Frame floorFrame() {
    return Frame::fit(1024, 1024, -0.9, -0.5, 16.1, 11.5);
}

bool inField(Vec2 p) {
    return p.x >= kField.x0 && p.x <= kField.x1 && p.y >= kField.y0 && p.y <= kField.y1;
}

void addStars(Canvas& c, std::uint32_t seed, int count) {
    Scatter scatter(seed);
    Mask small = c.mask();
    Mask bright = c.mask();
    for (int i = 0; i < count; ++i) {
        Vec2 p{scatter.between(-0.9, 16.1), scatter.between(-0.5, 11.5)};
        double size = scatter.next();
        if (size > 0.93) {
            bright.add(circle(p, 0.025));
        } else {
            small.add(circle(p, 0.008 + 0.01 * size), 0.35 + 0.6 * scatter.next());
        }
    }
    c.glow(bright, hex(0xA8C8FF), 0.05, 1.5);
    c.fill(bright, hex(0xFFFFFF));
    c.fill(small, hex(0xD8E4FF));
}

// The walls: a glowing line along the field's edge, darker ground outside it.
void addWalls(Canvas& c, Colour line) {
    Mask outside = c.mask();
    outside.addField([](Vec2 p) { return inField(p) ? 0.0 : 1.0; });
    c.fill(outside, hex(0x000000, 0.55));
    Mask stripes = c.mask();
    stripes.addField([](Vec2 p) {
        if (inField(p)) {
            return 0.0;
        }
        double s = std::fmod(std::abs(p.x + p.y) * 2.5, 1.0);
        return s < 0.5 ? 0.06 : 0.0;
    });
    c.fill(stripes, line);
    Shape border = outline(rectangle({kField.x0, kField.y0}, {kField.x1, kField.y1}), 0.035);
    art::neonLine(c, border, line, 0.08, 1.2, 0.008);
}

// Faint rings of the black hole's gravity well.
void addWell(Canvas& c, Colour colour) {
    Mask rings = c.mask();
    for (double r : {0.9, 1.5, 2.3, 3.3}) {
        rings.add(outline(circle(kBlackHole, r), 0.02), 0.5 - r * 0.1);
    }
    c.glow(rings, colour, 0.06, 0.8);
    c.fill(rings, colour.withAlpha(0.5));
}

Canvas nebulaFloor() {
    Canvas c(floorFrame());
    c.paintField([](Vec2 p) {
        double n1 = fractalNoise(p.x * 0.35, p.y * 0.35, 5, 11);
        double n2 = fractalNoise(p.x * 0.5 + 7, p.y * 0.5 + 3, 5, 29);
        Colour base = mix(hex(0x03050C), hex(0x081026), p.y / 12);
        Colour violet = hex(0x40206A);
        Colour teal = hex(0x0C4656);
        double a = std::pow(std::max(0.0, n1 - 0.42) / 0.58, 1.6) * 0.75;
        double b = std::pow(std::max(0.0, n2 - 0.45) / 0.55, 1.6) * 0.6;
        return mix(mix(base, violet, a), teal, b);
    });
    addStars(c, 7, 900);
    Mask grid = c.mask();
    grid.addField([](Vec2 p) {
        if (!inField(p)) {
            return 0.0;
        }
        double gx = std::abs(p.x + 0.5 - std::round(p.x + 0.5));
        double gy = std::abs(p.y + 0.5 - std::round(p.y + 0.5));
        return std::min(gx, gy) < 0.012 ? 0.07 : 0.0;
    });
    c.fill(grid, hex(0x3EE6FF));
    addWell(c, hex(0x9A6BFF));
    addWalls(c, hex(0x3EE6FF));
    return c;
}

// Distance from p to the nearest edge of a flat-topped hexagon grid of cell
// radius `size` (positive inside each cell).
double hexEdgeDistance(Vec2 p, double size) {
    const double w = size * std::sqrt(3.0);
    auto cellDistance = [&](Vec2 q) {
        q.x = std::abs(q.x);
        q.y = std::abs(q.y);
        double hexEdge = std::max(q.y, q.x * std::sqrt(3.0) / 2 + q.y * 0.5);
        return w / 2 - hexEdge;
    };
    // Two offset rectangular lattices cover the hexagon centres.
    Vec2 period{3 * size, w};
    auto nearest = [&](Vec2 shift) {
        Vec2 q = p - shift;
        Vec2 cell{std::round(q.x / period.x) * period.x, std::round(q.y / period.y) * period.y};
        return q - cell;
    };
    Vec2 a = nearest({0, 0});
    Vec2 b = nearest({1.5 * size, w / 2});
    return a.length() < b.length() ? cellDistance(a) : cellDistance(b);
}

Canvas deckFloor() {
    Canvas c(floorFrame());
    c.paintField([](Vec2 p) {
        double d = hexEdgeDistance(p, 0.55);
        double grain = fractalNoise(p.x * 1.5, p.y * 1.5, 4, 53);
        double stain = fractalNoise(p.x * 0.3, p.y * 0.3, 4, 71);
        Colour plate = mix(hex(0x0B0E16), hex(0x151A26), grain);
        plate = mix(plate, hex(0x2A0E14), std::max(0.0, stain - 0.5) * 1.2);
        double seam = std::clamp(1.0 - d / 0.035, 0.0, 1.0);
        Colour seamColour = hex(0x05060A);
        double bevel = std::clamp(1.0 - std::abs(d - 0.06) / 0.02, 0.0, 1.0) * 0.25;
        return mix(mix(plate, hex(0x2A3448), bevel), seamColour, seam);
    });
    // Small amber lamps at some hexagon corners.
    Scatter scatter(91);
    Mask lamps = c.mask();
    for (int i = 0; i < 70; ++i) {
        Vec2 p{scatter.between(-0.9, 16.1), scatter.between(-0.5, 11.5)};
        lamps.add(circle(p, 0.03), 0.8);
    }
    c.glow(lamps, hex(0xFF9A30), 0.08, 1.5);
    c.fill(lamps, hex(0xFFE0A0));
    addWell(c, hex(0xFF6A3A));
    addWalls(c, hex(0xFF9A30));
    return c;
}

Canvas blackHole() {
    Canvas c(Frame::fit(256, 256, -1.2, -1.2, 1.2, 1.2));
    constexpr double kCore = 0.15;
    Mask disc = c.mask();
    disc.addField([](Vec2 p) {
        double r = p.length();
        if (r < kCore) {
            return 0.0;
        }
        double theta = std::atan2(p.y, p.x);
        double arms = 0.5 + 0.5 * std::cos(3 * theta + 5.5 * std::log(r));
        double falloff = std::exp(-std::pow((r - 0.2) / 0.42, 2));
        double edge = std::clamp((1.0 - r) / 0.3, 0.0, 1.0); // nothing beyond r = 1
        falloff *= edge * edge * (3 - 2 * edge);
        return falloff * (0.3 + 0.7 * arms * arms);
    });
    c.glow(disc, hex(0x7A3CFF), 0.06, 1.0);
    c.fill(disc, [](Vec2 p) {
        double r = p.length();
        return mix(mix(hex(0xFFF0FF), hex(0xC070FF), (r - 0.15) / 0.25), hex(0x3050FF),
                   (r - 0.4) / 0.6);
    });
    Mask ring = c.mask();
    ring.add(outline(circle({0, 0}, kCore + 0.02), 0.03));
    c.glow(ring, hex(0xE0B0FF), 0.05, 2.0);
    c.fill(ring, hex(0xFFFFFF));
    c.fill(circle({0, 0}, kCore), radial({0, 0}, kCore, hex(0x000000), hex(0x0A0014)));
    return c;
}

} // namespace

std::vector<Picture> arenaPictures() {
    return {
        {"textures/floor_nebula.png", true, [](const BakeContext&) { return nebulaFloor(); }},
        {"textures/floor_deck.png", true, [](const BakeContext&) { return deckFloor(); }},
        {"textures/blackhole.png", false, [](const BakeContext&) { return blackHole(); }},
    };
}
