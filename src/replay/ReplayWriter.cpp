/*
 * Turns a running game into a compact byte stream. add compares each frame with the last one kept,
 * appends flags, counts and the fields that changed to body_, then keeps the frame as the base for
 * the next, so frames must come in playing order. bytes packs the body behind a header of totals
 * and checksums, and save writes that to disk; both are const and leave the recording ready for
 * more frames.
 */
#include "replay/ReplayWriter.h"

#include "kit/AtomicFile.h"
#include "kit/BuildName.h"
#include "replay/ReplayFormat.h"

#include <algorithm>
#include <bit>
#include <string_view>
#include <zlib.h>

using namespace replay;

namespace {

void putFloat(std::vector<std::uint8_t>& out, float v) {
    putU32(out, std::bit_cast<std::uint32_t>(v));
}

// Changes are told by bits, so -0 after +0 or a NaN are stored as they are.
bool same(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}
bool same(const Vector2& a, const Vector2& b) {
    return same(a.x, b.x) && same(a.y, b.y);
}
bool same(const ControllerInput& a, const ControllerInput& b) {
    return same(a.direction, b.direction) && same(a.aim, b.aim) && same(a.heading, b.heading) &&
           a.trigger == b.trigger && a.bigShot == b.bigShot;
}
bool same(const SimulationSettings& a, const SimulationSettings& b) {
    return same(a.shakeDecay, b.shakeDecay) && same(a.shakeSmooth, b.shakeSmooth) &&
           same(a.shakeScale, b.shakeScale);
}

// The trigger and the big shot are not compared: their state is the flag bit itself. A player who
// just pulls the trigger costs one byte here, and one who also changes heading costs five, the
// flags and one float.
void putController(std::vector<std::uint8_t>& out, const ControllerInput& now,
                   const ControllerInput& before) {
    const bool direction = !same(now.direction, before.direction);
    const bool aim = !same(now.aim, before.aim);
    const bool heading = !same(now.heading, before.heading);
    out.push_back(static_cast<std::uint8_t>((direction ? kDirectionFollows : 0) |
                                            (aim ? kAimFollows : 0) | (now.trigger ? kTrigger : 0) |
                                            (now.bigShot ? kBigShot : 0) |
                                            (heading ? kHeadingFollows : 0)));
    if (direction) {
        putFloat(out, now.direction.x);
        putFloat(out, now.direction.y);
    }
    if (aim) {
        putFloat(out, now.aim.x);
        putFloat(out, now.aim.y);
    }
    if (heading) {
        putFloat(out, now.heading);
    }
}

// LEB128: seven bits a byte, low bits first, the top bit set on all but the last.
void putCount(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // 300 goes out as 0xAC 0x02: its low seven bits with the top bit set, then 300 >> 7 = 2. Zero
    // still takes one byte.
    while (v >= 0x80u) {
        out.push_back(static_cast<std::uint8_t>(v | 0x80u));
        v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

} // namespace

ReplayWriter::ReplayWriter(std::uint32_t seed, std::int32_t firstEntityId,
                           std::uint64_t rulesDigest)
    : seed_(seed), firstEntityId_(firstEntityId), rules_(rulesDigest) {
    setBuild(buildName());
}

void ReplayWriter::setBuild(std::string build) {
    // Whatever is asked, the file holds a name the reader takes.
    build.resize(std::min(build.size(), kLongestBuild));
    // Bytes above 0x7e are caught whether char is signed or not: as negative values they fall
    // below 0x20.
    for (char& c : build) {
        if (c < 0x20 || c > 0x7e) {
            c = '?';
        }
    }
    build_ = std::move(build);
}

std::uint64_t ReplayWriter::digestsDueIn(std::uint32_t steps) const {
    return digestsDue(steps_, steps);
}

bool ReplayWriter::add(const FrameInput& frame, std::span<const std::uint64_t> digests) {
    // Checked before anything changes, so a refused frame leaves the body and the totals as they
    // were. With 100 steps behind, a frame of 30 passes step 120 and must bring one digest.
    if (digests.size() != digestsDueIn(frame.steps)) {
        return false;
    }
    // The first frame is compared with a default FrameInput, so a reader has to start from the
    // same defaults.
    const bool stepSeconds = !same(frame.stepSeconds, last_.stepSeconds);
    const bool player1 = !same(frame.players[0], last_.players[0]);
    const bool player2 = !same(frame.players[1], last_.players[1]);
    const bool settings = !same(frame.settings, last_.settings);
    body_.push_back(static_cast<std::uint8_t>(
        (stepSeconds ? kStepSecondsFollow : 0) | (player1 ? kPlayer1Follows : 0) |
        (player2 ? kPlayer2Follows : 0) | (frame.slowMotion ? kSlowMotion : 0) |
        (frame.player2Toggles != 0 ? kTogglePlayer2 : 0) | (frame.toggleMenu ? kToggleMenu : 0) |
        (settings ? kSettingsFollow : 0)));
    // The order from here on is part of the format, since the flags tell which fields are present
    // but not where: steps, toggles, step seconds, settings, players, digests.
    putCount(body_, frame.steps);
    if (frame.player2Toggles != 0) {
        putCount(body_, frame.player2Toggles);
    }
    if (stepSeconds) {
        putFloat(body_, frame.stepSeconds);
    }
    if (settings) {
        putFloat(body_, frame.settings.shakeDecay);
        putFloat(body_, frame.settings.shakeSmooth);
        putFloat(body_, frame.settings.shakeScale);
    }
    if (player1) {
        putController(body_, frame.players[0], last_.players[0]);
    }
    if (player2) {
        putController(body_, frame.players[1], last_.players[1]);
    }
    // No count is stored for the digests; it follows from the steps before this frame and the
    // steps in it.
    for (std::uint64_t digest : digests) {
        putU64(body_, digest);
    }
    // Fields left out above were equal bit for bit, so keeping the whole frame still matches what
    // a reader has rebuilt.
    last_ = frame;
    ++frames_;
    steps_ += frame.steps;
    return true;
}

std::vector<std::uint8_t> ReplayWriter::bytes() const {
    uLongf packedSize = compressBound(static_cast<uLong>(body_.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, body_.data(), static_cast<uLong>(body_.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        return {}; // only when out of memory
    }
    packed.resize(packedSize);

    std::vector<std::uint8_t> out(kMagic, kMagic + sizeof kMagic);
    putU32(out, kVersion);
    putU32(out, seed_);
    // The cast keeps the bits, so a negative id survives: -1 is stored as 0xFFFFFFFF.
    putU32(out, static_cast<std::uint32_t>(firstEntityId_));
    putU64(out, rules_);
    putU32(out, frames_);
    putU64(out, steps_);
    putU32(out, static_cast<std::uint32_t>(body_.size()));
    putU32(out, static_cast<std::uint32_t>(packed.size()));
    putU32(out,
           static_cast<std::uint32_t>(crc32(0L, body_.data(), static_cast<uInt>(body_.size()))));
    out.push_back(static_cast<std::uint8_t>(build_.size()));
    out.insert(out.end(), build_.begin(), build_.end());
    putU32(out, summary_.raiders);
    out.push_back(summary_.networkGame ? kSummaryNetworkGame : 0);
    // Covers everything from the magic to the summary, so it must follow those fields and precede
    // the packed frames, whose contents have their own checksum above.
    putU32(out, static_cast<std::uint32_t>(crc32(0L, out.data(), static_cast<uInt>(out.size()))));
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

bool ReplayWriter::save(const std::string& path, std::string* error) const {
    const std::vector<std::uint8_t> file = bytes();
    if (file.empty()) {
        if (error) {
            *error = "out of memory";
        }
        return false;
    }
    return writeFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()), error);
}
