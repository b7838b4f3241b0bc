// PNG through libpng's simplified interface, which does its own error
// recovery and never reads past the buffer it is given.

#include "kit/ImageCodec.h"
#include "kit/ImageFormats.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <png.h>

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

int channelsOf(png_uint_32 format) {
    if (format & PNG_FORMAT_FLAG_ALPHA) {
        return 4;
    }
    return (format & PNG_FORMAT_FLAG_COLOR) ? 3 : 1;
}

png_uint_32 formatFor(int channels) {
    switch (channels) {
    case 1:
        return PNG_FORMAT_GRAY;
    case 3:
        return PNG_FORMAT_RGB;
    default:
        return PNG_FORMAT_RGBA;
    }
}

} // namespace

bool isPng(const std::uint8_t* bytes, std::size_t size) {
    return size >= sizeof kSignature && std::memcmp(bytes, kSignature, sizeof kSignature) == 0;
}

Image decodePng(const std::uint8_t* bytes, std::size_t size, std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes, size)) {
        error = png.message;
        return {};
    }
    if (!imageSizeAllowed(png.width, png.height)) {
        png_image_free(&png);
        error = "picture too large";
        return {};
    }
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.channels = channelsOf(png.format);
    png.format = formatFor(image.channels);
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        error = png.message;
        png_image_free(&png);
        return {};
    }
    return image;
}

bool encodePng(const Image& image, std::vector<std::uint8_t>& out) {
    out.clear();
    if (image.empty() || (image.channels != 1 && image.channels != 3 && image.channels != 4) ||
        image.pixels.size() <
            static_cast<std::size_t>(image.width) * image.height * image.channels) {
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = formatFor(image.channels);

    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(png, size, 0, image.pixels.data(), 0, nullptr)) {
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels.data(), 0, nullptr)) {
        out.clear();
        return false;
    }
    out.resize(size);
    return true;
}

bool writePng(const Image& image, const std::string& fileName) {
    std::vector<std::uint8_t> encoded;
    if (!encodePng(image, encoded)) {
        return false;
    }
    const std::filesystem::path parent = std::filesystem::path(fileName).parent_path();
    std::error_code ignored;
    if (!parent.empty()) {
        std::filesystem::create_directories(parent, ignored);
    }
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    if (!file) {
        return false;
    }
    const bool written = std::fwrite(encoded.data(), 1, encoded.size(), file) == encoded.size();
    return std::fclose(file) == 0 && written;
}
