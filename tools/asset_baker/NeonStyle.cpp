#include "Picture.h"

namespace art {

Canvas unitCanvas(int texels) {
    return Canvas(Frame::fit(texels, texels, -0.5, -0.5, 0.5, 0.5));
}

void neon(Canvas& canvas, const Shape& body, Colour line, Colour fill, double lineWidth,
          double glowRadius) {
    Mask inside = canvas.mask();
    inside.add(body);
    // Dark body, shaded toward the line colour at its rim.
    Box b = body.bounds;
    Vec2 centre{(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
    double reach = std::max(b.x1 - b.x0, b.y1 - b.y0) / 2;
    canvas.fill(inside, radial(centre, reach, mix(fill, line, 0.1), mix(fill, line, 0.4)));
    neonLine(canvas, outline(offset(body, -lineWidth / 2), lineWidth), line, glowRadius, 1.5,
             lineWidth * 0.3);
}

void neonLine(Canvas& canvas, const Shape& band, Colour line, double glowRadius, double gain,
              double hotShrink) {
    Mask m = canvas.mask();
    m.add(band);
    canvas.glow(m, line, glowRadius, gain);
    canvas.fill(m, line);
    if (hotShrink > 0) {
        // A paler centre makes the line read as light rather than paint.
        Mask core = canvas.mask();
        core.add(offset(band, -hotShrink));
        canvas.fill(core, mix(line, hex(0xFFFFFF), 0.55));
    }
}

} // namespace art
