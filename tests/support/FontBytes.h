#pragma once
// Font files made in the test, in the game's format: a little-endian payload
// length, then the zlib-compressed payload (version, 128 advances, baseline,
// texture width field, W x H coverage bytes).

#include <array>
#include <cstdint>
#include <functional>
#include <vector>
#include <zlib.h>

struct FontSpec {
    std::uint16_t widthField = 512; // T: cells are T / 16 texels
    std::uint16_t baseline = 24;
    std::array<std::uint16_t, 128> advance{};
    // Coverage of texel (x, y) of the whole W x H texture.
    std::function<std::uint8_t(int x, int y)> coverage = [](int, int) { return 0; };
    // Texel bytes written; -1 writes all W x H.
    long texelBytes = -1;
};

inline std::uint32_t powerOfTwoAtLeast(std::uint32_t v) {
    std::uint32_t p = 1;
    while (p < v) {
        p <<= 1;
    }
    return p;
}

inline std::vector<std::uint8_t> fontPayload(const FontSpec& layout) {
    std::vector<std::uint8_t> payload;
    auto put16 = [&payload](std::uint32_t v) {
        payload.push_back(static_cast<std::uint8_t>(v));
        payload.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    put16(1); // version
    put16(0);
    for (std::uint16_t a : layout.advance) {
        put16(a);
    }
    put16(layout.baseline);
    put16(layout.widthField);
    const int cell = layout.widthField / 16;
    const int w = static_cast<int>(powerOfTwoAtLeast(16u * cell));
    const int h = static_cast<int>(powerOfTwoAtLeast(8u * cell));
    const long all = cell > 0 ? static_cast<long>(w) * h : 0;
    const long count = layout.texelBytes < 0 ? all : layout.texelBytes;
    for (long i = 0; i < count; ++i) {
        payload.push_back(i < all ? layout.coverage(static_cast<int>(i % w), static_cast<int>(i / w))
                                  : 0);
    }
    return payload;
}

// The file for a payload; `lengthField` overrides the stored payload length.
inline std::vector<std::uint8_t> fontFile(const std::vector<std::uint8_t>& payload,
                                          long long lengthField = -1) {
    uLongf size = compressBound(static_cast<uLong>(payload.size()));
    std::vector<std::uint8_t> file(4 + size);
    compress(file.data() + 4, &size, payload.data(), static_cast<uLong>(payload.size()));
    file.resize(4 + size);
    const auto length = static_cast<std::uint32_t>(
        lengthField < 0 ? static_cast<long long>(payload.size()) : lengthField);
    for (int i = 0; i < 4; ++i) {
        file[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
    }
    return file;
}
