// PNG through libpng. Decoding uses the classic interface with the
// transforms chosen here: a texture holds the numbers its file stores, as the
// other formats are read. The simplified interface converts colour spaces
// (it takes 16-bit samples without a colour-space chunk as linear light,
// re-encodes by gAMA) and scrambles interlaced 16-bit pictures with alpha.
// Encoding keeps the simplified interface: it writes only 8-bit samples.

#include "kit/ImageCodec.h"
#include "kit/ImageFormats.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <png.h>

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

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

// The bytes libpng reads from, and the first error it met.
struct PngInput {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t at;
    std::string error;
};

void readInput(png_structp png, png_bytep out, png_size_t count) {
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (count > input->size - input->at) {
        png_error(png, "file cut short");
    }
    std::memcpy(out, input->bytes + input->at, count);
    input->at += count;
}

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* input = static_cast<PngInput*>(png_get_error_ptr(png));
    if (input->error.empty()) {
        input->error = message;
    }
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Samples as stored, 8 bits each: palettes expanded, transparency as alpha,
// grey with alpha as RGBA, 16-bit samples to their nearest 8-bit value, small
// grey samples stretched to 0..255. No gamma or colour-space chunk is read.
void chooseTransforms(png_structp png, png_infop info) {
    const int type = png_get_color_type(png, info);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_scale_16(png);
    png_set_packing(png);
    if (type == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (type == PNG_COLOR_TYPE_GRAY) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (transparency) {
        png_set_tRNS_to_alpha(png);
    }
    if ((type & PNG_COLOR_MASK_COLOR) == 0 && ((type & PNG_COLOR_MASK_ALPHA) || transparency)) {
        png_set_gray_to_rgb(png);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

// Reads the whole picture into image; false with input.error on any fault.
// Nothing here owns memory that a jump out of libpng would leak: the image
// and the row table belong to the caller.
bool readPng(png_structp png, png_infop info, PngInput& input, Image& image,
             std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_read_fn(png, &input, readInput);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!imageSizeAllowed(width, height)) {
        input.error = "picture too large";
        return false;
    }
    chooseTransforms(png, info);
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.channels = png_get_channels(png, info);
    const std::size_t stride = png_get_rowbytes(png, info);
    image.pixels.resize(stride * height);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = image.pixels.data() + y * stride;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

} // namespace

bool isPng(const std::uint8_t* bytes, std::size_t size) {
    return size >= sizeof kSignature && std::memcmp(bytes, kSignature, sizeof kSignature) == 0;
}

Image decodePng(const std::uint8_t* bytes, std::size_t size, std::string& error) {
    PngInput input{bytes, size, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &input, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory";
        return {};
    }
    Image image;
    std::vector<png_bytep> rows;
    const bool read = readPng(png, info, input, image, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read) {
        error = input.error.empty() ? "unreadable PNG" : input.error;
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
