// JPEG through libjpeg. libjpeg reports fatal errors through a callback that
// must not return; it jumps back here instead, so nothing with a destructor
// may live between setjmp and the calls that can fail.

// jpeglib.h uses size_t and FILE without including their headers.
#include "kit/ImageFormats.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void failJump(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    info->err->format_message(info, manager->message);
    std::longjmp(manager->jump, 1);
}

void ignoreMessage(j_common_ptr) {}

// Adobe writes CMYK JPEGs with inverted samples: full ink is 0.
void cmykToRgb(const JSAMPLE* cmyk, std::uint8_t* rgb, int width) {
    for (int x = 0; x < width; ++x) {
        const int k = cmyk[4 * x + 3];
        for (int c = 0; c < 3; ++c) {
            rgb[3 * x + c] = static_cast<std::uint8_t>(cmyk[4 * x + c] * k / 255);
        }
    }
}

// Everything after setjmp works on plain data; `scanline` is allocated by
// libjpeg's own pool, which jpeg_destroy_decompress frees.
bool readScanlines(jpeg_decompress_struct& info, ErrorManager& errors, Image& image) {
    if (setjmp(errors.jump)) {
        return false;
    }
    jpeg_read_header(&info, TRUE);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
    info.out_color_space = cmyk ? JCS_CMYK : (grey ? JCS_GRAYSCALE : JCS_RGB);
    jpeg_calc_output_dimensions(&info);
    if (!imageSizeAllowed(info.output_width, info.output_height)) {
        std::snprintf(errors.message, sizeof errors.message, "picture too large");
        return false;
    }
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    const int channels = grey ? 1 : 3;
    image.width = width;
    image.height = height;
    image.channels = channels;
    image.pixels.resize(static_cast<std::size_t>(width) * height * channels);
    JSAMPARRAY scanline =
        (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                  static_cast<JDIMENSION>(width * info.output_components), 1);
    while (info.output_scanline < info.output_height) {
        std::uint8_t* row =
            image.pixels.data() + static_cast<std::size_t>(info.output_scanline) * width * channels;
        jpeg_read_scanlines(&info, scanline, 1);
        if (cmyk) {
            cmykToRgb(scanline[0], row, width);
        } else {
            std::copy(scanline[0], scanline[0] + width * channels, row);
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

bool isJpeg(const std::uint8_t* bytes, std::size_t size) {
    return size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

Image decodeJpeg(const std::uint8_t* bytes, std::size_t size, std::string& error) {
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = failJump;
    errors.base.output_message = ignoreMessage;
    errors.message[0] = '\0';
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));

    Image image;
    const bool ok = readScanlines(info, errors, image);
    jpeg_destroy_decompress(&info);
    if (!ok) {
        error = errors.message;
        return {};
    }
    return image;
}
