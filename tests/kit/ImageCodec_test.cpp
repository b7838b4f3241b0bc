// Pictures written by ImageMagick in every format the game reads decode to
// the size, channel count and pixels they were made from.

#include "kit/ImageCodec.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>
#include <zlib.h>

namespace {

constexpr int kWidth = 4;
constexpr int kHeight = 3;

// Raw source pictures, top row first. Values avoid runs so that a flipped
// or mirrored decode cannot pass. `binaryAlpha` keeps alpha at 0 or 255.
std::vector<std::uint8_t> sourcePixels(int channels, bool binaryAlpha = false) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const int v = i * 20;
        if (channels == 1) {
            pixels.push_back(static_cast<std::uint8_t>(10 + v));
            continue;
        }
        pixels.push_back(static_cast<std::uint8_t>(255 - v));
        pixels.push_back(static_cast<std::uint8_t>(v));
        pixels.push_back(static_cast<std::uint8_t>((i % 2) * 200 + 20));
        if (channels == 4) {
            pixels.push_back(static_cast<std::uint8_t>(i == 0 ? 0 : (binaryAlpha ? 255 : 30 + v)));
        }
    }
    return pixels;
}

struct FormatCase {
    const char* label;
    int sourceChannels; // 1 gray, 3 rgb, 4 rgba
    const char* output; // ImageMagick options and output name
    int channels;       // expected after decoding
    int tolerance;      // lossy formats
    bool binaryAlpha = false;
    bool greyOut = false; // converted to grey: only equal channels and alpha are known
};

// The palette cases carry few enough colours that ImageMagick keeps them exact.
// ImageMagick 6 writes TGA rows top first but marks them bottom first unless
// told the orientation; "-flip" makes its default output a true bottom-up
// file. Icons carry a 1-bit transparency mask, which is what the icon decoder
// honours.
const FormatCase kFormats[] = {
    {"png rgb", 3, "PNG24:out.png", 3, 0},
    {"png rgba", 4, "PNG32:out.png", 4, 0},
    {"png grey", 1, "-type Grayscale -depth 8 out.png", 1, 0},
    {"png palette", 3, "PNG8:out.png", 3, 0},
    {"png grey alpha", 4, "-colorspace Gray -type GrayscaleAlpha out.png", 4, 0, false, true},
    {"jpeg rgb", 3, "-sampling-factor 1x1 -quality 100 out.jpg", 3, 12},
    {"jpeg grey", 1, "-type Grayscale -quality 100 out.jpg", 1, 6},
    {"bmp rgb", 3, "-type TrueColor BMP3:out.bmp", 3, 0},
    {"bmp palette", 3, "-type Palette BMP3:out.bmp", 3, 0},
    {"tga rgb bottom up", 3, "-flip -type TrueColor out.tga", 3, 0},
    {"tga rgba top down", 4, "-orient TopLeft -type TrueColorAlpha out.tga", 4, 0},
    {"ppm", 3, "out.ppm", 3, 0},
    {"pgm", 1, "out.pgm", 1, 0},
    {"pcx rgb", 3, "-type TrueColor out.pcx", 3, 0},
    {"pcx palette", 3, "-type Palette out.pcx", 3, 0},
    {"ico", 4, "out.ico", 4, 0, true},
};

class ImageFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(ImageFormats, DecodeToTheSourcePixels) {
    const FormatCase& c = GetParam();
    TempDir dir;
    const char* raw = c.sourceChannels == 1 ? "gray" : (c.sourceChannels == 3 ? "rgb" : "rgba");
    const std::vector<std::uint8_t> source = sourcePixels(c.sourceChannels, c.binaryAlpha);
    writeFile(dir / "in.raw", source);
    run("cd " + dir.path() + " && convert -size " + std::to_string(kWidth) + "x" +
        std::to_string(kHeight) + " -depth 8 " + raw + ":in.raw " + c.output);
    const std::string out = std::string(c.output).substr(std::string(c.output).rfind(' ') + 1);
    const std::string file = out.substr(out.find(':') + 1);
    const std::vector<std::uint8_t> bytes = readFile(dir / file);

