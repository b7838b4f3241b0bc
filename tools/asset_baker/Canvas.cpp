/*
 * Rasterises shapes into pictures and turns them into image bytes. A shape, given as a signed
 * distance in design units, becomes per-texel coverage in a Mask; a Canvas blends paint through
 * the mask into a float picture, and rgba8 or rgb8 converts that at the end. Mask and Canvas are
 * indexed alike, so those used together must share a frame size. The picture stores colour
 * multiplied by alpha, and later calls lie over earlier ones, so drawing order matters.
 */
#include "Canvas.h"

#include <cmath>

namespace {

// Texel range of a design box, clamped to the frame.
struct TexelRange {
    // x1 and y1 are exclusive, so a box wholly outside the frame clamps to an empty range.
    int x0, y0, x1, y1;
};

// Rounds outward and adds a texel on each side. At 10 texels per unit from 0, a box from x 1.23 to
// 2.5 gives 11 to 26, so texels 11 to 25 are visited.
TexelRange texelsOf(const Frame& f, const Box& b) {
    auto clampX = [&](double v) { return std::clamp(static_cast<int>(v), 0, f.width); };
    auto clampY = [&](double v) { return std::clamp(static_cast<int>(v), 0, f.height); };
    return {clampX(std::floor((b.x0 - f.x0) * f.scaleX) - 1),
            clampY(std::floor((b.y0 - f.y0) * f.scaleY) - 1),
            clampX(std::ceil((b.x1 - f.x0) * f.scaleX) + 1),
            clampY(std::ceil((b.y1 - f.y0) * f.scaleY) + 1)};
}

// Coverage of a texel from the distance of its centre: a one-texel ramp.
double coverage(const Frame& f, double distance) {
    // The geometric mean stands in for both axes when a frame is scaled unevenly. At 100 texels
    // per unit a centre on the edge gets 0.5, one 0.005 inside gets 1 and one 0.005 outside gets
    // 0.
    double texelsPerUnit = std::sqrt(f.scaleX * f.scaleY);
    return std::clamp(0.5 - distance * texelsPerUnit, 0.0, 1.0);
}

// One pass of a running-sum box blur along a line of n values.
void boxBlurLine(float* data, int n, int stride, int radius, std::vector<float>& scratch) {
    if (radius <= 0) {
        return;
    }
    // Results go to scratch first, because the running sum still has to subtract original values
    // up to radius places behind i.
    scratch.resize(n);
    double sum = 0;
    int window = 2 * radius + 1;
    auto value = [&](int i) { return (i < 0 || i >= n) ? 0.0f : data[i * stride]; };
    for (int i = -radius; i <= radius; ++i) {
        sum += value(i);
    }
    for (int i = 0; i < n; ++i) {
        scratch[i] = static_cast<float>(sum / window);
        sum += value(i + radius + 1) - value(i - radius);
    }
    for (int i = 0; i < n; ++i) {
        data[i * stride] = scratch[i];
    }
}

} // namespace

// Each axis gets its own scale, so the design box fills the frame even when the proportions
// differ. The box needs a width and height above zero, as both are divisors.
Frame Frame::fit(int width, int height, double x0, double y0, double x1, double y1) {
    return {width, height, x0, y0, width / (x1 - x0), height / (y1 - y0)};
}

Mask::Mask(const Frame& frame)
    : frame_(frame), cover_(static_cast<size_t>(frame.width) * frame.height, 0.0f) {}

Mask& Mask::add(const Shape& shape, double opacity) {
    TexelRange r =
        texelsOf(frame_, shape.bounds.grown(2.0 / std::min(frame_.scaleX, frame_.scaleY)));
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            double c = coverage(frame_, shape(frame_.toDesign(x + 0.5, y + 0.5))) * opacity;
            at(x, y) = std::max(at(x, y), static_cast<float>(c));
        }
    }
    return *this;
}

// Scales down what is there, so it affects only shapes added before it: coverage 0.8 under a
// half-covered edge texel drops to 0.4.
Mask& Mask::cut(const Shape& shape) {
    TexelRange r =
        texelsOf(frame_, shape.bounds.grown(2.0 / std::min(frame_.scaleX, frame_.scaleY)));
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            double c = coverage(frame_, shape(frame_.toDesign(x + 0.5, y + 0.5)));
            at(x, y) = static_cast<float>(at(x, y) * (1.0 - c));
        }
    }
    return *this;
}

