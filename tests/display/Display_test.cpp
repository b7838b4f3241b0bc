// The display's viewports and the mapping of window pixels to the world.

#include "DisplaySupport.h"

#include <gtest/gtest.h>

namespace {

TEST_F(SceneTest, ScreenToWorldMapsViewportCornersToCameraCorners) {
    // An empty viewport becomes the whole 800 x 600 window.
    EXPECT_EQ(display.screenToWorld(0, 0), Vector2(-2, -1));
    EXPECT_EQ(display.screenToWorld(800, 600), Vector2(6, 5));
    EXPECT_EQ(display.screenToWorld(400, 300), Vector2(2, 2));
    EXPECT_EQ(display.worldViewport().x1, 800.0f);

    // A camera box given right to left and bottom to top maps the same way.
    Ref<Camera2D> flipped(new Camera2D);
    flipped->set(6, -2, 5, -1, -1, 1);
    display.worldList().setCamera(flipped);
    display.setWorldViewport({100, 50, 500, 350});
    EXPECT_EQ(display.screenToWorld(100, 50), Vector2(-2, -1));
    EXPECT_EQ(display.screenToWorld(500, 350), Vector2(6, 5));
}

TEST_F(SceneTest, EachListIsDrawnInsideItsViewport) {
    display.setWorldViewport({0, 0, 400, 300});
    Sprite everywhere;
    place(everywhere, -2, -1, 6, 5, 0);
    everywhere.setColour(1, 0, 0, 1);
    Sprite overlayCorner;
    place(overlayCorner, 0, 0, 400, 300, 0); // overlay units: the top-left quarter
    overlayCorner.setColour(0, 0, 1, 1);
    display.setOverlayViewport({400, 300, 800, 600});

    const Image shown = frame({&everywhere}, {&overlayCorner});
    EXPECT_TRUE(near(rgbAt(shown, 10, 10), Rgb{255, 0, 0}));
    EXPECT_TRUE(near(rgbAt(shown, 390, 290), Rgb{255, 0, 0}));
    EXPECT_TRUE(near(rgbAt(shown, 410, 10), Rgb{0, 0, 0}));
    EXPECT_TRUE(near(rgbAt(shown, 10, 310), Rgb{0, 0, 0}));
    EXPECT_TRUE(near(rgbAt(shown, 410, 310), Rgb{0, 0, 255}));
    EXPECT_TRUE(near(rgbAt(shown, 590, 440), Rgb{0, 0, 255}));
    EXPECT_TRUE(near(rgbAt(shown, 610, 460), Rgb{0, 0, 0}));
}

TEST_F(SceneTest, DrawablesOutsideTheCameraDepthRangeAreClipped) {
    Sprite tooNear;
    place(tooNear, 0, 0, 1, 1, 1.5f);
    tooNear.setColour(1, 1, 1, 1);
    Sprite inside;
    place(inside, 2, 0, 3, 1, 0.99f);
    inside.setColour(1, 1, 1, 1);
    const Image shown = frame({&tooNear, &inside});
    EXPECT_TRUE(near(rgbAt(shown, 250, 150), Rgb{0, 0, 0}));
    EXPECT_TRUE(near(rgbAt(shown, 450, 150), Rgb{255, 255, 255}));
}

} // namespace
