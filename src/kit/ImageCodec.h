#pragma once
// Image files in memory to Image and back.
//
// What callers may rely on:
// - decodeImage recognises the format by the content, not by a file name:
//   PNG (libpng), JPEG (libjpeg), and BMP, ICO, PCX, PBM/PGM/PPM and TGA
//   (SDL_image's decoders; TGA has no signature and is tried last).
// - The result has 1 channel for grey pictures without transparency, 4 when
//   the file carries alpha (an alpha channel, a transparent palette entry or
//   a colour key; grey with alpha becomes RGBA), and 3 otherwise. Palettes
//   are expanded. 16-bit samples are reduced to 8 bits.
// - On failure the result is empty and `error` says why; no input, however
//   malformed, reads outside the given bytes. Pictures wider or taller than
//   kMaxImageSide are refused rather than allocated.
// - encodePng writes 1, 3 or 4 channel images as 8-bit PNG; writePng puts
//   them in a file, creating its folder when it is missing.

#include "kit/Image.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// No OpenGL texture is larger than this on the hardware we run on.
constexpr int kMaxImageSide = 16384;

Image decodeImage(const std::uint8_t* bytes, std::size_t size, std::string& error);

// False when the image is empty, has another channel count, or encoding fails.
bool encodePng(const Image& image, std::vector<std::uint8_t>& out);

// Encodes the image as PNG and writes it, creating the parent directory when
// it is missing. False when anything fails; the caller decides what to say.
bool writePng(const Image& image, const std::string& fileName);
