#pragma once
// A decoded picture in memory: 8 bits per channel, 1 (luminance or alpha),
// 3 (RGB) or 4 (RGBA) channels, rows stored top to bottom without padding.
// Plain value type; the codecs that fill and write it live in ImageCodec.

#include <cstddef>
#include <cstdint>
#include <vector>

struct Image {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<std::uint8_t> pixels; // width * height * channels bytes

    bool empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
    const std::uint8_t* pixel(int x, int y) const {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * channels;
    }
};
