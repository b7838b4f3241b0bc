// Bitmap font files, their layout arithmetic, and outlined text in a window.

#include "DisplaySupport.h"
#include "display/TextLabel.h"
#include "resources/BitmapFont.h"
#include "resources/FontFile.h"
#include "support/FontBytes.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::uint8_t> fileFor(const FontSpec& layout) {
    return fontFile(fontPayload(layout));
}

TEST(FontFile, CellsAndTextureSizeFollowTheWidthField) {
    for (auto [field, cell] : {std::pair{512, 32}, {320, 20}}) {
        FontSpec layout;
        layout.widthField = static_cast<std::uint16_t>(field);
        const std::vector<std::uint8_t> bytes = fileFor(layout);
        FontFile font;
        std::string error;
        ASSERT_TRUE(parseFontFile(bytes.data(), bytes.size(), font, error)) << error;
        EXPECT_EQ(font.cellSize, cell);
        EXPECT_EQ(font.textureWidth, 512);
        EXPECT_EQ(font.textureHeight, 256);
    }
}

struct Corruption {
    const char* label;
    std::vector<std::uint8_t> file;
    const char* reason; // nullptr: the file is accepted
};

std::vector<Corruption> corruptions() {
    FontSpec layout;
    const std::vector<std::uint8_t> payload = fontPayload(layout);
    std::vector<Corruption> cases;

    FontSpec shortTexels;
    shortTexels.texelBytes = 512 * 256 - 1;
    cases.push_back({"one texel short", fileFor(shortTexels), "payload shorter than its texels"});

    FontSpec narrow;
    narrow.widthField = 15;
    narrow.texelBytes = 0;
    cases.push_back({"width field 15", fileFor(narrow), "texture width field below 16"});

    std::vector<std::uint8_t> flipped = fontFile(payload);
    flipped[flipped.size() / 2] ^= 0x55;
    cases.push_back({"damaged stream", flipped, "broken zlib stream"});

    std::vector<std::uint8_t> cut = fontFile(payload);
    cut.resize(cut.size() / 2);
    cases.push_back({"truncated stream", cut, "broken zlib stream"});

    // The stream's end is not the font: with every texel out, a wrong
    // checksum or a stream cut after the last texel still loads.
    std::vector<std::uint8_t> badChecksum = fontFile(payload);
    badChecksum.back() ^= 0x01;
    cases.push_back({"wrong checksum", badChecksum, nullptr});
    std::vector<std::uint8_t> noChecksum = fontFile(payload);
    noChecksum.resize(noChecksum.size() - 4);
    cases.push_back({"checksum cut off", noChecksum, nullptr});

    cases.push_back(
        {"length field too small", fontFile(payload, 100), "payload shorter than its header"});
    cases.push_back({"three bytes", {1, 2, 3}, "file shorter than its length field"});
    cases.push_back({"no stream", {0, 1, 0, 0}, "broken zlib stream"});
    // A length beyond what the stream could ever inflate to is capped, not
    // reserved, and the font still loads.
    cases.push_back({"length field 4 GiB", fontFile(payload, 0xFFFFFFFFll), nullptr});
    return cases;
}

TEST(FontFile, CorruptFilesAreRefusedWithoutReadingPastThePayload) {
    for (const Corruption& c : corruptions()) {
        FontFile font;
        std::string error;
        const bool accepted = parseFontFile(c.file.data(), c.file.size(), font, error);
        if (c.reason) {
            EXPECT_FALSE(accepted) << c.label;
            EXPECT_EQ(error, c.reason) << c.label;
        } else {
            EXPECT_TRUE(accepted) << c.label << ": " << error;
        }
    }
}

// Cells of 32 texels; 'a' advances 20 texels, 'b' 24.
Ref<BitmapFont> layoutFont() {
    std::array<std::int32_t, BitmapFont::kCharacters> advance{};
    advance['a'] = 20;
    advance['b'] = 24;
    advance['A'] = 30;
    return Ref<BitmapFont>(new BitmapFont(advance, 32, 24, nullptr, nullptr));
}

