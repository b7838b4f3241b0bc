// Font files are read from the data archive, which players can replace: a
// file the parser accepts must hold every texel it promises, and a file it
// refuses must be refused without reading past the bytes it was given.
// The texture upload needs a window, so the fuzzer stops before it and reads
// the glyph bytes itself.
#include "resources/BitmapFont.h"
#include "resources/FontFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FontFile file;
    std::string error;
    if (!parseFontFile(data, size, file, error)) {
        return 0;
    }
    // Every texel the upload would read; ASan checks the bounds.
    const std::size_t texels = static_cast<std::size_t>(file.textureWidth) * file.textureHeight;
    unsigned sum = 0;
    for (std::size_t i = 0; i < texels; ++i) {
        sum += file.texels()[i];
    }
    volatile unsigned keep = sum;
    (void)keep;

    // What the loader builds from the parse; the layout divides by the cell size.
    const BitmapFont font(file.advance, file.cellSize, file.baseline, Ref<Texture>(), nullptr);
    std::string everyByte(256, '\0');
    for (int b = 0; b < 256; ++b) {
        everyByte[static_cast<std::size_t>(b)] = static_cast<char>(b);
    }
    font.stringBounds(everyByte, 16.0);
    return 0;
}
