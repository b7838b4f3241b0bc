/*
 * Builds every mip level from the one before it, starting at the caller's texels, and returns the
 * smaller levels without a copy of level 0. The Image overload turns away empty pictures and
 * forwards to the pointer overload, which checks the sides and calls halve until both are 1.
 */
#include "kit/MipChain.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace {

bool isPowerOfTwo(int v) {
    // v & (v - 1) clears the lowest set bit: 8 & 7 is 0, but 6 & 5 is 4. Zero would pass that
    // test, hence v > 0.
    return v > 0 && (v & (v - 1)) == 0;
}

Image halve(const std::uint8_t* texels, int width, int height, int c) {
    Image out;
    out.channels = c;
    out.width = width > 1 ? width / 2 : 1;
    out.height = height > 1 ? height / 2 : 1;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * c);
    std::uint8_t* to = out.pixels.data();
    // Each output texel reads two source texels, so a 1 x 1 source would be overrun; the loop in
    // buildMipChain stops before that.
    if (width == 1 || height == 1) {
        // One row or one column: pairs along it, truncated.
        const std::size_t count = static_cast<std::size_t>(out.width) * out.height;
        const std::uint8_t* from = texels;
        for (std::size_t i = 0; i < count; ++i, from += 2 * c) {
            for (int k = 0; k < c; ++k) {
                *to++ = static_cast<std::uint8_t>((from[k] + from[c + k]) / 2);
            }
        }
        return out;
    }
    const std::size_t row = static_cast<std::size_t>(width) * c;
    for (int y = 0; y < out.height; ++y) {
        const std::uint8_t* top = texels + 2 * static_cast<std::size_t>(y) * row;
        const std::uint8_t* bottom = top + row;
        for (int x = 0; x < out.width; ++x, top += 2 * c, bottom += 2 * c) {
            // Adding 2 before dividing by 4 rounds to nearest: samples 1, 1, 0, 0 give 1, not 0.
            for (int k = 0; k < c; ++k) {
                *to++ = static_cast<std::uint8_t>(
                    (top[k] + top[c + k] + bottom[k] + bottom[c + k] + 2) / 4);
            }
        }
    }
    return out;
}

} // namespace

std::vector<Image> buildMipChain(const std::uint8_t* texels, int width, int height, int channels) {
    std::vector<Image> chain;
    if (!texels || channels <= 0 || !isPowerOfTwo(width) || !isPowerOfTwo(height)) {
        return chain;
    }
    // An 8 x 2 picture yields 4 x 1, 2 x 1 and 1 x 1; a 1 x 1 picture yields an empty chain.
    while (width > 1 || height > 1) {
        // Made before push_back, which may move the level it is made from.
        Image next =
            halve(chain.empty() ? texels : chain.back().pixels.data(), width, height, channels);
        width = next.width;
        height = next.height;
        chain.push_back(std::move(next));
    }
    return chain;
}

std::vector<Image> buildMipChain(const Image& level0) {
    if (level0.empty()) {
        return {};
    }
    return buildMipChain(level0.pixels.data(), level0.width, level0.height, level0.channels);
}
