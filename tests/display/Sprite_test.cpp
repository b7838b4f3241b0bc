// Sprites in a real window: where the quad lands, how it is textured, which
// drawable ends on top, and the drop shadow.

#include "DisplaySupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
const Rgb kBlack{0, 0, 0};
const Rgb kWhite{255, 255, 255};
const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};

struct Placement {
    const char* label;
    float width, height;
    bool centred;
    float originX, originY; // when not centred
    float x, y, angle;
    int left, top, right, bottom; // expected pixel rectangle
};

// The world rectangles: (4, 3.5)..(6, 4.5); (-1, 0)..(0, 1) for the quarter
// turn of the unit square at the origin; a 2 x 1 quad turned a quarter
// clockwise about (1, 1) covers (0, 1)..(1, 3).
const Placement kPlacements[] = {
    {"centred 2x1 at (5,4)", 2, 1, true, 0, 0, 5, 4, 0, 600, 450, 800, 550},
    {"unit square turned pi/2", 1, 1, false, 0, 0, 0, 0, kPi / 2, 100, 100, 200, 200},
    {"2x1 turned pi/2 about (1,1)", 2, 1, false, 0, 0, 1, 1, kPi / 2, 200, 200, 300, 400},
};

class SpritePlacement : public SceneTest, public testing::WithParamInterface<Placement> {};

TEST_P(SpritePlacement, QuadCoversTheExpectedRectangle) {
    const Placement& p = GetParam();
    Sprite sprite;
    sprite.setSize(p.width, p.height);
    if (p.centred) {
        sprite.centreOrigin();
    } else {
        sprite.setOrigin(p.originX, p.originY);
    }
    sprite.setPose(p.x, p.y, p.angle);
    sprite.setColour(1, 0, 0, 1);
    sprite.setShadow(false);
    const Image shown = frame({&sprite});

    const int inset = 3;
    for (int x : {p.left + inset, p.right - inset - 1}) {
        for (int y : {p.top + inset, p.bottom - inset - 1}) {
            EXPECT_TRUE(near(rgbAt(shown, x, y), kRed)) << x << "," << y;
        }
    }
    const int midX = (p.left + p.right) / 2;
    const int midY = (p.top + p.bottom) / 2;
    for (auto [x, y] : {std::pair{p.left - inset, midY},
                        {p.right + inset - 1, midY},
                        {midX, p.top - inset},
                        {midX, p.bottom + inset - 1}}) {
        if (x >= 0 && x < 800 && y >= 0 && y < 600) {
            EXPECT_TRUE(near(rgbAt(shown, x, y), kBlack)) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, SpritePlacement, testing::ValuesIn(kPlacements));

// Quadrants of 2 x 2 texels each, sampled at their centres: filtering (and
// the software renderer's anisotropic sampling, which strays up to half a
// texel) stays inside one colour.
Image quadrants() {
    const std::uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    Image picture;
    picture.width = 4;
    picture.height = 4;
    picture.channels = 3;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const std::uint8_t* c = colours[(y / 2) * 2 + x / 2];
            picture.pixels.insert(picture.pixels.end(), c, c + 3);
        }
    }
    return picture;
}

TEST_F(SceneTest, TextureTopRowIsDrawnAtTheTopAndTintedByTheColour) {
    const Image picture = quadrants();
    Sprite sprite;
    place(sprite, 0, 0, 2, 2, 0);
    sprite.setTexture(texture("quadrants", picture));
    ASSERT_FALSE(sprite.isTranslucent());

    Image shown = frame({&sprite});
    EXPECT_TRUE(near(rgbAt(shown, 250, 150), kRed)) << rgbAt(shown, 250, 150);
    EXPECT_TRUE(near(rgbAt(shown, 350, 150), kGreen)) << rgbAt(shown, 350, 150);
    EXPECT_TRUE(near(rgbAt(shown, 250, 250), Rgb{0, 0, 255})) << rgbAt(shown, 250, 250);
    EXPECT_TRUE(near(rgbAt(shown, 350, 250), kWhite)) << rgbAt(shown, 350, 250);

    sprite.setColour(1.0f, 0.5f, 0.0f, 1.0f);
    shown = frame({&sprite});
    EXPECT_TRUE(near(rgbAt(shown, 350, 250), Rgb{255, 128, 0}));
}

