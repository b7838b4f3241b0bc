// Ships: a hull (the middle sprite, turning with the body, which spins) and a
// turret (the top sprite, turned toward the aim). Both are 1 x 1 world units
// with the ship's centre in the middle; a sprite's forward direction is the
// bottom of its picture, since angle 0 points along +y. Hulls are roughly
// round so that they read well while spinning; the four enemy kinds differ in
// silhouette and colour, the players are cool colours, the enemies warm ones.

#include "Picture.h"

#include <numbers>

namespace {

constexpr int kShipTexels = 128;
constexpr double kPi = std::numbers::pi;

struct Palette {
    Colour line;
    Colour fill;
};

const Palette kPlayer1{hex(0x3EE6FF), hex(0x06182A)};
const Palette kPlayer2{hex(0x6BFF6E), hex(0x07220C)};
const Palette kScout{hex(0xFF4646), hex(0x2A0707)};
const Palette kFighter{hex(0xFF9A2E), hex(0x2A1405)};
const Palette kHeavy{hex(0xFF52DC), hex(0x26061F)};
const Palette kBrute{hex(0xFFD84A), hex(0x2A2205)};

constexpr double kLine = 0.028; // outline width, world units
constexpr double kGlow = 0.03;  // glow radius
constexpr Vec2 kCentre{0, 0};

Canvas shipCanvas() {
    return Canvas(Frame::fit(kShipTexels, kShipTexels, -0.5, -0.5, 0.5, 0.5));
}

void dimLines(Canvas& c, const Shape& lines, const Palette& p) {
    Mask m = c.mask();
    m.add(lines);
    c.fill(m, p.line.withAlpha(0.45));
}

Canvas playerHull(const Palette& p) {
    Canvas c = shipCanvas();
    // Three engine pods around a saucer.
    Shape pod = capsule({0, 0.30}, {0, 0.41}, 0.11);
    Shape pods = repeatedAround(pod, 3, kCentre);
    art::neon(c, pods, p.line, p.fill, kLine, kGlow);
    art::neon(c, circle(kCentre, 0.34), p.line, p.fill, kLine, kGlow);
    Shape spokes = repeatedAround(capsule({0, 0.2}, {0, 0.31}, 0.016), 6, kCentre);
    dimLines(c, unite(spokes, outline(circle(kCentre, 0.2), 0.016)), p);
    // Engine glow at the pod tips.
    Shape tips = repeatedAround(circle({0, 0.41}, 0.035), 3, kCentre);
    art::neonLine(c, tips, mix(p.line, hex(0xFFFFFF), 0.5), 0.03, 2.0);
    return c;
}

Canvas playerTurret(const Palette& p) {
    Canvas c = shipCanvas();
    Shape barrels = unite(capsule({-0.055, 0.05}, {-0.055, 0.44}, 0.05),
                          capsule({0.055, 0.05}, {0.055, 0.44}, 0.05));
    art::neon(c, barrels, p.line, p.fill, 0.02, kGlow);
    art::neon(c, circle(kCentre, 0.15), p.line, p.fill, kLine, kGlow);
    art::neonLine(c, circle({0, -0.02}, 0.055), mix(p.line, hex(0xFFFFFF), 0.6), 0.03, 1.5);
    return c;
}

Canvas scoutHull() {
    const Palette& p = kScout;
    Canvas c = shipCanvas();
    Shape blades = offset(star(kCentre, 3, 0.40, 0.15, kPi), 0.03);
    art::neon(c, blades, p.line, p.fill, kLine, kGlow);
    dimLines(c, outline(circle(kCentre, 0.13), 0.016), p);
    art::neonLine(c, repeatedAround(circle({0, -0.36}, 0.03), 3, kCentre), hex(0xFFD0C0), 0.03);
    return c;
}

Canvas fighterHull() {
    const Palette& p = kFighter;
    Canvas c = shipCanvas();
    Shape bar = rectangle({-0.08, -0.44}, {0.08, 0.44}, 0.05);
    Shape arms = unite(bar, rotated(bar, kPi / 2, kCentre));
    Shape body = unite(rotated(arms, kPi / 4, kCentre), circle(kCentre, 0.24));
    art::neon(c, body, p.line, p.fill, kLine, kGlow);
    dimLines(c, outline(circle(kCentre, 0.15), 0.016), p);
    Shape lights = repeatedAround(circle(direction(kPi / 4) * 0.36, 0.03), 4, kCentre);
    art::neonLine(c, lights, hex(0xFFE2B0), 0.03);
    return c;
}

Canvas heavyHull() {
    const Palette& p = kHeavy;
    Canvas c = shipCanvas();
    Shape hull = offset(star(kCentre, 6, 0.40, 0.40 * std::cos(kPi / 6), 0), 0.02);
    art::neon(c, hull, p.line, p.fill, kLine * 1.3, kGlow);
    Shape inner = star(kCentre, 6, 0.24, 0.24 * std::cos(kPi / 6), kPi / 6);
    art::neon(c, inner, p.line, p.fill, kLine, kGlow * 0.6);
    // Armour seams from the inner plate to the rim.
    Shape seams = repeatedAround(capsule({0, 0.23}, {0, 0.37}, 0.016), 6, kCentre);
    dimLines(c, seams, p);
    return c;
}

Canvas bruteHull() {
    const Palette& p = kBrute;
    Canvas c = shipCanvas();
    Shape gear = offset(star(kCentre, 8, 0.43, 0.31, 0), 0.015);
    art::neon(c, gear, p.line, p.fill, kLine, kGlow);
    art::neon(c, circle(kCentre, 0.24), p.line, p.fill, kLine, kGlow * 0.6);
    Shape rivets = repeatedAround(circle({0, 0.33}, 0.022), 8, kCentre);
    art::neonLine(c, rivets, hex(0xFFF0B0), 0.02);
    return c;
}

// Enemy turrets: a dome and one to three barrels, in the kind's colours.
Canvas enemyTurret(const Palette& p, int barrels, double barrelWidth, double domeRadius) {
    Canvas c = shipCanvas();
    Shape guns = capsule({0, 0.05}, {0, 0.42}, barrelWidth);
    if (barrels == 2) {
        guns = unite(capsule({-0.06, 0.05}, {-0.06, 0.40}, barrelWidth),
                     capsule({0.06, 0.05}, {0.06, 0.40}, barrelWidth));
    } else if (barrels == 3) {
        guns = unite(guns, unite(rotated(guns, 0.45, kCentre), rotated(guns, -0.45, kCentre)));
    }
    art::neon(c, guns, p.line, p.fill, 0.02, kGlow);
    art::neon(c, circle(kCentre, domeRadius), p.line, p.fill, kLine, kGlow);
    art::neonLine(c, circle({0, -0.015}, domeRadius * 0.35), mix(p.line, hex(0xFFFFFF), 0.6), 0.03);
    return c;
}

} // namespace

