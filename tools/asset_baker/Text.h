#pragma once
// Words in pictures: text rendered through FreeType into a coverage mask, in
// the design units of the mask's frame (the glyphs are stretched like the
// frame, so they look right once the game stretches the texture back).

#include "Canvas.h"

#include <string>

class GlyphRenderer;

enum class Align { Left, Centre, Right };

struct TextStyle {
    GlyphRenderer* face = nullptr;
    double size = 20;    // em height in design units
    double tracking = 0; // extra space between letters, design units
};

// Width of a line of ASCII text in design units.
double textWidth(const Frame& frame, const TextStyle& style, const std::string& text);
// Adds a line of text whose baseline starts (Left), is centred (Centre) or
// ends (Right) at `anchor`.
void addText(Mask& mask, const TextStyle& style, const std::string& text, Vec2 anchor,
             Align align = Align::Left);
