// asset_baker: draws every texture of the default game as a PNG file.
//
//   asset_baker OUTDIR [--fonts DIR] [--only NAME] [--icons]
//
// Files go to OUTDIR/<data file name> (e.g. OUTDIR/textures/menu.png). No
// picture names a key: the game draws the keys from the player's bindings.
// --only draws just the pictures whose file name contains NAME. --icons draws
// the application icons instead of the game's pictures (OUTDIR/hicolor/...).

#include "GlyphRenderer.h"
#include "Picture.h"
#include "PngFile.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

namespace {

// Pictures up to this width are sprites; their borders are faded out.
constexpr int kLargestSprite = 256;

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: asset_baker OUTDIR [--fonts DIR] [--only NAME] [--icons]\n");
        return 2;
    }
    std::filesystem::path outDir = argv[1];
    std::string fonts = "/usr/share/fonts/truetype/dejavu";
    std::string only;
    bool icons = false;
    for (int i = 2; i < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--icons") {
            icons = true;
            --i; // takes no value
        } else if (i + 1 == argc) {
            std::printf("asset_baker: %s needs a value\n", option.c_str());
            return 2;
        } else if (option == "--fonts") {
            fonts = argv[i + 1];
        } else if (option == "--only") {
            only = argv[i + 1];
        } else {
            std::printf("asset_baker: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    try {
        GlyphRenderer bold(fonts + "/DejaVuSans-Bold.ttf");
        GlyphRenderer condensed(fonts + "/DejaVuSansCondensed-Bold.ttf");
        GlyphRenderer book(fonts + "/DejaVuSans.ttf");
        BakeContext context{&bold, &condensed, &book};

        std::vector<Picture> pictures;
        if (icons) {
            pictures = iconPictures();
        } else {
            for (auto group :
                 {shipPictures, shotPictures, arenaPictures, screenPictures, particlePictures}) {
                for (Picture& p : group()) {
                    pictures.push_back(std::move(p));
                }
            }
        }
        for (const Picture& picture : pictures) {
            if (!only.empty() && picture.file.find(only) == std::string::npos) {
                continue;
            }
            Canvas canvas = picture.draw(context);
            if (!icons && !picture.opaque && canvas.frame().width <= kLargestSprite) {
                canvas.fadeEdges(canvas.frame().width / 10);
            }
            std::filesystem::path path = outDir / picture.file;
            std::filesystem::create_directories(path.parent_path());
            const Frame& f = canvas.frame();
            bool ok = picture.opaque ? writePng(path, f.width, f.height, 3, canvas.rgb8())
                                     : writePng(path, f.width, f.height, 4, canvas.rgba8());
            if (!ok) {
                return 1;
            }
        }
    } catch (const std::exception& error) {
        std::printf("asset_baker: %s\n", error.what());
        return 1;
    }
    return 0;
}
