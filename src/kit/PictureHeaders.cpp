// The picture size a BMP, ICO, PCX, PNM or TGA header claims, read before
// SDL_image is asked to decode: SDL_image allocates (and clears) the whole
// surface its header names before it reads a single pixel, so a damaged
// header of a few bytes could cost gigabytes.

#include "kit/PictureHeaders.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

std::uint32_t u16(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0] | p[1] << 8);
}

std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

long s32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(u32(p));
}

// A bitmap info header at `at`: the core header (12 bytes) has 16-bit sides,
// the later ones 32-bit, the height negative for top-down pictures.
bool bitmapInfoSize(const std::uint8_t* bytes, std::size_t size, std::size_t at,
                    PictureSize& claimed) {
    if (at > size || size - at < 12) {
        return false;
    }
    if (u32(bytes + at) == 12) {
        claimed = {u16(bytes + at + 4), u16(bytes + at + 6)};
    } else {
        claimed = {std::labs(s32(bytes + at + 4)), std::labs(s32(bytes + at + 8))};
    }
    return true;
}

bool bmpSize(const std::uint8_t* bytes, std::size_t size, PictureSize& claimed) {
    return bitmapInfoSize(bytes, size, 14, claimed);
}

// Every entry of the icon directory points at a bitmap whose header height
// counts the colour and the mask rows: the largest entry counts.
bool icoSize(const std::uint8_t* bytes, std::size_t size, PictureSize& claimed) {
    if (size < 6) {
        return false;
    }
    const std::size_t count = u16(bytes + 4);
    bool found = false;
    claimed = {0, 0};
    for (std::size_t i = 0; i < count && 6 + 16 * (i + 1) <= size; ++i) {
        PictureSize entry;
        if (bitmapInfoSize(bytes, size, u32(bytes + 6 + 16 * i + 12), entry)) {
            claimed.width = std::max(claimed.width, entry.width);
            claimed.height = std::max(claimed.height, entry.height / 2);
            found = true;
        }
    }
    return found;
}

bool pcxSize(const std::uint8_t* bytes, std::size_t size, PictureSize& claimed) {
    if (size < 12) {
        return false;
    }
    claimed = {static_cast<long>(u16(bytes + 8)) - static_cast<long>(u16(bytes + 4)) + 1,
               static_cast<long>(u16(bytes + 10)) - static_cast<long>(u16(bytes + 6)) + 1};
    return true;
}

// A number as SDL_image's PNM reader reads it: white space and comments
// (from '#' to the end of the line) skipped, then the first other byte taken
// as a digit whatever it is, then the digits after it; the byte that ends the
// number is used up. False at the end of the bytes, where the reader fails.
bool readPnmNumber(const std::uint8_t* bytes, std::size_t size, std::size_t& at, long& number) {
    constexpr long kHuge = 1L << 40;
    int ch = 0;
    do {
        if (at >= size) {
            return false;
        }
        ch = bytes[at++];
        if (ch == '#') {
            do {
                if (at >= size) {
                    return false;
                }
                ch = bytes[at++];
            } while (ch != '\r' && ch != '\n');
        }
    } while (std::isspace(ch));
    number = 0;
    do {
        number = std::clamp(number * 10 + (ch - '0'), -kHuge, kHuge);
        if (at >= size) {
            return false;
        }
        ch = bytes[at++];
    } while (std::isdigit(ch));
    return true;
}

// "P1".."P6", then the width and the height.
bool pnmSize(const std::uint8_t* bytes, std::size_t size, PictureSize& claimed) {
    std::size_t at = 2;
    return readPnmNumber(bytes, size, at, claimed.width) &&
           readPnmNumber(bytes, size, at, claimed.height);
}

bool tgaSize(const std::uint8_t* bytes, std::size_t size, PictureSize& claimed) {
    if (size < 18) {
        return false;
    }
    claimed = {u16(bytes + 12), u16(bytes + 14)};
    return true;
}

} // namespace

bool claimedPictureSize(PictureFormat format, const std::uint8_t* bytes, std::size_t size,
                        PictureSize& claimed) {
    switch (format) {
    case PictureFormat::Bmp:
        return bmpSize(bytes, size, claimed);
    case PictureFormat::Ico:
        return icoSize(bytes, size, claimed);
    case PictureFormat::Pcx:
        return pcxSize(bytes, size, claimed);
    case PictureFormat::Pnm:
        return pnmSize(bytes, size, claimed);
    case PictureFormat::Tga:
        return tgaSize(bytes, size, claimed);
    }
    return false;
}
