/*
 * Draws lines of text from a font atlas on the CPU, imitating a textured quad per character with
 * mipmapped, trilinear filtering. The atlas is first reduced to a chain of half-size levels; each
 * string is then blended pixel by pixel into a float RGB image, which is converted to bytes at the
 * end. Lines are drawn in the order given, so later ones cover earlier ones.
 */
#include "TextPreview.h"

#include <algorithm>
#include <cmath>

namespace {

// Lookups outside the level repeat its border texels, so the bilinear filter can read past an edge
// without a bounds check of its own.
struct MipLevel {
    int width = 0, height = 0;
    std::vector<float> alpha;

    float at(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return alpha[static_cast<size_t>(y) * width + x];
    }
    // Bilinear sample at texel coordinates of level 0 divided by the level's scale.
    float sample(double u, double v) const {
        // Texel centres lie at half coordinates, so u = 3.5 reads texel 3 alone and u = 4.0 mixes
        // texels 3 and 4 equally.
        double fx = u - 0.5, fy = v - 0.5;
        int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
        double ax = fx - x0, ay = fy - y0;
        return static_cast<float>((at(x0, y0) * (1 - ax) + at(x0 + 1, y0) * ax) * (1 - ay) +
                                  (at(x0, y0 + 1) * (1 - ax) + at(x0 + 1, y0 + 1) * ax) * ay);
    }
};

// Averages 2 x 2 blocks until one side reaches 1, so a 512 x 256 atlas ends with a 2 x 1 level.
// Neighbouring cells blend into each other in the small levels, as they would in a mipmapped
// texture.
std::vector<MipLevel> buildMips(const FontAtlas& atlas) {
    std::vector<MipLevel> mips(1);
    mips[0].width = atlas.width;
    mips[0].height = atlas.height;
    for (std::uint8_t a : atlas.alpha) {
        mips[0].alpha.push_back(a / 255.0f);
    }
    while (mips.back().width > 1 && mips.back().height > 1) {
        const MipLevel& src = mips.back();
        MipLevel next;
        next.width = src.width / 2;
        next.height = src.height / 2;
        for (int y = 0; y < next.height; ++y) {
            for (int x = 0; x < next.width; ++x) {
                next.alpha.push_back((src.at(2 * x, 2 * y) + src.at(2 * x + 1, 2 * y) +
                                      src.at(2 * x, 2 * y + 1) + src.at(2 * x + 1, 2 * y + 1)) /
                                     4);
            }
        }
        // src refers into this vector and may dangle once it grows, so the new level has to be
        // complete before it is added.
        mips.push_back(std::move(next));
    }
    return mips;
}

float trilinear(const std::vector<MipLevel>& mips, double u, double v, double texelsPerPixel) {
    double lod = std::max(0.0, std::log2(std::max(texelsPerPixel, 1e-6)));
    // Stops at the second-last level because level + 1 is read below. For 3 texels per pixel, lod
    // is about 1.58, so levels 1 and 2 are mixed with weight 0.58 on the smaller one. Magnified
    // text has lod 0 and uses level 0 alone.
    int level = std::min(static_cast<int>(lod), static_cast<int>(mips.size()) - 2);
    double t = std::min(1.0, lod - level);
    double scale = std::pow(2.0, level);
    float a = mips[level].sample(u / scale, v / scale);
    float b = mips[level + 1].sample(u / (2 * scale), v / (2 * scale));
    return static_cast<float>(a * (1 - t) + b * t);
}

struct Target {
    int width, height;
    std::vector<float> rgb;
    // Does no bounds check; drawString clips its pixel ranges to the target first.
    void blend(int x, int y, float r, float g, float b, float a) {
        size_t i = (static_cast<size_t>(y) * width + x) * 3;
        rgb[i] = rgb[i] * (1 - a) + r * a;
        rgb[i + 1] = rgb[i + 1] * (1 - a) + g * a;
        rgb[i + 2] = rgb[i + 2] * (1 - a) + b * a;
    }
};

// Places each cell so that its advance box starts at the pen x, with y as the top of the cell. The
// cell is drawn 1.5 times the nominal size: size 20 with 32-texel cells gives a 30-pixel quad and
// k = 0.9375 pixels per texel.
void drawString(Target& target, const FontAtlas& atlas, const std::vector<MipLevel>& mips,
                const std::string& text, double x, double y, double size, float r, float g,
                float b) {
    double h = 1.5 * size;
    double w = h; // square cells
    double k = w / atlas.cell;
    double kv = h / atlas.cell;
    for (unsigned char byte : text) {
        // Masking to seven bits keeps the index inside the 128-entry advance table; byte 0xE9 is
        // drawn as code 0x69.
        int code = byte & 0x7F;
        if (code != ' ') {
            int col = code % 16, row = code / 16;
            // Half the unused cell width, in pixels. An advance of 20 in a 32-texel cell at k =
            // 0.9375 moves the quad left by 5.625.
            double shift = (atlas.cell - atlas.advance[code]) * k / 2;
            double qx0 = x - shift, qx1 = x - shift + w;
            double qy0 = y + kv, qy1 = y + h - kv;
            // The texture range leaves out one column at the right, one row at the top and two at
            // the bottom, matching the insets used when the atlas was baked.
            double u0 = col * atlas.cell, u1 = (col + 1) * atlas.cell - 1;
            double v0 = row * atlas.cell + 1, v1 = (row + 1) * atlas.cell - 2;
            // The more strongly reduced axis picks the mip level for both directions.
            double texelsPerPixel = std::max((u1 - u0) / (qx1 - qx0), (v1 - v0) / (qy1 - qy0));
            for (int py = std::max(0, static_cast<int>(std::floor(qy0)));
                 py < std::min(target.height, static_cast<int>(std::ceil(qy1))); ++py) {
                for (int px = std::max(0, static_cast<int>(std::floor(qx0)));
                     px < std::min(target.width, static_cast<int>(std::ceil(qx1))); ++px) {
                    double cx = px + 0.5, cy = py + 0.5;
                    // A pixel belongs to the quad when its centre does; the half-open test keeps
                    // adjoining quads from both claiming a centre on their shared edge.
                    if (cx < qx0 || cx >= qx1 || cy < qy0 || cy >= qy1) {
                        continue;
                    }
                    double u = u0 + (cx - qx0) / (qx1 - qx0) * (u1 - u0);
                    double v = v0 + (cy - qy0) / (qy1 - qy0) * (v1 - v0);
                    float a = trilinear(mips, u, v, texelsPerPixel);
                    // Very faint coverage is dropped, like an alpha test.
                    if (a >= 0.05f) {
                        target.blend(px, py, r, g, b, a);
                    }
                }
            }
        }
        // Runs for spaces too, which draw nothing but still move the pen.
        x += atlas.advance[code] * k;
    }
}

} // namespace

std::vector<std::uint8_t> renderPreview(const FontAtlas& atlas, int width, int height,
                                        const std::vector<PreviewLine>& lines) {
    std::vector<MipLevel> mips = buildMips(atlas);
    Target target{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            target.rgb.push_back(0.04f);
            target.rgb.push_back(0.06f + 0.04f * x / width);
            target.rgb.push_back(0.14f);
        }
    }
    for (const PreviewLine& line : lines) {
        // Four black copies, one pixel off along each diagonal, form an outline. They must come
        // before the coloured text, which would otherwise be covered.
        for (int dy : {-1, 1}) {
            for (int dx : {-1, 1}) {
                drawString(target, atlas, mips, line.text, line.x + dx, line.y + dy, line.size, 0,
                           0, 0);
            }
        }
        drawString(target, atlas, mips, line.text, line.x, line.y, line.size, line.r / 255.0f,
                   line.g / 255.0f, line.b / 255.0f);
    }
    std::vector<std::uint8_t> out;
    for (float c : target.rgb) {
        // Clamping before rounding keeps the value within 0 to 255, so the cast cannot wrap.
        out.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)));
    }
    return out;
}