Mask& Mask::addField(const std::function<double(Vec2)>& field) {
    for (int y = 0; y < frame_.height; ++y) {
        for (int x = 0; x < frame_.width; ++x) {
            double c = std::clamp(field(frame_.toDesign(x + 0.5, y + 0.5)), 0.0, 1.0);
            at(x, y) = std::max(at(x, y), static_cast<float>(c));
        }
    }
    return *this;
}

// The factor is at most 1, so this can only lower coverage. Empty texels are skipped and the field
// is not evaluated there.
Mask& Mask::modulate(const std::function<double(Vec2)>& field) {
    for (int y = 0; y < frame_.height; ++y) {
        for (int x = 0; x < frame_.width; ++x) {
            if (at(x, y) > 0) {
                double k = std::clamp(field(frame_.toDesign(x + 0.5, y + 0.5)), 0.0, 1.0);
                at(x, y) = static_cast<float>(at(x, y) * k);
            }
        }
    }
    return *this;
}

Mask Mask::blurred(double radius) const {
    Mask out = *this;
    // Three box passes of radius r have a standard deviation of about r.
    int rx = static_cast<int>(std::lround(radius * frame_.scaleX));
    // Separate texel radii keep the blur round in design units. With 1024 texels over 17 by 12
    // units, radius 0.05 gives 3 across and 4 down. A radius that rounds to 0 leaves that axis
    // unblurred.
    int ry = static_cast<int>(std::lround(radius * frame_.scaleY));
    std::vector<float> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < frame_.height; ++y) {
            boxBlurLine(&out.at(0, y), frame_.width, 1, rx, scratch);
        }
        for (int x = 0; x < frame_.width; ++x) {
            // Rows lie one after another, so stepping down a column means a stride of one frame
            // width.
            boxBlurLine(&out.at(x, 0), frame_.height, frame_.width, ry, scratch);
        }
    }
    return out;
}

// Projects p onto the line from p0 to p1: from (0, 0) to (2, 0), the point (1, 5) gives 2 / 4 =
// 0.5. The two points must differ, or len2 is zero.
Paint linear(Vec2 p0, Colour a, Vec2 p1, Colour b) {
    Vec2 d = p1 - p0;
    double len2 = d.dot(d);
    return [=](Vec2 p) { return mix(a, b, (p - p0).dot(d) / len2); };
}

Paint radial(Vec2 centre, double r, Colour a, Colour b) {
    return [=](Vec2 p) { return mix(a, b, (p - centre).length() / r); };
}

Canvas::Canvas(const Frame& frame)
    : frame_(frame), px_(static_cast<size_t>(frame.width) * frame.height * 4, 0.0f) {}

// Source-over blending with a straight-alpha colour c onto premultiplied texels. Opaque white at
// coverage 0.5 on an empty texel stores 0.5 in all four channels; a second time gives 0.75.
void Canvas::blend(size_t i, Colour c, double coverage) {
    double a = std::clamp(c.a * coverage, 0.0, 1.0);
    if (a <= 0) {
        return;
    }
    float* p = &px_[i * 4];
    p[0] = static_cast<float>(c.r * a + p[0] * (1 - a));
    p[1] = static_cast<float>(c.g * a + p[1] * (1 - a));
    p[2] = static_cast<float>(c.b * a + p[2] * (1 - a));
    p[3] = static_cast<float>(a + p[3] * (1 - a));
}

// Blends rather than overwrites, so only an opaque colour replaces what was painted before.
void Canvas::clear(Colour c) {
    for (size_t i = 0; i < px_.size() / 4; ++i) {
        blend(i, c, 1.0);
    }
}

void Canvas::fill(const Mask& mask, const Paint& paint) {
    for (int y = 0; y < frame_.height; ++y) {
        for (int x = 0; x < frame_.width; ++x) {
            float c = mask.at(x, y);
            if (c > 0) {
                blend(static_cast<size_t>(y) * frame_.width + x,
                      paint(frame_.toDesign(x + 0.5, y + 0.5)), c);
            }
        }
    }
}

void Canvas::fill(const Shape& shape, const Paint& paint) {
    Mask m(frame_);
    m.add(shape);
    fill(m, paint);
}

// The blurred mask covers the shape itself as well as its surroundings, so a crisp fill has to
// come after the glow. Gain may push the value past 1, as 0.8 * 1.5 does, hence the cap.
void Canvas::glow(const Mask& mask, Colour c, double radius, double gain) {
    Mask soft = mask.blurred(radius);
    for (int y = 0; y < frame_.height; ++y) {
        for (int x = 0; x < frame_.width; ++x) {
            double k = std::min(1.0, soft.at(x, y) * gain);
            if (k > 0) {
                blend(static_cast<size_t>(y) * frame_.width + x, c, k);
            }
        }
    }
}

