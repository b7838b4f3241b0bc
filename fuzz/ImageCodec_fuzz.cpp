// Textures come from the data archive, which players can replace: any bytes
// handed to the image decoder give a picture whose pixels are all there, or
// an empty picture with a reason, never a crash or a read outside the input.
#include "kit/ImageCodec.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const Image image = decodeImage(data, size, error);
    if (image.empty()) {
        return 0;
    }
    if (image.channels != 1 && image.channels != 3 && image.channels != 4) {
        __builtin_trap(); // the texture upload knows no other layout
    }
    const std::size_t bytes = static_cast<std::size_t>(image.width) * image.height * image.channels;
    // Every pixel the texture upload would read; ASan checks the bounds.
    unsigned sum = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        sum += image.pixels.at(i);
    }
    volatile unsigned keep = sum;
    (void)keep;
    return 0;
}
