// Batched drawing against immediate mode: the render device may gather quads
// into vertex arrays, but a frame must come out the same, pixel for pixel,
// with the same order and the same state under every quad.

#include "DisplaySupport.h"
#include "display/TextLabel.h"
#include "kit/Random.h"
#include "resources/BitmapFont.h"
#include "support/FontBytes.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

float between(float a, float b) {
    return a + (b - a) * static_cast<float>(Random::next()) / Random::kMax;
}

Image picture(int size, int channels, int seed) {
    Image image;
    image.width = image.height = size;
    image.channels = channels;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int d = (x - size / 2) * (x - size / 2) + (y - size / 2) * (y - size / 2);
            image.pixels.push_back(static_cast<std::uint8_t>((x * 37 + seed) % 256));
            image.pixels.push_back(static_cast<std::uint8_t>((y * 53 + seed) % 256));
            image.pixels.push_back(static_cast<std::uint8_t>(((x ^ y) * 16 + seed) % 256));
            if (channels == 4) {
                image.pixels.push_back(d < size * size / 4 ? static_cast<std::uint8_t>(255 - d)
                                                           : 0);
            }
        }
    }
    return image;
}

// Hundreds of overlapping sprites that switch between textures, untextured,
// opaque and translucent, turned, with and without shadows, pictures faded
// out, and outlined labels in both lists: every reason the device has to end
// a batch or leave a quad out.
class BatchingTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        device->setClearColour(0.1f, 0.2f, 0.3f, 1.0f);
        Random::seed(11);
        const std::vector<Ref<OrbTexture>> textures = {texture("disc", picture(32, 4, 0)),
                                                       texture("tiles", picture(16, 3, 90)),
                                                       texture("soft", picture(64, 4, 170)),
                                                       {}};
        for (int i = 0; i < 400; ++i) {
            auto sprite = std::make_unique<Sprite>();
            const float side = between(0.1f, 0.8f);
            sprite->setSize(side, between(0.1f, 0.8f));
            sprite->centreOrigin();
            sprite->setPose(between(-2, 6), between(-1, 5), between(-4, 4));
            sprite->setDepth(between(-0.9f, 0.9f));
            sprite->setTexture(textures[static_cast<std::size_t>(i) % textures.size()]);
            sprite->setColour(between(0, 1), between(0, 1), between(0, 1),
                              i % 5 == 0 ? between(0.2f, 0.9f) : 1.0f);
            sprite->setShadow(i % 3 != 0);
            sprites.push_back(std::move(sprite));
        }
        // Full-window pictures faded out, as the menu and the overlay are in
        // turn: the batch leaves them out, immediate mode sends them.
        for (float alpha : {0.0f, -0.03f}) {
            auto picture = std::make_unique<Sprite>();
            place(*picture, -2, -1, 6, 5, 0.95f);
            picture->setTexture(textures[2]);
            picture->setColour(1, 1, 1, alpha);
            sprites.push_back(std::move(picture));
        }

        FontSpec layout;
        layout.widthField = 512;
        for (int c = 33; c < 128; ++c) {
            layout.advance[static_cast<std::size_t>(c)] = static_cast<std::uint16_t>(16 + c % 12);
        }
        layout.coverage = [](int x, int y) {
            return static_cast<std::uint8_t>((x % 32 > 6 && y % 32 > 4) ? (x * y) % 256 : 0);
        };
        const std::vector<std::uint8_t> bytes = fontFile(fontPayload(layout));
        font = Ref<FontResource>(new FontResource(
            "scene.fnt", loadBitmapFont(device, "scene.fnt", bytes.data(), bytes.size())));
        for (int i = 0; i < 6; ++i) {
            auto label = std::make_unique<TextLabel>();
            label->setFont(font, i % 2 ? 14.0f : 0.4f);
            label->setText("Fps: 61.5 Hp " + std::to_string(i * 17));
            label->setColour(between(0, 1), 1, between(0, 1), between(0.5f, 1));
            if (i % 2) {
                label->setPose(between(0, 600), between(0, 550), 0);
            } else {
                label->setPose(between(-2, 3), between(-1, 4), 0);
                label->setDepth(between(-0.9f, 0.9f));
            }
            labels.push_back(std::move(label));
        }
    }

    void TearDown() override { device->setBatching(true); }

    // One frame of the whole scene, drawn with or without batching.

    Image drawScene(bool batching) {
        device->setBatching(batching);
        display.beginFrame();
        if (!getenv("NOSPRITES"))
            for (const auto& sprite : sprites) {
                if (getenv("NOSHADOW"))
                    sprite->setShadow(false);
                if (getenv("NOTEX"))
                    sprite->setTexture({});
                if (getenv("OPAQUE"))
                    sprite->setColour(0.5f, 0.7f, 0.2f, 1.0f);
                sprite->addTo(display.worldList());
            }
        if (!getenv("NOLABELS"))
            for (std::size_t i = 0; i < labels.size(); ++i) {
                labels[i]->addTo(i % 2 ? display.overlayList() : display.worldList());
            }
        display.render();
        return shownFrame();
    }

    std::vector<std::unique_ptr<Sprite>> sprites;
    Ref<FontResource> font;
    std::vector<std::unique_ptr<TextLabel>> labels;
};