    std::string error;
    const Image image = decodeImage(bytes.data(), bytes.size(), error);
    ASSERT_FALSE(image.empty()) << error;
    EXPECT_EQ(image.width, kWidth);
    EXPECT_EQ(image.height, kHeight);
    ASSERT_EQ(image.channels, c.channels);

    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t* want = source.data() + (y * kWidth + x) * c.sourceChannels;
            const std::uint8_t* got = image.pixel(x, y);
            if (c.greyOut) {
                EXPECT_EQ(got[0], got[1]);
                EXPECT_EQ(got[1], got[2]);
                EXPECT_EQ(got[3], want[3]) << "at " << x << "," << y;
                continue;
            }
            const bool transparent = c.channels == 4 && want[3] == 0;
            for (int ch = 0; ch < c.channels; ++ch) {
                if (transparent && ch < 3) {
                    continue; // the colour of an invisible pixel is not kept by every writer
                }
                EXPECT_NEAR(got[ch], want[ch], c.tolerance)
                    << "channel " << ch << " at " << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, ImageFormats, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<FormatCase>& info) {
                             std::string name = info.param.label;
                             for (char& ch : name) {
                                 if (ch == ' ') {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

// A PNG header claiming a picture far beyond any texture, with a valid
// checksum so that only the size check can refuse it.
std::vector<std::uint8_t> hugePngHeader() {
    std::vector<std::uint8_t> png = {
        0x89, 'P',  'N',  'G',  '\r', '\n', 0x1A, '\n', 0,    0,
        0,    13,   'I',  'H',  'D',  'R',  0,    0x01, 0x86, 0xA0, // width 100000
        0,    0x01, 0x86, 0xA0,                                     // height 100000
        8,    2,    0,    0,    0};
    const uLong crc = crc32(0, png.data() + 12, 17);
    for (int shift = 24; shift >= 0; shift -= 8) {
        png.push_back(static_cast<std::uint8_t>(crc >> shift));
    }
    return png;
}

// Pictures whose samples a colour-managing reader would change: 16-bit grey
// without a colour-space chunk, a gAMA of 1.0, an interlaced 16-bit ramp
// with alpha, a palette with tRNS. stored_samples.py writes them and decodes
// them itself, outside the game, to the values the contract promises.
TEST(ImageCodec, PngGivesTheSamplesItStores) {
    TempDir dir;
    run("python3 stored_samples.py " + dir.path());
    for (const char* name : {"grey16", "gamma1", "ramp16_interlaced", "palette_trns"}) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> text = readFile(dir / (std::string(name) + ".txt"));
        std::istringstream reference(std::string(text.begin(), text.end()));
        Image expected;
        reference >> expected.width >> expected.height >> expected.channels;
        for (int value; reference >> value;) {
            expected.pixels.push_back(static_cast<std::uint8_t>(value));
        }
        ASSERT_EQ(expected.pixels.size(),
                  static_cast<std::size_t>(expected.width * expected.height * expected.channels));
        const std::vector<std::uint8_t> bytes = readFile(dir / (std::string(name) + ".png"));
        std::string error;
        const Image image = decodeImage(bytes.data(), bytes.size(), error);
        ASSERT_FALSE(image.empty()) << error;
        EXPECT_EQ(image.width, expected.width);
        EXPECT_EQ(image.height, expected.height);
        EXPECT_EQ(image.channels, expected.channels);
        EXPECT_EQ(image.pixels, expected.pixels);
    }
}

TEST(ImageCodec, RefusesWhatIsNoPicture) {
    TempDir dir;
    run("cd " + dir.path() + " && convert -size 8x8 xc:red full.png && convert -size 8x8 " +
        "xc:blue full.jpg");
    std::vector<std::uint8_t> truncatedPng = readFile(dir / "full.png");
    truncatedPng.resize(truncatedPng.size() / 2);
    std::vector<std::uint8_t> jpegHeaderOnly = readFile(dir / "full.jpg");
    jpegHeaderOnly.resize(20);
    const std::string text = "this is not a picture at all, just some words";

    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases = {
        {"text", {text.begin(), text.end()}},
        {"truncated png", truncatedPng},
        {"jpeg header only", jpegHeaderOnly},
        {"huge png", hugePngHeader()},
        {"one byte", {0x42}},
    };
    for (const auto& [label, bytes] : cases) {
        std::string error;
        const Image image = decodeImage(bytes.data(), bytes.size(), error);
        EXPECT_TRUE(image.empty()) << label;
        EXPECT_FALSE(error.empty()) << label;
    }
    std::string error;
    EXPECT_TRUE(decodeImage(nullptr, 0, error).empty());
}

// An 18-byte TGA header for a 32-bit picture of 8000 x 8000 pixels, of type
// 2 (raw) or 10 (run-length), followed by the given pixel data.
std::vector<std::uint8_t> tgaPromising8000Squared(std::uint8_t type,
                                                  std::vector<std::uint8_t> data) {
    std::vector<std::uint8_t> tga = {0, 0, type, 0,    0,    0,    0,    0,  0,
                                     0, 0, 0,    0x40, 0x1F, 0x40, 0x1F, 32, 8}; // 8000 = 0x1F40
    tga.insert(tga.end(), data.begin(), data.end());
    return tga;
}

// Fault: SDL_image fills the pixels a cut-short TGA lacks, so 23 bytes came
// back as a picture of 8000 x 8000, after seconds of work and a gigabyte.
TEST(ImageCodec, ATruncatedTgaIsNotDecodedToTheSizeItsHeaderClaims) {
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases = {
        {"raw, one pixel", tgaPromising8000Squared(2, {1, 2, 3, 4})},
        {"run-length, one packet", tgaPromising8000Squared(10, {0xFF, 1, 2, 3, 4})},
    };
    for (const auto& [label, bytes] : cases) {
        std::string error;
        const Image image = decodeImage(bytes.data(), bytes.size(), error);
        EXPECT_TRUE(image.empty()) << label << ": " << image.width << "x" << image.height;
        EXPECT_EQ(error, "picture larger than its file can hold") << label;
    }

    // A whole picture of one colour packs as tightly as run-length TGA can.
    TempDir dir;
    run("cd " + dir.path() + " && convert -size 512x256 xc:orange -compress RLE flat.tga");
    const std::vector<std::uint8_t> flat = readFile(dir / "flat.tga");
    std::string error;
    const Image image = decodeImage(flat.data(), flat.size(), error);
    EXPECT_EQ(image.width, 512) << error;
    EXPECT_EQ(image.height, 256);
}

void appendLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// A 40-byte bitmap info header for a 32-bit picture.
std::vector<std::uint8_t> bitmapInfo(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> info;
    appendLittleEndian(info, 40, 4);
    appendLittleEndian(info, width, 4);
    appendLittleEndian(info, height, 4);
    appendLittleEndian(info, 1, 2);  // planes
    appendLittleEndian(info, 32, 2); // bits per pixel
    info.resize(40, 0);
    return info;
}

// Headers of every format behind SDL_image that claim a picture of 16000 x
// 16000 pixels (a gigabyte at four bytes each) over a few bytes of pixels.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> hugeHeaders() {
    constexpr std::uint32_t kSide = 16000;
    const std::vector<std::uint8_t> somePixels(64, 0x55);

    std::vector<std::uint8_t> bmp = {'B', 'M'};
    appendLittleEndian(bmp, 14 + 40 + 64, 4);
    appendLittleEndian(bmp, 0, 4);
    appendLittleEndian(bmp, 14 + 40, 4);
    const std::vector<std::uint8_t> bmpInfo = bitmapInfo(kSide, kSide);
    bmp.insert(bmp.end(), bmpInfo.begin(), bmpInfo.end());

    std::vector<std::uint8_t> ico = {0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 32, 0};
    appendLittleEndian(ico, 40 + 64, 4);
    appendLittleEndian(ico, 22, 4); // the bitmap follows the one entry
    const std::vector<std::uint8_t> icoInfo = bitmapInfo(kSide, 2 * kSide); // with the mask
    ico.insert(ico.end(), icoInfo.begin(), icoInfo.end());

    std::vector<std::uint8_t> pcx = {0x0A, 5, 1, 8, 0, 0, 0, 0};
    appendLittleEndian(pcx, kSide - 1, 2);
    appendLittleEndian(pcx, kSide - 1, 2);
    pcx.resize(65, 0);
    pcx.push_back(3); // planes
    appendLittleEndian(pcx, kSide, 2);
    pcx.resize(128, 0);

    const std::string pnmHeader = "P6\n# a comment\n16000 16000\n255\n";
    std::vector<std::uint8_t> pnm(pnmHeader.begin(), pnmHeader.end());

    std::vector<std::uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    appendLittleEndian(tga, kSide, 2);
    appendLittleEndian(tga, kSide, 2);
    tga.push_back(32);
    tga.push_back(8);

    // SDL_image takes any byte after white space as the first digit of a
    // number and ends it at any byte that is no digit: 5554 x 9177 here.
    const std::string oddPnmHeader = "P35554,9177\xe1\xed\xa7";
    std::vector<std::uint8_t> oddPnm(oddPnmHeader.begin(), oddPnmHeader.end());

    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> headers = {
        {"bmp", bmp}, {"ico", ico}, {"pcx", pcx}, {"pnm", pnm}, {"pnm, odd separators", oddPnm},
        {"tga", tga}};
    for (auto& [label, bytes] : headers) {
        bytes.insert(bytes.end(), somePixels.begin(), somePixels.end());
    }
    return headers;
}

long peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Fault: SDL_image allocates and clears the whole surface a header names
// before it reads a pixel, so a damaged header of a few bytes cost
// gigabytes (the fuzzer ran out of memory on a 26-byte TGA).
TEST(ImageCodec, AHugeHeaderIsRefusedBeforeAnyPixelIsAllocated) {
    for (const auto& [label, bytes] : hugeHeaders()) {
        const long before = peakResidentMegabytes();
        std::string error;
        const Image image = decodeImage(bytes.data(), bytes.size(), error);
        EXPECT_TRUE(image.empty()) << label;
        EXPECT_EQ(error, "picture larger than its file can hold") << label;
        EXPECT_LT(peakResidentMegabytes() - before, 100) << label << ": peak memory grew";
    }
}

TEST(ImageCodec, PngEncodingRoundTripsEveryChannelCount) {
    for (int channels : {1, 3, 4}) {
        Image image;
        image.width = kWidth;
        image.height = kHeight;
        image.channels = channels;
        image.pixels = sourcePixels(channels);
        std::vector<std::uint8_t> png;
        ASSERT_TRUE(encodePng(image, png)) << channels;
        std::string error;
        const Image back = decodeImage(png.data(), png.size(), error);
        EXPECT_EQ(back.channels, channels);
        EXPECT_EQ(back.width, kWidth);
        EXPECT_EQ(back.pixels, image.pixels) << channels;
    }
    Image twoChannels;
    twoChannels.width = 1;
    twoChannels.height = 1;
    twoChannels.channels = 2;
    twoChannels.pixels = {1, 2};
    std::vector<std::uint8_t> png;
    EXPECT_FALSE(encodePng(twoChannels, png));
    EXPECT_FALSE(encodePng(Image{}, png));
}

} // namespace
