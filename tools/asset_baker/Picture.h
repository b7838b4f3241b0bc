#pragma once
// The list of pictures the asset baker draws. Each picture is a function that
// paints a Canvas; the file name is the data file name the settings use.

#include "Canvas.h"

#include <functional>
#include <string>
#include <vector>

class GlyphRenderer;

// What the pictures with words need: the faces.
struct BakeContext {
    GlyphRenderer* bold = nullptr;
    GlyphRenderer* condensed = nullptr;
    GlyphRenderer* book = nullptr;
};

struct Picture {
    std::string file;    // path inside the data location, e.g. "textures/p1_top.png"
    bool opaque = false; // written as RGB without alpha
    std::function<Canvas(const BakeContext&)> draw;
};

std::vector<Picture> shipPictures();
std::vector<Picture> shotPictures();
std::vector<Picture> arenaPictures();
std::vector<Picture> screenPictures();
std::vector<Picture> particlePictures();
// The application icons, "hicolor/<n>x<n>/apps/corvantis.png": not game data,
// so drawn only when asked for (--icons).
std::vector<Picture> iconPictures();

// Painting helpers shared by the picture files.
namespace art {

// A square picture of `texels` for a sprite drawn in units of its size (-0.5..0.5).
Canvas unitCanvas(int texels);

// A bright outlined shape over a dark body, with a soft glow around the line:
// the look of everything that flies.
void neon(Canvas& canvas, const Shape& body, Colour line, Colour fill, double lineWidth,
          double glowRadius);
// A glowing band (a stroke, a capsule); hotShrink > 0 adds a paler core that
// much narrower on each side.
void neonLine(Canvas& canvas, const Shape& band, Colour line, double glowRadius, double gain = 1.5,
              double hotShrink = 0);

} // namespace art
