#pragma once
// Deterministic randomness for the pictures: a small generator for scattering
// stars and a smooth value noise for nebulae. Same seed, same picture.

#include <cstdint>

class Scatter {
public:
    explicit Scatter(std::uint32_t seed) : state_(seed) {}
    // Uniform in [0, 1).
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) / 16777216.0;
    }
    double between(double lo, double hi) { return lo + (hi - lo) * next(); }

private:
    std::uint32_t state_;
};

// Smooth noise in [0, 1] over the plane, one lattice cell per unit.
double valueNoise(double x, double y, std::uint32_t seed);
// Sum of `octaves` noise layers, each twice as fine and half as strong; in [0, 1].
double fractalNoise(double x, double y, int octaves, std::uint32_t seed);
