// The simulation's own sine, cosine and arc tangent: accurate against long
// double libm over sweeps of ordinary and huge arguments, and C's answers for
// zeros, infinities and NaN. The largest errors found are printed.

#include "kit/DeterministicMath.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {

// Well within a correctly rounded result's 0.5 ulp plus the double
// evaluation's hair; libm's own float functions allow about 1 ulp.
constexpr long double kUlpLimit = 0.51L;

// |result - exact| in units in the last place of the float nearest exact.
long double ulpError(float result, long double exact) {
    const long double magnitude = std::fabs(exact);
    int exponent = 0;
    std::frexp(magnitude, &exponent); // magnitude = f 2^exponent, 0.5 <= f < 1
    const int ulpExponent = std::max(exponent - 24, -149);
    return std::fabs(static_cast<long double>(result) - exact) / std::ldexp(1.0L, ulpExponent);
}

struct Worst {
    long double error = 0.0L;
    float x = 0.0f;
    float y = 0.0f;

    void see(long double e, float at, float other = 0.0f) {
        if (e > error) {
            error = e;
            x = at;
            y = other;
        }
    }
};

// Arguments for the sine and cosine: an even sweep over the range the game
// uses, random floats up to 2^19 (the first reduction), random floats of
// every size above (the second), the floats around the switch between the
// two, and the floats nearest a few multiples of pi/2.
std::vector<float> angles() {
    std::vector<float> xs;
    for (int i = -1000000; i <= 1000000; ++i) {
        xs.push_back(static_cast<float>(i) * 1e-4f); // -100 to 100 radians
    }
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> moderate(-524288.0f, 524288.0f);
    std::uniform_int_distribution<std::uint32_t> anyBits(0x48000000u, 0x7f7fffffu); // 2^17 up
    for (int i = 0; i < 300000; ++i) {
        xs.push_back(moderate(random));
        const float big = std::bit_cast<float>(anyBits(random));
        xs.push_back(i % 2 == 0 ? big : -big);
    }
    float around = std::nextafter(0x1p19f, 0.0f);
    for (int i = 0; i < 1000; ++i) {
        around = std::nextafter(around, 0x1p20f);
        xs.push_back(around);
    }
    for (long double multiple : {1.0L, 2.0L, 3.0L, 4.0L, 1000.0L, 12345.0L}) {
        const float nearest = static_cast<float>(multiple * 1.5707963267948966192313216916L);
        float f = nearest;
        for (int i = 0; i < 8; ++i) {
            xs.push_back(f);
            f = std::nextafter(f, 1e30f);
        }
    }
    return xs;
}

TEST(DeterministicMath, SineAndCosineStayWithinHalfAnUlpOfLongDoubleLibm) {
    Worst sine;
    Worst cosine;
    for (float x : angles()) {
        sine.see(ulpError(deterministic::sin(x), std::sin(static_cast<long double>(x))), x);
        cosine.see(ulpError(deterministic::cos(x), std::cos(static_cast<long double>(x))), x);
    }
    std::printf("sin: largest error %.6Lf ulp at %a; cos: %.6Lf ulp at %a\n", sine.error, sine.x,
                cosine.error, cosine.x);
    EXPECT_LT(sine.error, kUlpLimit) << "at " << sine.x;
    EXPECT_LT(cosine.error, kUlpLimit) << "at " << cosine.x;
}

TEST(DeterministicMath, ArcTangentStaysWithinHalfAnUlpOfLongDoubleLibm) {
    Worst worst;
    std::mt19937 random(678);
    std::uniform_real_distribution<float> coordinate(-20.0f, 20.0f);
    std::uniform_int_distribution<std::uint32_t> anyBits(0u, 0x7f7fffffu);
    auto check = [&](float y, float x) {
        const long double exact =
            std::atan2(static_cast<long double>(y), static_cast<long double>(x));
        worst.see(ulpError(deterministic::atan2(y, x), exact), y, x);
    };
    for (int i = 0; i < 1000000; ++i) {
        check(coordinate(random), coordinate(random));
        // Any magnitudes and signs: ratios from the tiniest to the hugest.
        const float y = std::bit_cast<float>(anyBits(random) | (i & 1u) << 31);
        const float x = std::bit_cast<float>(anyBits(random) | (i & 2u) << 30);
        check(y, x);
    }
    // Every direction round the circle, as the aim takes them.
    for (int i = 0; i < 100000; ++i) {
        const long double a = static_cast<long double>(i) * 6.2831853071795864769L / 100000.0L;
        check(static_cast<float>(std::sin(a)), static_cast<float>(std::cos(a)));
    }
    std::printf("atan2: largest error %.6Lf ulp at (%a, %a)\n", worst.error, worst.x, worst.y);
    EXPECT_LT(worst.error, kUlpLimit) << "at (" << worst.x << ", " << worst.y << ")";
}

struct Special {
    float y;
    float x;
};

TEST(DeterministicMath, ZerosInfinitiesAndNanGiveCsAnswers) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const Special atan2Cases[] = {
        {0.0f, 1.0f},  {-0.0f, 1.0f},  {0.0f, -1.0f},   {-0.0f, -1.0f},  {0.0f, 0.0f},
        {-0.0f, 0.0f}, {0.0f, -0.0f},  {-0.0f, -0.0f},  {1.0f, 0.0f},    {-1.0f, -0.0f},
        {inf, inf},    {-inf, inf},    {inf, -inf},     {-inf, -inf},    {inf, 3.0f},
        {-2.0f, inf},  {2.0f, -inf},   {-2.0f, -inf},   {nan, 1.0f},     {1.0f, nan},
        {1.0f, 1.0f},  {-1.0f, -1.0f}, {1e-45f, 1e38f}, {3e38f, 1e-45f},
    };
    for (const Special& c : atan2Cases) {
        const float ours = deterministic::atan2(c.y, c.x);
        const float libm = std::atan2(c.y, c.x);
        EXPECT_EQ(std::isnan(ours), std::isnan(libm)) << c.y << ", " << c.x;
        if (!std::isnan(libm)) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(ours), std::bit_cast<std::uint32_t>(libm))
                << "atan2(" << c.y << ", " << c.x << ") = " << ours << ", libm " << libm;
        }
    }
    for (float x : {0.0f, -0.0f, 1e-30f, -1e-30f}) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(deterministic::sin(x)),
                  std::bit_cast<std::uint32_t>(x));
        EXPECT_EQ(deterministic::cos(x), 1.0f);
    }
    for (float x : {inf, -inf, nan}) {
        EXPECT_TRUE(std::isnan(deterministic::sin(x)));
        EXPECT_TRUE(std::isnan(deterministic::cos(x)));
    }
}

} // namespace