// Red at depth 0.5 and green at -0.5 overlap in (1, 1)..(2, 2).
TEST_F(SceneTest, DepthDecidesWhatEndsOnTop) {
    for (bool nearFirst : {true, false}) {
        Sprite nearer;
        Sprite farther;
        place(nearer, 0, 0, 2, 2, 0.5f);
        place(farther, 1, 1, 3, 3, -0.5f);
        nearer.setColour(1, 0, 0, 1);
        farther.setColour(0, 1, 0, 1);
        const std::vector<Drawable*> order = nearFirst ? std::vector<Drawable*>{&nearer, &farther}
                                                       : std::vector<Drawable*>{&farther, &nearer};

        // Opaque: nearest first, so the farther one covers it.
        Image shown = frame(order);
        EXPECT_TRUE(near(rgbAt(shown, 350, 250), kGreen)) << "opaque, near first " << nearFirst;

        // Translucent: farthest first, blended, so the nearer one is on top.
        nearer.setColour(1, 0, 0, 0.5f);
        farther.setColour(0, 1, 0, 0.5f);
        shown = frame(order);
        EXPECT_TRUE(near(rgbAt(shown, 350, 250), Rgb{128, 64, 0}))
            << rgbAt(shown, 350, 250) << " translucent, near first " << nearFirst;
    }
}

TEST_F(SceneTest, TranslucencyFollowsColourAlphaAndTextureAlpha) {
    Sprite sprite;
    place(sprite, 0, 0, 1, 1, 0);
    sprite.setColour(1, 1, 1, 0.999f);
    EXPECT_FALSE(sprite.isTranslucent());
    sprite.setColour(1, 1, 1, 0.9989f);
    EXPECT_TRUE(sprite.isTranslucent());

    Image rgba;
    rgba.width = rgba.height = 1;
    rgba.channels = 4;
    rgba.pixels = {255, 255, 255, 255};
    sprite.setColour(1, 1, 1, 1);
    sprite.setTexture(texture("rgba", rgba));
    EXPECT_TRUE(sprite.isTranslucent()) << "a texture with alpha, even when opaque";

    display.beginFrame();
    sprite.addTo(display.worldList());
    EXPECT_EQ(display.worldList().translucent().size(), 1u);
    EXPECT_TRUE(display.worldList().opaque().empty());
    display.render();
    EXPECT_TRUE(display.worldList().translucent().empty()) << "render empties the lists";
}

TEST_F(SceneTest, ADrawableAddedTwiceIsDrawnTwice) {
    Sprite half;
    place(half, 0, 0, 1, 1, 0);
    half.setColour(1, 1, 1, 0.5f);
    EXPECT_TRUE(near(rgbAt(frame({&half}), 250, 150), Rgb{128, 128, 128}));
    EXPECT_TRUE(near(rgbAt(frame({&half, &half}), 250, 150), Rgb{191, 191, 191}));
}

// Opaque drawables are drawn nearest first, so a backdrop must be the
// nearest to lie under the rest.
constexpr float kBackdropDepth = 0.9f;

// A white backdrop (no shadow) under a red unit square centred on (2, 2),
// which covers pixels x 350..450, y 250..350. Each shadow copy darkens by 0.8;
// copy i reaches 3 i pixels past the square's right and bottom edges.
TEST_F(SceneTest, ShadowCopiesStepThreeHundredthsRightAndDownAtAnyAngle) {
    Sprite backdrop;
    place(backdrop, -2, -1, 6, 5, kBackdropDepth);
    for (float angle : {0.0f, kPi / 2, kPi, 3 * kPi / 2, 0.0f}) {
        SCOPED_TRACE(angle);
        Sprite square;
        square.setSize(1, 1);
        square.centreOrigin();
        square.setPose(2, 2, angle);
        square.setDepth(0.5f);
        square.setColour(1, 0, 0, 1);
        square.setShadow(true);
        const Image shown = frame({&backdrop, &square});

        const int covering[] = {4, 3, 2, 1, 0};
        for (int i = 0; i < 5; ++i) {
            const int value = static_cast<int>(std::lround(255 * std::pow(0.8, covering[i])));
            const Rgb expected{value, value, value};
            const Rgb right = rgbAt(shown, 451 + 3 * i, 300);
            const Rgb below = rgbAt(shown, 400, 351 + 3 * i);
            EXPECT_TRUE(near(right, expected)) << "right, strip " << i << ": " << right;
            EXPECT_TRUE(near(below, expected)) << "below, strip " << i << ": " << below;
        }
        // Shadows of opaque drawables fall over every opaque drawable, the
        // square itself included; its left and top edges lie outside them.
        EXPECT_TRUE(near(rgbAt(shown, 400, 300), Rgb{104, 0, 0})) << rgbAt(shown, 400, 300);
        EXPECT_TRUE(near(rgbAt(shown, 351, 251), kRed));
        // Nothing left of or above the square.
        EXPECT_TRUE(near(rgbAt(shown, 347, 300), kWhite));
        EXPECT_TRUE(near(rgbAt(shown, 400, 247), kWhite));
    }
}

