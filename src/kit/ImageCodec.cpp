/*
 * Tries the format tests in order and hands the bytes to the first decoder that matches.
 */
#include "kit/ImageCodec.h"

#include "kit/ImageFormats.h"

// Sides from 1 to 16384 pass; 0 or 16385 fails.
bool imageSizeAllowed(long width, long height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
}

Image decodeImage(const std::uint8_t* bytes, std::size_t size, std::string& error) {
    error.clear();
    if (!bytes || size == 0) {
        error = "no data";
        return {};
    }
    if (isPng(bytes, size)) {
        return decodePng(bytes, size, error);
    }
    if (isJpeg(bytes, size)) {
        return decodeJpeg(bytes, size, error);
    }
    // No test guards this fallback, so unrecognised bytes also end here and it must report them.
    return decodeWithSdlImage(bytes, size, error);
}
