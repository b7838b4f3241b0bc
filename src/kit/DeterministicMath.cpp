#include "kit/DeterministicMath.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace {

// pi/2 in three parts: the first two have 33 significant bits, so that k
// times either is exact for |k| < 2^20; the third is the rest, rounded.
constexpr double kPiOver2Part1 = 0x1.921fb544p+0;
constexpr double kPiOver2Part2 = 0x1.0b4611a6p-34;
constexpr double kPiOver2Part3 = 0x1.3198a2e037073p-69;
constexpr double kPiOver2 = 0x1.921fb54442d18p+0;
constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// Adding and subtracting 1.5 * 2^52 rounds a double below 2^51 to an integer
// in the current rounding mode (to nearest) without calling libm.
constexpr double kRoundingShift = 0x1.8p+52;

// Below this the Cody-Waite reduction is exact enough (k < 2^20).
constexpr float kLargeArgument = 0x1p+19f;

// 2/pi as a binary fraction, 320 bits, most significant first: 2/pi =
// 0.a2f9836e... in hex. Enough for any float: the window read below starts
// at most at bit 103 and is 96 bits long.
constexpr std::uint64_t kTwoOverPiBits[5] = {0xa2f9836e4e441529ull, 0xfc2757d1f534ddc0ull,
                                             0xdb6295993c439041ull, 0xfe5163abdebbc561ull,
                                             0xb7246e3a424dd2e0ull};

struct Reduced {
    int quadrant; // x = quadrant * pi/2 + angle, modulo 2 pi; 0 to 3
    double angle; // radians, within about [-pi/4, pi/4]
};

// Cody-Waite: x - k pi/2 with k the nearest integer to x 2/pi. The first
// subtraction is exact (k * part 1 is exact and close to x), so the angle
// keeps its precision even when x lies close to a multiple of pi/2.
Reduced reduceSmall(float x) {
    const double d = x;
    const double k = (d * kTwoOverPi + kRoundingShift) - kRoundingShift;
    const double angle = ((d - k * kPiOver2Part1) - k * kPiOver2Part2) - k * kPiOver2Part3;
    return {static_cast<int>(static_cast<std::int64_t>(k) & 3), angle};
}

// Payne-Hanek for |x| >= 2^19: x = m 2^e with m a 24-bit integer. The bits
// of 2/pi worth 4 or more after multiplying by 2^e only add multiples of 2 pi,
// so a 96-bit window of 2/pi starting at bit e - 1 gives x 2/pi modulo 4 with
// a fraction of 94 or more bits: its integer part is the quadrant, the
// rounded-off fraction times pi/2 the angle.
Reduced reduceLarge(float x) {
    using U128 = unsigned __int128;
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(x) & 0x7fffffffu;
    const int e = static_cast<int>(bits >> 23) - 150;
    const std::uint64_t m = (bits & 0x7fffffu) | 0x800000u;

    const int first = e >= 2 ? e - 1 : 1; // 1-based index of the window's first bit
    const int word = (first - 1) / 64;
    const int shift = (first - 1) % 64;
    U128 top = (static_cast<U128>(kTwoOverPiBits[word]) << 64) | kTwoOverPiBits[word + 1];
    if (shift != 0) {
        top = (top << shift) | (kTwoOverPiBits[word + 2] >> (64 - shift));
    }
    const U128 window = top >> 32; // 96 bits

    const U128 product = window * m;  // below 2^120
    const int point = first + 95 - e; // product / 2^point is x 2/pi, modulo 4
    const U128 one = static_cast<U128>(1) << point;
    int quadrant = static_cast<int>((product >> point) & 3);
    __int128 fraction = static_cast<__int128>(product & (one - 1));
    if (fraction >= static_cast<__int128>(one >> 1)) {
        fraction -= static_cast<__int128>(one);
        quadrant = (quadrant + 1) & 3;
    }
    // 2^-point built from its bits: point lies between 94 and 100.
    const double scale = std::bit_cast<double>(static_cast<std::uint64_t>(1023 - point) << 52);
    const double angle = static_cast<double>(fraction) * scale * kPiOver2;
    return {quadrant, angle};
}

Reduced reduce(float x) {
    const float magnitude = x < 0.0f ? -x : x;
    if (magnitude < kLargeArgument) {
        return reduceSmall(x);
    }
    Reduced r = reduceLarge(magnitude);
    if (x < 0.0f) {
        r.quadrant = (4 - r.quadrant) & 3;
        r.angle = -r.angle;
    }
    return r;
}

// Taylor series on |a| <= pi/4 (plus a rounding): the first terms left out
// are below 2^-45 of the result. The coefficients are 1/n!, each the
// correctly rounded quotient of two exact doubles.
constexpr double kFactorial3 = 6.0;
constexpr double kFactorial5 = 120.0;
constexpr double kFactorial7 = 5040.0;
constexpr double kFactorial9 = 362880.0;
constexpr double kFactorial11 = 39916800.0;
constexpr double kFactorial13 = 6227020800.0;
constexpr double kFactorial2 = 2.0;
constexpr double kFactorial4 = 24.0;
constexpr double kFactorial6 = 720.0;
constexpr double kFactorial8 = 40320.0;
constexpr double kFactorial10 = 3628800.0;
constexpr double kFactorial12 = 479001600.0;
constexpr double kFactorial14 = 87178291200.0;