void Canvas::paintField(const std::function<Colour(Vec2)>& field) {
    for (int y = 0; y < frame_.height; ++y) {
        for (int x = 0; x < frame_.width; ++x) {
            blend(static_cast<size_t>(y) * frame_.width + x,
                  field(frame_.toDesign(x + 0.5, y + 0.5)), 1.0);
        }
    }
}

void Canvas::fadeEdges(int texels) {
    for (int y = 0; y < frame_.height; ++y) {
        for (int x = 0; x < frame_.width; ++x) {
            int edge =
                std::min(std::min(x, frame_.width - 1 - x), std::min(y, frame_.height - 1 - y));
            if (edge >= texels) {
                continue;
            }
            // Smoothstep over the distance to the nearest border. With texels = 4 the outermost
            // ring keeps about 0.04 and the fourth about 0.96. With texels = 0 every texel is
            // skipped above, so nothing is divided by zero.
            double t = (edge + 0.5) / texels;
            double k = t * t * (3 - 2 * t);
            float* p = &px_[(static_cast<size_t>(y) * frame_.width + x) * 4];
            // Colour and alpha shrink together, which keeps the premultiplied colour true while it
            // turns transparent.
            for (int c = 0; c < 4; ++c) {
                p[c] = static_cast<float>(p[c] * k);
            }
        }
    }
}

std::vector<std::uint8_t> Canvas::rgba8() const {
    // Fully transparent texels take the colour of what is near them, so that
    // filtering and mip-mapping in the game do not pull dark fringes in.
    Mask alpha(frame_);
    std::vector<Mask> channel(3, Mask(frame_));
    for (int y = 0; y < frame_.height; ++y) {
        for (int x = 0; x < frame_.width; ++x) {
            const float* p = &px_[(static_cast<size_t>(y) * frame_.width + x) * 4];
            alpha.at(x, y) = p[3];
            for (int c = 0; c < 3; ++c) {
                channel[c].at(x, y) = p[c];
            }
        }
    }
    constexpr double kBleedTexels = 12;
    // Twelve texels on the finer axis, fewer on the other. Three box passes carry colour up to 36
    // texels out.
    double radius = kBleedTexels / std::max(frame_.scaleX, frame_.scaleY);
    Mask softAlpha = alpha.blurred(radius);
    std::vector<Mask> softChannel;
    for (const Mask& m : channel) {
        softChannel.push_back(m.blurred(radius));
    }

    // Clamping comes first because dividing by alpha can land slightly above 1, which would wrap
    // round in a byte.
    auto byte = [](double v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    std::vector<std::uint8_t> out;
    out.reserve(px_.size());
    for (int y = 0; y < frame_.height; ++y) {
        for (int x = 0; x < frame_.width; ++x) {
            const float* p = &px_[(static_cast<size_t>(y) * frame_.width + x) * 4];
            double a = p[3];
            double rgb[3] = {0, 0, 0};
            // Below half a byte step alpha is written as 0. From there up the colour is divided by
            // alpha to undo the premultiplication: 0.25 at alpha 0.5 becomes 0.5.
            if (a >= 0.5 / 255) {
                for (int c = 0; c < 3; ++c) {
                    rgb[c] = p[c] / a;
                }
            } else if (softAlpha.at(x, y) > 1e-6f) {
                for (int c = 0; c < 3; ++c) {
                    // Both were blurred alike, so the quotient is the average nearby colour
                    // weighted by alpha. Texels out of reach of any paint stay black.
                    rgb[c] = softChannel[c].at(x, y) / softAlpha.at(x, y);
                }
            }
            out.push_back(byte(rgb[0]));
            out.push_back(byte(rgb[1]));
            out.push_back(byte(rgb[2]));
            out.push_back(byte(a));
        }
    }
    return out;
}

// Premultiplied colour is already the picture laid over black, so alpha is simply dropped: white
// at half coverage comes out as 128.
std::vector<std::uint8_t> Canvas::rgb8() const {
    std::vector<std::uint8_t> out;
    out.reserve(px_.size() / 4 * 3);
    auto byte = [](double v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    for (size_t i = 0; i < px_.size(); i += 4) {
        // Opaque output: whatever is not covered counts as black.
        out.push_back(byte(px_[i]));
        out.push_back(byte(px_[i + 1]));
        out.push_back(byte(px_[i + 2]));
    }
    return out;
}
