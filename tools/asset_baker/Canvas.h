#pragma once
// A picture being painted, and the coverage masks that shapes and text are
// rendered into before they are painted onto it.
//
// Pictures are drawn in design units mapped onto texels by a Frame: a ship is
// designed in world units (-0.5..0.5), a full-screen picture in the 800 x 600
// overlay units, a floor in world units of the arena. The mapping may scale x
// and y differently (an 800 x 600 picture lives in a 1024 x 1024 texture), so
// that things come out round once the game stretches the texture back.
//
// Canvas pixels are premultiplied RGBA floats; painting is the "over"
// operator. Masks hold coverage 0..1 per texel; shapes are antialiased over
// about one texel from their distance functions.

#include "Colour.h"
#include "Shape.h"

#include <cstdint>
#include <functional>
#include <vector>

struct Frame {
    int width = 0, height = 0;     // texels
    double x0 = 0, y0 = 0;         // design point at the top-left texel corner
    double scaleX = 1, scaleY = 1; // texels per design unit

    Vec2 toDesign(double px, double py) const { return {x0 + px / scaleX, y0 + py / scaleY}; }
    // Frame that maps the design box (x0, y0)-(x1, y1) onto width x height texels.
    static Frame fit(int width, int height, double x0, double y0, double x1, double y1);
};

class Mask {
public:
    explicit Mask(const Frame& frame);

    const Frame& frame() const { return frame_; }
    float at(int x, int y) const { return cover_[static_cast<size_t>(y) * frame_.width + x]; }
    float& at(int x, int y) { return cover_[static_cast<size_t>(y) * frame_.width + x]; }

    // Union (maximum) with the shape's antialiased coverage times `opacity`.
    Mask& add(const Shape& shape, double opacity = 1.0);
    // Removes the shape's coverage.
    Mask& cut(const Shape& shape);
    // Coverage from a function of the design position (union by maximum).
    Mask& addField(const std::function<double(Vec2)>& field);
    // Multiplies coverage by a function of the design position.
    Mask& modulate(const std::function<double(Vec2)>& field);
    // A soft copy: three box blurs of `radius` design units approximate a Gaussian.
    Mask blurred(double radius) const;

private:
    Frame frame_;
    std::vector<float> cover_;
};

using Paint = std::function<Colour(Vec2)>;

inline Paint solid(Colour c) {
    return [c](Vec2) { return c; };
}
// Linear gradient from colour a at point p0 to colour b at point p1.
Paint linear(Vec2 p0, Colour a, Vec2 p1, Colour b);
// Radial gradient from colour a at the centre to colour b at radius r.
Paint radial(Vec2 centre, double r, Colour a, Colour b);

class Canvas {
public:
    explicit Canvas(const Frame& frame);

    const Frame& frame() const { return frame_; }
    Mask mask() const { return Mask(frame_); }

    // Paints the colour over everything (for opaque backgrounds).
    void clear(Colour c);
    void fill(const Mask& mask, const Paint& paint);
    void fill(const Mask& mask, Colour c) { fill(mask, solid(c)); }
    void fill(const Shape& shape, const Paint& paint);
    void fill(const Shape& shape, Colour c) { fill(shape, solid(c)); }
    // Soft light around a mask: its blur, scaled by gain, in the colour.
    void glow(const Mask& mask, Colour c, double radius, double gain = 1.0);
    // Paints a colour per texel from a function of the design position.
    void paintField(const std::function<Colour(Vec2)>& field);

    // Fades everything to transparent over `texels` at the picture's border,
    // so that glows never end in a visible square edge.
    void fadeEdges(int texels);

    // 8-bit output, rows top first: straight RGBA, or RGB for opaque pictures.
    std::vector<std::uint8_t> rgba8() const;
    std::vector<std::uint8_t> rgb8() const;

private:
    void blend(size_t index, Colour c, double coverage);

    Frame frame_;
    std::vector<float> px_; // premultiplied r, g, b, a
};
