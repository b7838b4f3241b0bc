#pragma once
// The size a picture's header claims, for the formats SDL_image decodes.

#include <cstddef>
#include <cstdint>

enum class PictureFormat { Bmp, Ico, Pcx, Pnm, Tga };

struct PictureSize {
    long width = 0;
    long height = 0;
};

// False when the bytes are too short to hold the header's size fields.
bool claimedPictureSize(PictureFormat format, const std::uint8_t* bytes, std::size_t size,
                        PictureSize& claimed);