TEST_F(SceneTest, TranslucentDrawablesLieOverAllShadows) {
    Image opaqueWhite;
    opaqueWhite.width = opaqueWhite.height = 1;
    opaqueWhite.channels = 4;
    opaqueWhite.pixels = {0, 0, 255, 255};
    Sprite backdrop;
    place(backdrop, -2, -1, 6, 5, kBackdropDepth);
    Sprite blue;
    place(blue, 1.5f, 1.5f, 2.5f, 2.5f, 0.5f);
    blue.setTexture(texture("blue", opaqueWhite));
    blue.setShadow(true);
    const Image shown = frame({&backdrop, &blue});
    EXPECT_TRUE(near(rgbAt(shown, 400, 300), Rgb{0, 0, 255})) << "not under its own shadow";
    EXPECT_TRUE(near(rgbAt(shown, 451, 300), Rgb{104, 104, 104})) << rgbAt(shown, 451, 300);
}

// A picture that could not be had leaves the scene as it was: no white
// rectangle and no shadow. A sprite never given a texture is a plain quad.
TEST_F(SceneTest, ASpriteWhosePictureCameBackEmptyDrawsNothingAndCastsNoShadow) {
    Sprite backdrop;
    place(backdrop, -2, -1, 6, 5, kBackdropDepth);
    Sprite missing;
    place(missing, 1.5f, 1.5f, 2.5f, 2.5f, 0.5f);
    missing.setShadow(true);
    missing.setTexture(Ref<OrbTexture>());
    const Image shown = frame({&backdrop, &missing});
    EXPECT_TRUE(near(rgbAt(shown, 400, 300), kWhite)) << rgbAt(shown, 400, 300);
    EXPECT_TRUE(near(rgbAt(shown, 460, 360), kWhite)) << "shadow " << rgbAt(shown, 460, 360);

    Sprite plain;
    place(plain, 1.5f, 1.5f, 2.5f, 2.5f, 0.5f);
    plain.setColour(0, 1, 0, 1);
    EXPECT_TRUE(near(rgbAt(frame({&backdrop, &plain}), 400, 300), kGreen));
}

struct AlphaCase {
    const char* label;
    int texelAlpha; // -1: untextured
    float colourAlpha;
    bool drawn;
};

// Fragment alpha is texel alpha times colour alpha; 0.01 or less is discarded.
const AlphaCase kAlphaCases[] = {
    {"colour 0.005", -1, 0.005f, false},     {"colour 0.02", -1, 0.02f, true},
    {"texel 2/255", 2, 1.0f, false},         {"texel 4/255", 4, 1.0f, true},
    {"texel 10/255 x 0.2", 10, 0.2f, false}, {"texel 10/255 x 0.5", 10, 0.5f, true},
};

class AlphaTest : public SceneTest, public testing::WithParamInterface<AlphaCase> {};

TEST_P(AlphaTest, FaintFragmentsAreDiscarded) {
    const AlphaCase& c = GetParam();
    Sprite backdrop;
    place(backdrop, -2, -1, 6, 5, kBackdropDepth);
    Sprite faint;
    place(faint, 0, 0, 1, 1, 0);
    faint.setColour(0, 0, 0, c.colourAlpha);
    if (c.texelAlpha >= 0) {
        Image picture;
        picture.width = picture.height = 1;
        picture.channels = 4;
        picture.pixels = {0, 0, 0, static_cast<std::uint8_t>(c.texelAlpha)};
        faint.setTexture(texture("faint", picture));
    }
    const Rgb pixel = rgbAt(frame({&backdrop, &faint}), 250, 150);
    if (c.drawn) {
        EXPECT_LT(pixel.r, 255) << pixel;
    } else {
        EXPECT_EQ(pixel.r, 255) << pixel;
    }
}

INSTANTIATE_TEST_SUITE_P(Threshold, AlphaTest, testing::ValuesIn(kAlphaCases));

} // namespace
