#pragma once
// A scene fixture for windowed display tests: the world camera frames the
// box (-2, -1) .. (6, 5), so that one world unit is 100 window pixels and
// world (x, y) lands on pixel ((x + 2) * 100, (y + 1) * 100).

#include "display/Display.h"
#include "display/Sprite.h"
#include "kit/Texture.h"
#include "resources/OrbTexture.h"
#include "support/TestWindow.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

class SceneTest : public testing::Test {
protected:
    void SetUp() override {
        device = &testDevice();
        device->setClearColour(0.0f, 0.0f, 0.0f, 1.0f);
        display.setWorldViewport({});
        display.setOverlayViewport({});
        Ref<Camera2D> camera(new Camera2D);
        camera->set(-2.0f, 6.0f, -1.0f, 5.0f, -1.0f, 1.0f);
        display.worldList().setCamera(camera);
    }

    // One frame with these drawables in the world and the overlay, as shown.
    Image frame(const std::vector<Drawable*>& world, const std::vector<Drawable*>& overlay = {}) {
        display.beginFrame();
        for (Drawable* drawable : world) {
            drawable->addTo(display.worldList());
        }
        for (Drawable* drawable : overlay) {
            drawable->addTo(display.overlayList());
        }
        display.render();
        return shownFrame();
    }

    static Ref<OrbTexture> texture(const std::string& name, const Image& image) {
        return Ref<OrbTexture>(new OrbTexture(name, Texture::fromImage(name, image)));
    }

    // A plain sprite covering world (x0, y0) .. (x1, y1), unturned.
    static void place(Sprite& sprite, float x0, float y0, float x1, float y1, float depth) {
        sprite.setSize(x1 - x0, y1 - y0);
        sprite.setOrigin(0.0f, 0.0f);
        sprite.setPose(x0, y0, 0.0f);
        sprite.setDepth(depth);
        sprite.setShadow(false);
    }

    RenderDevice* device = nullptr;
};
