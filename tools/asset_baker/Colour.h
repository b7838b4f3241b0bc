#pragma once
// Straight (not premultiplied) RGBA colours with components in 0..1, and the
// few operations the pictures need.

#include <algorithm>
#include <cstdint>

struct Colour {
    double r = 0, g = 0, b = 0, a = 1;

    Colour withAlpha(double alpha) const { return {r, g, b, alpha}; }
    Colour scaled(double k) const { return {r * k, g * k, b * k, a}; }
};

// 0xRRGGBB
constexpr Colour hex(std::uint32_t rgb, double alpha = 1.0) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

inline Colour mix(const Colour& a, const Colour& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
