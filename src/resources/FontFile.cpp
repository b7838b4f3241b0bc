#include "resources/FontFile.h"

#include <algorithm>
#include <zlib.h>

namespace {

// zlib cannot expand data by more than about 1032 to 1, so a length field
// beyond that is a lie; never reserve more than the stream could fill.
constexpr std::uint64_t kMaxInflateRatio = 1032;
constexpr std::uint64_t kRatioSlack = 1024;
// Fonts are textures: nothing beyond this fits on any card we run on.
constexpr std::uint64_t kMaxPayload = FontFile::kHeaderSize + 16384ull * 8192ull;
constexpr std::uint32_t kMinTextureWidthField = 16;

std::uint32_t readLe32(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t readLe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

} // namespace

std::uint32_t nextPowerOfTwo(std::uint32_t v) {
    v -= 1;
    v |= v >> 16;
    v |= v >> 8;
    v |= v >> 4;
    v |= v >> 2;
    v |= v >> 1;
    return v + 1;
}

bool parseFontFile(const std::uint8_t* bytes, std::size_t count, FontFile& font,
                   std::string& error) {
    if (!bytes || count < 4) {
        error = "file shorter than its length field";
        return false;
    }
    const std::uint64_t compressed = count - 4;
    const std::uint64_t capacity = std::min<std::uint64_t>(
        {readLe32(bytes), compressed * kMaxInflateRatio + kRatioSlack, kMaxPayload});
    font.payload.assign(capacity, 0);
    uLongf produced = static_cast<uLongf>(capacity);
    const int status =
        uncompress(font.payload.data(), &produced, bytes + 4, static_cast<uLong>(compressed));
    // What decides is whether every texel came out, not how the stream ends:
    // a bad checksum or a missing tail after the last texel loses nothing.
    // zlib reports what it produced whatever the result.
    const bool streamBroken = status != Z_OK && status != Z_BUF_ERROR;
    font.payload.resize(produced);
    if (font.payload.size() < FontFile::kHeaderSize) {
        error = streamBroken ? "broken zlib stream" : "payload shorter than its header";
        return false;
    }

    const std::uint8_t* p = font.payload.data() + 4; // the version is ignored
    for (int c = 0; c < FontFile::kCharacters; ++c, p += 2) {
        font.advance[c] = readLe16(p);
    }
    font.baseline = readLe16(p);
    const std::uint16_t widthField = readLe16(p + 2);
    if (widthField < kMinTextureWidthField) {
        error = "texture width field below 16";
        return false;
    }
    font.cellSize = widthField / 16;
    font.textureWidth = static_cast<std::int32_t>(nextPowerOfTwo(16u * font.cellSize));
    font.textureHeight = static_cast<std::int32_t>(nextPowerOfTwo(8u * font.cellSize));
    const std::uint64_t texels = static_cast<std::uint64_t>(font.textureWidth) * font.textureHeight;
    if (font.payload.size() - FontFile::kHeaderSize < texels) {
        error = streamBroken ? "broken zlib stream" : "payload shorter than its texels";
        return false;
    }
    return true;
}
