/*
 * Interleaves the channel buffers, clamps them and writes them through libsndfile, as float
 * samples for Vorbis or 16-bit integers for WAV. An Ogg file is closed first, then read back
 * whole, given its fixed serial and new checksums page by page, and written over itself. A failed
 * open, write, close or rewrite prints one line and gives false, while a directory that cannot be
 * created throws.
 */
#include "SoundWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sndfile.h>

namespace {

// Vorbis quality from -0.1 to 1; 0.4 is about 128 kbit/s for these loops,
// far under what a listener tells from the synthesised source.
constexpr double kVorbisQuality = 0.4;
constexpr std::uint32_t kOggSerial = 0x436f7276; // any fixed value will do

bool isOgg(const std::filesystem::path& path) {
    return path.extension() == ".ogg";
}

// The Ogg page checksum: CRC-32 with polynomial 0x04c11db7, not reflected,
// starting from zero, over the page with its checksum field zeroed.
std::uint32_t oggCrc(const unsigned char* data, std::size_t size) {
    // Built once, on the first call: entry i is the remainder of byte i after eight shifts out of
    // the top of the register.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit) {
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            }
            t[i] = r;
        }
        return t;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // The byte leaving the top is combined with the next data byte to pick the entry.
        crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xff];
    }
    return crc;
}

void putLittleEndian(unsigned char* at, std::uint32_t value) {
    // Shifting keeps the result independent of the host's byte order: 0x436f7276 is stored as 76
    // 72 6f 43.
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

// Gives every page of a one-stream Ogg file the fixed serial number.
bool fixOggSerial(const std::filesystem::path& path) {
    std::vector<unsigned char> bytes;
    {
        // The inner scope closes the input before the same path is opened for truncation.
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    constexpr std::size_t kHeader = 27; // bytes before the segment table
    std::size_t at = 0;
    while (at < bytes.size()) {
        unsigned char* page = bytes.data() + at;
        // The size test must come before the reads of the header. A malformed page returns before
        // the output is opened, leaving the file as it was.
        if (bytes.size() - at < kHeader || !std::equal(page, page + 4, "OggS")) {
            return false;
        }
        std::size_t segments = page[26];
        if (bytes.size() - at < kHeader + segments) {
            return false;
        }
        // A page is its header, the segment table and the segments' lengths: two segments of 255
        // and 10 bytes give 27 + 2 + 265 = 294.
        std::size_t size = kHeader + segments;
        for (std::size_t i = 0; i < segments; ++i) {
            size += page[kHeader + i];
        }
        if (bytes.size() - at < size) {
            return false;
        }
        // The order matters: the checksum covers the new serial and must be computed while its own
        // field is zero.
        putLittleEndian(page + 14, kOggSerial);
        putLittleEndian(page + 22, 0);
        putLittleEndian(page + 22, oggCrc(page, size));
        at += size;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// In blocks: libvorbis runs out of stack when handed a minute of audio at once.
template <class Sample, class Write>
bool writeBlocks(SNDFILE* file, const std::vector<Sample>& interleaved, std::size_t channels,
                 Write write) {
    constexpr std::size_t kBlockFrames = 4096;
    const std::size_t total = interleaved.size() / channels;
    for (std::size_t at = 0; at < total; at += kBlockFrames) {
        // Counts are frames, not samples: 10000 frames go out as 4096, 4096 and 1808.
        const auto count = static_cast<sf_count_t>(std::min(kBlockFrames, total - at));
        if (write(file, interleaved.data() + at * channels, count) != count) {
            return false;
        }
    }
    return true;
}

} // namespace

bool writeSound(const std::filesystem::path& path, const std::vector<const Buffer*>& channels) {
    std::filesystem::create_directories(path.parent_path());
    const bool ogg = isOgg(path);
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = static_cast<int>(channels.size());
    info.format = ogg ? SF_FORMAT_OGG | SF_FORMAT_VORBIS : SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        std::printf("sound_baker: cannot create %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    // Needs at least one channel; the first one's length is used to index all the others.
    const std::size_t frames = channels[0]->size();
    const std::size_t count = channels.size();
    bool ok = false;
    if (ogg) {
        double quality = kVorbisQuality;
        // The quality has to be set before any audio is written.
        sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
        std::vector<float> interleaved(frames * count);
        for (std::size_t i = 0; i < frames; ++i) {
            for (std::size_t c = 0; c < count; ++c) {
                double v = std::clamp((*channels[c])[i], -1.0, 1.0);
                interleaved[i * count + c] = static_cast<float>(v);
            }
        }
        ok = writeBlocks(file, interleaved, count, sf_writef_float);
    } else {
        std::vector<short> interleaved(frames * count);
        for (std::size_t i = 0; i < frames; ++i) {
            for (std::size_t c = 0; c < count; ++c) {
                double v = std::clamp((*channels[c])[i], -1.0, 1.0);
                // Scaling by 32767 keeps both ends within a short: 1.0 gives 32767 and -1.0 gives
                // -32767.
                interleaved[i * count + c] = static_cast<short>(std::lround(v * 32767));
            }
        }
        ok = writeBlocks(file, interleaved, count, sf_writef_short);
    }
    // The close stands first so that it runs even after a failed write; it also flushes the last
    // pages, which the serial rewrite needs.
    ok = sf_close(file) == 0 && ok;
    if (ok && ogg && !fixOggSerial(path)) {
        std::printf("sound_baker: cannot rewrite the Ogg pages of %s\n", path.c_str());
        return false;
    }
    if (!ok) {
        std::printf("sound_baker: cannot write %s\n", path.c_str());
    }
    return ok;
}
