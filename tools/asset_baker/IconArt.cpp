// The application icon, in the sizes desktops look for in the hicolor theme:
// the black hole's spiral on a dark tile, with the first player's cyan saucer
// falling in. Lines and glows have a floor in texels, so that the small sizes
// stay crisp instead of fading into the tile.

#include "Picture.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};
constexpr Vec2 kCentre{0, 0};
constexpr Vec2 kShip{-0.2, 0.2}; // lower left: the saucer is being pulled in

Canvas icon(int size) {
    Canvas c(Frame::fit(size, size, -0.5, -0.5, 0.5, 0.5));
    const double texel = 1.0 / size; // design units
    const Shape tile = rectangle({-0.47, -0.47}, {0.47, 0.47}, 0.12);
    c.fill(tile, radial(kCentre, 0.7, hex(0x1A0F3A), hex(0x03040C)));

    // The spiral: three arms winding into the core.
    Mask disc = c.mask();
    disc.addField([](Vec2 p) {
        const double r = p.length() / 0.42;
        if (r < 0.3 || r > 1) {
            return 0.0;
        }
        const double theta = std::atan2(p.y, p.x);
        const double arms = 0.5 + 0.5 * std::cos(3 * theta + 5.5 * std::log(r));
        const double edge = std::clamp((1.0 - r) / 0.4, 0.0, 1.0);
        return edge * edge * (3 - 2 * edge) * (0.25 + 0.75 * arms * arms);
    });
    disc.modulate([](Vec2 p) { return p.length() < 0.47 ? 1.0 : 0.0; });
    c.fill(disc,
           [](Vec2 p) { return mix(hex(0xE8C8FF), hex(0x5A3CFF), (p.length() - 0.12) / 0.3); });
    const double ringWidth = std::max(0.02, 1.2 * texel);
    Mask ring = c.mask();
    ring.add(outline(circle(kCentre, 0.14), ringWidth));
    c.glow(ring, hex(0xE0B0FF), std::max(0.03, 2 * texel), 1.5);
    c.fill(ring, hex(0xFFFFFF));
    c.fill(circle(kCentre, 0.13), hex(0x000000));

    // The saucer: a disc and three engine pods, in the player's colours.
    const double line = std::max(0.022, 1.2 * texel);
    const Shape pods = repeatedAround(
        capsule({kShip.x, kShip.y + 0.09}, {kShip.x, kShip.y + 0.13}, 0.04), 3, kShip);
    const Shape saucer = unite(pods, circle(kShip, 0.1));
    Mask glow = c.mask();
    glow.add(outline(saucer, line));
    c.glow(glow, hex(0x3EE6FF), std::max(0.03, 2 * texel), 1.2);
    c.fill(saucer, hex(0x06182A));
    c.fill(glow, hex(0x3EE6FF));
    c.fill(circle(kShip, 0.035), hex(0xB8F6FF));
    return c;
}

} // namespace

std::vector<Picture> iconPictures() {
    std::vector<Picture> pictures;
    for (int size : kSizes) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        pictures.push_back({"hicolor/" + folder + "/apps/corvantis.png", false,
                            [size](const BakeContext&) { return icon(size); }});
    }
    return pictures;
}
