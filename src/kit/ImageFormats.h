#pragma once
// The individual decoders behind decodeImage (ImageCodec.h). Each takes the
// whole file in memory and returns an empty Image with `error` set when the
// bytes are not a picture it can read.

#include "kit/Image.h"

#include <cstddef>
#include <cstdint>
#include <string>

bool isPng(const std::uint8_t* bytes, std::size_t size);
bool isJpeg(const std::uint8_t* bytes, std::size_t size);

Image decodePng(const std::uint8_t* bytes, std::size_t size, std::string& error);
Image decodeJpeg(const std::uint8_t* bytes, std::size_t size, std::string& error);
// BMP, ICO, PCX, PNM and TGA through SDL_image.
Image decodeWithSdlImage(const std::uint8_t* bytes, std::size_t size, std::string& error);

bool imageSizeAllowed(long width, long height);