TEST(BitmapFontLayout, BoundsAtSizeSixteenWithCellsOfThirtyTwo) {
    const Ref<BitmapFont> font = layoutFont();
    EXPECT_EQ(font->stringBounds("ab", 16), Vector2(33, 24));
    EXPECT_EQ(font->stringBounds("", 16), Vector2(0, 24));
    EXPECT_EQ(font->stringBounds("\xC1", 16), font->stringBounds("A", 16)) << "folds to 0x41";

    TextLabel label;
    label.setText("ab");
    label.centreOrigin();
    EXPECT_EQ(label.origin(), Vector2(0, 0)) << "no font: centred on the position";
    label.setFont(Ref<FontResource>(new FontResource("layout.fnt", font)), 16);
    label.centreOrigin();
    EXPECT_EQ(label.origin(), Vector2(-16.5f, -12));
}

// Cells of 64 texels (a 1024 x 512 texture); 'A' is an opaque block over
// texels 16..47 of its cell, which at size 16 (k = 0.375 units per texel)
// covers units 6.1..18.3 of its cell both ways. The overlay viewport is
// 3200 x 2400 pixels, four pixels per overlay unit, so the one-unit outline
// is four pixels wide. A label at (100, 50) puts the block at pixels
// 424..473 across and 224..273 down, its outline four pixels beyond.
class LabelTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        device->setClearColour(0.5f, 0.5f, 0.5f, 1.0f);
        display.setOverlayViewport({0, 0, 3200, 2400});
        FontSpec layout;
        layout.widthField = 1024;
        layout.advance['A'] = 64;
        layout.advance[' '] = 40;
        layout.coverage = [](int x, int y) -> std::uint8_t {
            const int cx = x - 64; // 'A' = 65: column 1, row 4
            const int cy = y - 4 * 64;
            return cx >= 16 && cx < 48 && cy >= 16 && cy < 48 ? 255 : 0;
        };
        const std::vector<std::uint8_t> bytes = fileFor(layout);
        std::string error;
        Ref<BitmapFont> bitmap =
            loadBitmapFont(device, "block.fnt", bytes.data(), bytes.size(), &error);
        ASSERT_TRUE(bitmap) << error;
        font = Ref<FontResource>(new FontResource("block.fnt", bitmap));
        label.setFont(font, 16);
        label.setPose(100, 50, 0);
    }

    Ref<FontResource> font;
    TextLabel label;
};

const Rgb kGrey{128, 128, 128};
const Rgb kBlack{0, 0, 0};

TEST_F(LabelTest, TextSitsInsideAOneUnitOutline) {
    label.setText("A");
    label.setColour(1, 0, 0, 1);
    const Image shown = frame({}, {&label});
    EXPECT_TRUE(near(rgbAt(shown, 448, 248), Rgb{255, 0, 0})) << rgbAt(shown, 448, 248);
    for (auto [x, y] : {std::pair{422, 248}, {475, 248}, {448, 222}, {448, 275}}) {
        EXPECT_TRUE(near(rgbAt(shown, x, y), kBlack)) << x << "," << y << rgbAt(shown, x, y);
    }
    for (auto [x, y] : {std::pair{417, 248}, {480, 248}, {448, 217}, {448, 280}}) {
        EXPECT_TRUE(near(rgbAt(shown, x, y), kGrey)) << x << "," << y << rgbAt(shown, x, y);
    }
}

TEST_F(LabelTest, SpacesAdvanceWithoutDrawing) {
    label.setText("   ");
    Image shown = frame({}, {&label});
    for (int x = 400; x < 700; x += 4) {
        ASSERT_TRUE(near(rgbAt(shown, x, 248), kGrey)) << x;
    }
    // One space of 40 texels moves the glyph 15 units, 60 pixels.
    label.setText(" A");
    shown = frame({}, {&label});
    EXPECT_TRUE(near(rgbAt(shown, 448, 248), kGrey));
    EXPECT_TRUE(near(rgbAt(shown, 508, 248), Rgb{255, 255, 255}));
    EXPECT_TRUE(near(rgbAt(shown, 482, 248), kBlack));
}

