// BMP, ICO, PCX, PNM and TGA through SDL_image 1.2. Only these decoders are
// asked, so that PNG and JPEG always go through our own libpng and libjpeg
// paths and no other format sneaks in. The surfaces SDL_image returns come in
// many layouts (palettes, 16-bit masks, colour keys); SDL_GetRGBA reads them
// all, one pixel at a time.

#include "kit/ImageFormats.h"
#include "kit/PictureHeaders.h"

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <cstdint>

namespace {

struct Decoder {
    int (*is)(SDL_RWops*);
    SDL_Surface* (*load)(SDL_RWops*);
    PictureFormat format;
};

// None of these formats packs more than 128 pixels into a byte: the longest
// run-length packets (TGA 128 pixels, BMP 255, PCX 63) take two bytes.
constexpr std::uint64_t kMaxPixelsPerFileByte = 128;

// TGA has no signature; it is tried when no other decoder claims the bytes.
constexpr Decoder kDecoders[] = {
    {IMG_isBMP, IMG_LoadBMP_RW, PictureFormat::Bmp},
    {IMG_isICO, IMG_LoadICO_RW, PictureFormat::Ico},
    {IMG_isPCX, IMG_LoadPCX_RW, PictureFormat::Pcx},
    {IMG_isPNM, IMG_LoadPNM_RW, PictureFormat::Pnm},
    {nullptr, IMG_LoadTGA_RW, PictureFormat::Tga},
};

Uint32 pixelAt(const SDL_Surface* surface, int x, int y) {
    const int bytes = surface->format->BytesPerPixel;
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * bytes;
    switch (bytes) {
    case 1:
        return *p;
    case 2:
        return *reinterpret_cast<const Uint16*>(p);
    case 3:
        return SDL_BYTEORDER == SDL_LIL_ENDIAN ? p[0] | p[1] << 8 | p[2] << 16
                                               : p[2] | p[1] << 8 | p[0] << 16;
    default:
        return *reinterpret_cast<const Uint32*>(p);
    }
}

// Why a picture of this size is not decoded from a file of `fileSize` bytes,
// or nothing.
const char* sizeRefusal(long width, long height, std::size_t fileSize) {
    if (width <= 0 || height <= 0) {
        return "picture without pixels";
    }
    if (!imageSizeAllowed(width, height)) {
        return "picture too large";
    }
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) >
        fileSize * kMaxPixelsPerFileByte) {
        // Decoders hand back cut-short pictures with the rest made up; a
        // header's size alone must not cost seconds and gigabytes.
        return "picture larger than its file can hold";
    }
    return nullptr;
}

bool isGreyPalette(const SDL_Palette* palette) {
    for (int i = 0; i < palette->ncolors; ++i) {
        const SDL_Color& c = palette->colors[i];
        if (c.r != c.g || c.g != c.b) {
            return false;
        }
    }
    return true;
}

Image toImage(SDL_Surface* surface) {
    const SDL_PixelFormat* format = surface->format;
    const bool keyed = (surface->flags & SDL_SRCCOLORKEY) != 0;
    Image image;
    image.width = surface->w;
    image.height = surface->h;
    if (format->Amask != 0 || keyed) {
        image.channels = 4;
    } else if (format->palette && isGreyPalette(format->palette)) {
        image.channels = 1;
    } else {
        image.channels = 3;
    }
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * image.channels);

    SDL_LockSurface(surface);
    std::uint8_t* out = image.pixels.data();
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Uint32 pixel = pixelAt(surface, x, y);
            Uint8 rgba[4];
            SDL_GetRGBA(pixel, surface->format, &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
            if (keyed && pixel == format->colorkey) {
                rgba[3] = 0;
            }
            for (int c = 0; c < image.channels; ++c) {
                *out++ = rgba[image.channels == 4 ? c : c % 3];
            }
        }
    }
    SDL_UnlockSurface(surface);
    return image;
}

} // namespace

Image decodeWithSdlImage(const std::uint8_t* bytes, std::size_t size, std::string& error) {
    if (size > static_cast<std::size_t>(INT32_MAX)) {
        error = "file too large";
        return {};
    }
    SDL_RWops* source = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!source) {
        error = SDL_GetError();
        return {};
    }
    SDL_Surface* surface = nullptr;
    bool claimed = false;
    const char* refusal = nullptr;
    for (const Decoder& decoder : kDecoders) {
        SDL_RWseek(source, 0, RW_SEEK_SET);
        if (decoder.is && !decoder.is(source)) {
            continue;
        }
        claimed = decoder.is != nullptr;
        // A header too short to name a size is left to the decoder to refuse.
        PictureSize header;
        if (claimedPictureSize(decoder.format, bytes, size, header)) {
            refusal = sizeRefusal(header.width, header.height, size);
        }
        if (!refusal) {
            SDL_RWseek(source, 0, RW_SEEK_SET);
            surface = decoder.load(source);
        }
        break;
    }
    SDL_RWclose(source); // closing a memory source also frees it
    if (refusal) {
        error = refusal;
        return {};
    }
    if (!surface) {
        error = claimed ? SDL_GetError() : "not a picture in a known format";
        return {};
    }
    // The header was read by our own rules; the decoder's own reading wins.
    Image image;
    if (const char* late = sizeRefusal(surface->w, surface->h, size)) {
        error = late;
    } else {
        image = toImage(surface);
    }
    SDL_FreeSurface(surface);
    return image;
}