double sinKernel(double a) {
    const double s = a * a;
    const double p =
        -1.0 / kFactorial3 +
        s * (1.0 / kFactorial5 +
             s * (-1.0 / kFactorial7 +
                  s * (1.0 / kFactorial9 + s * (-1.0 / kFactorial11 + s * (1.0 / kFactorial13)))));
    return a + a * s * p;
}

double cosKernel(double a) {
    const double s = a * a;
    const double p = -1.0 / kFactorial2 +
                     s * (1.0 / kFactorial4 +
                          s * (-1.0 / kFactorial6 +
                               s * (1.0 / kFactorial8 +
                                    s * (-1.0 / kFactorial10 +
                                         s * (1.0 / kFactorial12 + s * (-1.0 / kFactorial14))))));
    return 1.0 + s * p;
}

// Below this sin x rounds to x and cos x to 1: x^2 / 6 and x^2 / 2 stay under
// half an ulp. Returning x keeps the sign of a zero.
constexpr float kTiny = 0x1p-12f;

bool tiny(float x) {
    return x > -kTiny && x < kTiny;
}

// atan(j / 8) for j = 0 to 8, correctly rounded (worked out to 60 digits).
constexpr double kArcTanOfEighths[9] = {
    0.0,
    0x1.fd5ba9aac2f6ep-4,
    0x1.f5b75f92c80ddp-3,
    0x1.6f61941e4def1p-2,
    0x1.dac670561bb4fp-2,
    0x1.1e00babdefeb4p-1,
    0x1.4978fa3269ee1p-1,
    0x1.700a7c5784634p-1,
    0x1.921fb54442d18p-1,
};

// atan t for 0 <= t <= 1: atan t = atan c + atan((t - c) / (1 + t c)) with
// c the nearest multiple of 1/8, which leaves |u| <= 1/16 for a Taylor series
// to u^11 (the next term is below 2^-52).
double arcTanUnit(double t) {
    const int j = static_cast<int>(t * 8.0 + 0.5);
    const double c = j / 8.0;
    const double u = (t - c) / (1.0 + t * c);
    const double s = u * u;
    const double p =
        -1.0 / 3.0 + s * (1.0 / 5.0 + s * (-1.0 / 7.0 + s * (1.0 / 9.0 + s * (-1.0 / 11.0))));
    return kArcTanOfEighths[j] + (u + u * s * p);
}

bool isNaN(float x) {
    return x != x;
}

} // namespace

namespace deterministic {

float sin(float x) {
    if (tiny(x)) {
        return x;
    }
    if (isNaN(x) || x - x != 0.0f) { // NaN or an infinity
        return std::numeric_limits<float>::quiet_NaN();
    }
    const Reduced r = reduce(x);
    switch (r.quadrant) {
    case 0:
        return static_cast<float>(sinKernel(r.angle));
    case 1:
        return static_cast<float>(cosKernel(r.angle));
    case 2:
        return static_cast<float>(-sinKernel(r.angle));
    default:
        return static_cast<float>(-cosKernel(r.angle));
    }
}

float cos(float x) {
    if (tiny(x)) {
        return 1.0f;
    }
    if (isNaN(x) || x - x != 0.0f) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    const Reduced r = reduce(x);
    switch (r.quadrant) {
    case 0:
        return static_cast<float>(cosKernel(r.angle));
    case 1:
        return static_cast<float>(-sinKernel(r.angle));
    case 2:
        return static_cast<float>(-cosKernel(r.angle));
    default:
        return static_cast<float>(sinKernel(r.angle));
    }
}

float atan2(float y, float x) {
    if (isNaN(x) || isNaN(y)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    const bool negativeY = std::bit_cast<std::uint32_t>(y) >> 31;
    const bool negativeX = std::bit_cast<std::uint32_t>(x) >> 31; // -0 counts as negative
    const double ay = negativeY ? -static_cast<double>(y) : y;
    const double ax = negativeX ? -static_cast<double>(x) : x;
    constexpr double kInfinity = std::numeric_limits<double>::infinity();

    double angle; // of (ax, ay), in [0, pi/2]
    if (ay == 0.0) {
        angle = 0.0;
    } else if (ax == 0.0) {
        angle = kPiOver2;
    } else if (ax == kInfinity && ay == kInfinity) {
        angle = kPiOver2 / 2.0;
    } else if (ay <= ax) {
        angle = arcTanUnit(ay / ax); // an infinite ax gives 0
    } else {
        angle = kPiOver2 - arcTanUnit(ax / ay); // an infinite ay gives pi/2
    }
    if (negativeX) {
        angle = kPi - angle;
    }
    const float result = static_cast<float>(angle);
    return negativeY ? -result : result;
}

} // namespace deterministic