// Draws the label's text with a border colour of the test's choosing.
struct BorderProbe : TextLabel {
    BorderProbe(const Ref<FontResource>& resource, float alpha) : font(resource), border(alpha) {}
    void draw(RenderDevice& device) override {
        font->font()->draw2D(device, "A", 100, 50, 16, Colour{}, Colour{0, 0, 0, border});
    }
    Ref<FontResource> font;
    float border;
};

TEST_F(LabelTest, AFaintBorderDrawsNoOutline) {
    BorderProbe faint(font, 0.05f);
    EXPECT_TRUE(near(rgbAt(frame({}, {&faint}), 422, 248), kGrey));
    // Two of the four copies (those moved left) cover this pixel.
    BorderProbe half(font, 0.5f);
    const Rgb outline = rgbAt(frame({}, {&half}), 422, 248);
    EXPECT_TRUE(near(outline, Rgb{32, 32, 32})) << outline;
}

// 'B' (column 2, row 4) is half as wide as its 64-texel cell, so it is
// drawn 16 texels, 6 units or 24 pixels, left of its pen position: its quad
// spans pixels 376..472 across, its block texels 8..23 pixels 388..413. The
// quad shows texel rows 1 to 62 between 0.375 units below the top and above
// the bottom (pixels 201.5..294.5); marks in rows 0 and 62..63, which the
// insets leave out, must not show.
TEST_F(LabelTest, ANarrowGlyphIsCentredInItsAdvanceAndItsTexelRowsInset) {
    FontSpec layout;
    layout.widthField = 1024;
    layout.advance['B'] = 32;
    layout.coverage = [](int x, int y) -> std::uint8_t {
        const int cx = x - 2 * 64;
        const int cy = y - 4 * 64;
        const bool columns = cx >= 8 && cx < 24;
        const bool rows = (cy >= 16 && cy < 48) || cy == 0 || cy >= 62;
        return columns && rows && cy >= 0 && cy < 64 ? 255 : 0;
    };
    const std::vector<std::uint8_t> bytes = fileFor(layout);
    std::string error;
    Ref<BitmapFont> bitmap =
        loadBitmapFont(device, "narrow.fnt", bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(bitmap) << error;
    label.setFont(Ref<FontResource>(new FontResource("narrow.fnt", bitmap)), 16);
    label.setText("B");
    label.setColour(1, 0, 0, 1);
    const Image shown = frame({}, {&label});
    const Rgb kRed{255, 0, 0};
    // Across, through the block's middle row: the block, its outline, and
    // grey where an unshifted or wrongly shifted glyph would lie.
    for (auto [x, expected] : {std::pair{380, kGrey},
                               {386, kBlack},
                               {395, kRed},
                               {408, kRed},
                               {415, kBlack},
                               {420, kGrey},
                               {440, kGrey}}) {
        EXPECT_TRUE(near(rgbAt(shown, x, 248), expected)) << x << ": " << rgbAt(shown, x, 248);
    }
    // Down, through the block's middle column: nothing of rows 0 or 62..63.
    // The last pixel row of the quad blends in the row beyond it (linear
    // filtering), so the probes stay two pixels inside the quad's edges.
    for (auto [y, expected] : {std::pair{196, kGrey},
                               {200, kGrey},
                               {203, kGrey},
                               {210, kGrey},
                               {248, kRed},
                               {285, kGrey},
                               {292, kGrey}}) {
        EXPECT_TRUE(near(rgbAt(shown, 400, y), expected)) << y << ": " << rgbAt(shown, 400, y);
    }
}

} // namespace
