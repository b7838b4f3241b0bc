#pragma once
// The game's one random generator, with the C runtime's classic 15-bit
// behaviour: state = state * 214013 + 2531011, result = (state >> 16) & 0x7FFF,
// so values run from 0 to 32767. glibc's own rand() returns 31-bit values and
// would change every random draw of the game; never call it.
//
// Every random draw of the game comes from this one sequence, so the order of
// draws is part of the behaviour. Tests seed it to make runs repeatable.

#include <cstdint>

class Random {
public:
    static constexpr int kMax = 32767;

    static void seed(std::uint32_t seed) { state_ = seed; }
    static int next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }
    // The whole state: seeding with it continues the sequence from here.
    static std::uint32_t state() { return state_; }

private:
    static inline std::uint32_t state_ = 1;
};
