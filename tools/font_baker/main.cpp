// font_baker: renders a TrueType face into the game's bitmap font file.
//
//   font_baker FONT.ttf OUT.fnt [--preview PREVIEW.png] [--atlas ATLAS.png]
//
// The cell size is 32 texels (a 512 x 256 texture): the game draws its text at
// sizes 12 and 18, that is 18 and 27 pixels per cell at 800 x 600, so the
// texture is only ever slightly minified and stays crisp under mip-mapping.

#include "FontAtlas.h"
#include "FontFile.h"
#include "GlyphRenderer.h"
#include "PngFile.h"
#include "TextPreview.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

constexpr int kCellTexels = 32;
constexpr int kTracking = 1; // texels between letters, room for the outline

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::printf("font_baker: cannot create %s\n", path.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

bool writePreview(const FontAtlas& atlas, const std::string& path) {
    std::vector<PreviewLine> lines = {
        {"Fps: 59.9   Fps: 143.2", 12, 40, 20},
        {"100  75  42   0  -10", 18, 60, 50, 255, 255, 255},
        {" 66", 18, 300, 50, 255, 170, 170},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 18, 20, 90},
        {"abcdefghijklmnopqrstuvwxyz", 18, 20, 125},
        {"0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", 12, 20, 160},
        {"The quick brown fox jumps over the lazy dog.", 12, 20, 185},
        {"The quick brown fox jumps over the lazy dog.", 18, 20, 210},
    };
    return writePng(path, 800, 250, 3, renderPreview(atlas, 800, 250, lines));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::printf("usage: font_baker FONT.ttf OUT.fnt [--preview PNG] [--atlas PNG]\n");
        return 2;
    }
    try {
        GlyphRenderer renderer(argv[1]);
        FontAtlas atlas = bakeFontAtlas(renderer, kCellTexels, kTracking);
        if (!writeFile(argv[2], encodeFontFile(atlas))) {
            return 1;
        }
        for (int i = 3; i + 1 < argc; i += 2) {
            std::string option = argv[i];
            bool ok = option == "--preview" ? writePreview(atlas, argv[i + 1])
                      : option == "--atlas"
                          ? writePng(argv[i + 1], atlas.width, atlas.height, 1, atlas.alpha)
                          : false;
            if (!ok) {
                std::printf("font_baker: %s %s failed\n", argv[i], argv[i + 1]);
                return 1;
            }
        }
    } catch (const std::exception& error) {
        std::printf("font_baker: %s\n", error.what());
        return 1;
    }
    return 0;
}