std::vector<Picture> shipPictures() {
    return {
        {"textures/player1_hull.png", false,
         [](const BakeContext&) { return playerHull(kPlayer1); }},
        {"textures/player1_turret.png", false,
         [](const BakeContext&) { return playerTurret(kPlayer1); }},
        {"textures/player2_hull.png", false,
         [](const BakeContext&) { return playerHull(kPlayer2); }},
        {"textures/player2_turret.png", false,
         [](const BakeContext&) { return playerTurret(kPlayer2); }},
        {"textures/scout_hull.png", false, [](const BakeContext&) { return scoutHull(); }},
        {"textures/scout_turret.png", false,
         [](const BakeContext&) { return enemyTurret(kScout, 1, 0.045, 0.11); }},
        {"textures/fighter_hull.png", false, [](const BakeContext&) { return fighterHull(); }},
        {"textures/fighter_turret.png", false,
         [](const BakeContext&) { return enemyTurret(kFighter, 2, 0.045, 0.12); }},
        {"textures/heavy_hull.png", false, [](const BakeContext&) { return heavyHull(); }},
        {"textures/heavy_turret.png", false,
         [](const BakeContext&) { return enemyTurret(kHeavy, 1, 0.09, 0.15); }},
        {"textures/brute_hull.png", false, [](const BakeContext&) { return bruteHull(); }},
        {"textures/brute_turret.png", false,
         [](const BakeContext&) { return enemyTurret(kBrute, 3, 0.05, 0.14); }},
    };
}
