#pragma once
// randomBetween: a value from a to b drawn from the game's one generator.
//
// a + (b - a) x r / 32767 in double precision, with r the generator's next
// value (0 to 32767), so both ends can occur. Every random choice of the game
// (ships, waves, the arena floor, particles) draws through here or through
// Random::next directly; the order of the draws is part of the behaviour.

#include "kit/Random.h"

inline double randomBetween(double a, double b) {
    return a + (b - a) * static_cast<double>(Random::next()) / Random::kMax;
}
