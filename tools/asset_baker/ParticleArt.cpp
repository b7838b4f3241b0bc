// Particle pictures: the explosion puff (hot white core, orange body, soft
// red edge) and the shock ring. Particles fade by their alpha over their
// life, so the pictures are drawn at full strength.

#include "Picture.h"

namespace {

constexpr Vec2 kCentre{0, 0};

using art::unitCanvas;

Canvas puff() {
    Canvas c = unitCanvas(64);
    Mask body = c.mask();
    body.addField([](Vec2 p) {
        double r = p.length() / 0.42;
        return r >= 1 ? 0.0 : (1 - r * r) * (1 - r * r);
    });
    c.fill(body, [](Vec2 p) {
        double r = p.length() / 0.42;
        return r < 0.35 ? mix(hex(0xFFFFFF), hex(0xFFE08A), r / 0.35)
                        : mix(hex(0xFFB040), hex(0xFF3A10), (r - 0.35) / 0.65);
    });
    return c;
}

Canvas shockRing() {
    Canvas c = unitCanvas(64);
    Mask ring = c.mask();
    ring.addField([](Vec2 p) {
        double d = (p.length() - 0.3) / 0.09;
        return std::exp(-d * d);
    });
    c.fill(ring, hex(0xBFE8FF));
    Mask core = c.mask();
    core.add(outline(circle(kCentre, 0.3), 0.04));
    c.fill(core, hex(0xFFFFFF, 0.9));
    return c;
}

} // namespace

std::vector<Picture> particlePictures() {
    return {
        {"textures/puff.png", false, [](const BakeContext&) { return puff(); }},
        {"textures/shockring.png", false, [](const BakeContext&) { return shockRing(); }},
    };
}
