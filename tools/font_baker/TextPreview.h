#pragma once
// Draws lines of text the way the game's labels draw them (cells scaled to
// 1.5 x size overlay units, the cell insets, centring on the advance, four
// black copies one unit off diagonally, alpha test at 0.05, trilinear
// sampling), so the baked font can be judged before the game exists.

#include "FontAtlas.h"

#include <cstdint>
#include <string>
#include <vector>

struct PreviewLine {
    std::string text;
    double size = 12;
    double x = 0, y = 0; // top-left corner in pixels (one overlay unit each)
    std::uint8_t r = 255, g = 255, b = 255;
};

// Returns width * height RGB bytes over a dark blue background.
std::vector<std::uint8_t> renderPreview(const FontAtlas& atlas, int width, int height,
                                        const std::vector<PreviewLine>& lines);