TEST_F(BatchingTest, BatchedFrameEqualsImmediateModeFramePixelForPixel) {
    const Image immediate = drawScene(false);
    const std::size_t immediateDraws = device->quadDrawsLastFrame();
    const Image batched = drawScene(true);
    ASSERT_EQ(immediate.pixels.size(), batched.pixels.size());

    std::size_t differing = 0;
    std::size_t drawn = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < immediate.height; ++y) {
        for (int x = 0; x < immediate.width; ++x) {
            const Rgb a = rgbAt(immediate, x, y);
            const Rgb b = rgbAt(batched, x, y);
            if ((a.r != b.r || a.g != b.g || a.b != b.b) && differing++ == 0) {
                firstX = x;
                firstY = y;
            }
            drawn += !near(a, Rgb{26, 51, 77}, 1);
        }
    }
    EXPECT_EQ(differing, 0u) << "first at " << firstX << "," << firstY << ": "
                             << rgbAt(immediate, firstX, firstY) << " immediate, "
                             << rgbAt(batched, firstX, firstY) << " batched";
    // The comparison means something only if the scene covers the window,
    // and the batches only if there are fewer of them.
    EXPECT_GT(drawn, static_cast<std::size_t>(immediate.width * immediate.height) / 2);
    EXPECT_LT(device->quadDrawsLastFrame(), immediateDraws);
}

// The game's usual frame: many sprites showing one picture. Blending stays on
// from the shadows to the translucent sprites, so nothing ends the batch.
TEST_F(SceneTest, SpritesOfOneTextureShareOneDrawPerPass) {
    const Ref<OrbTexture> disc = texture("disc", picture(32, 4, 0));
    std::vector<Sprite> sprites(300);
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        place(sprites[i], 0.01f * i, 0.01f * i, 0.01f * i + 0.5f, 0.01f * i + 0.5f,
              0.001f * i - 0.5f);
        sprites[i].setTexture(disc);
        sprites[i].setShadow(true);
    }
    display.beginFrame();
    for (Sprite& sprite : sprites) {
        sprite.addTo(display.worldList());
    }
    display.render();
    EXPECT_EQ(device->quadDrawsLastFrame(), 1u);
}

TEST_F(SceneTest, PicturesFadedOutCostNoDraw) {
    Sprite menu;
    place(menu, -2, -1, 6, 5, 0.5f);
    menu.setTexture(texture("menu", picture(64, 4, 30)));
    menu.setColour(1, 1, 1, -0.02f);
    const Image shown = frame({&menu});
    EXPECT_EQ(device->quadDrawsLastFrame(), 0u);
    EXPECT_TRUE(near(rgbAt(shown, 400, 300), Rgb{0, 0, 0}));
}

} // namespace
