/*
 * Turns the bytes of a replay file into frames, refusing a bad file before any frame is handed
 * out. open loads the file, openBytes checks the header, rules, sizes and checksums and unpacks
 * the frames into body_, and decodeAll runs through them once with a cursor of its own. Fields a
 * record leaves out keep the values of the frame before, so a cursor carries the last input and
 * the step total besides its byte offset. next moves cursor_ along, while appendFrames extends
 * body_ from end_, so reading goes on undisturbed.
 */
#include "replay/ReplayReader.h"

#include "replay/ReplayFormat.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <zlib.h>

using namespace replay;

namespace {

// Bytes of a frame, read with bounds: every read says whether it fitted.
class Bytes {
public:
    // The position is held by reference, so each read moves the caller's cursor.
    Bytes(const std::vector<std::uint8_t>& data, std::size_t& at) : data_(data), at_(at) {}

    bool byte(std::uint8_t& v) {
        if (at_ >= data_.size()) {
            return false;
        }
        v = data_[at_++];
        return true;
    }
    bool u64(std::uint64_t& v) {
        // The subtraction cannot wrap: a read moves the position only after finding that its bytes
        // are there, so it stays within the data.
        if (data_.size() - at_ < 8) {
            return false;
        }
        v = getU64(data_.data() + at_);
        at_ += 8;
        return true;
    }
    bool real(float& v) {
        if (data_.size() - at_ < 4) {
            return false;
        }
        // Any bit pattern is accepted here, NaN and infinity too; the callers check the value's
        // range.
        v = std::bit_cast<float>(getU32(data_.data() + at_));
        at_ += 4;
        return true;
    }
    // LEB128, at most five bytes and 32 bits.
    bool count(std::uint32_t& v) {
        v = 0;
        // Seven bits a byte, lowest first, the top bit saying that more follow: 0xAC 0x02 gives 44
        // + (2 << 7) = 300.
        for (int shift = 0; shift < 35; shift += 7) {
            std::uint8_t b = 0;
            if (!byte(b)) {
                return false;
            }
            // Four bytes have filled 28 bits, so the fifth may add four. The limit also excludes
            // the top bit, which makes a fifth byte the last one.
            if (shift == 28 && b > 0x0f) {
                return false;
            }
            v |= static_cast<std::uint32_t>(b & 0x7fu) << shift;
            if ((b & 0x80u) == 0) {
                return true;
            }
        }
        return false;
    }

private:
    const std::vector<std::uint8_t>& data_;
    std::size_t& at_;
};

// Reads one player's record over the values already in `c`, so a direction, aim or heading that
// does not follow stays as it was in the frame before. The result is the reason for failing, empty
// on success.
std::string controller(Bytes& in, ControllerInput& c) {
    std::uint8_t flags = 0;
    if (!in.byte(flags)) {
        return "truncated frame";
    }
    if (flags & ~kControllerFlagsUsed) {
        return "corrupt controller record";
    }
    if ((flags & kDirectionFollows) && !(in.real(c.direction.x) && in.real(c.direction.y))) {
        return "truncated frame";
    }
    if ((flags & kAimFollows) && !(in.real(c.aim.x) && in.real(c.aim.y))) {
        return "truncated frame";
    }
    if ((flags & kHeadingFollows) && !in.real(c.heading)) {
        return "truncated frame";
    }
    if (!std::isfinite(c.direction.x) || !std::isfinite(c.direction.y) || !std::isfinite(c.aim.x) ||
        !std::isfinite(c.aim.y) || !std::isfinite(c.heading)) {
        return "corrupt controller record (not a finite number)";
    }
    // The two buttons are taken from the flags of every record, unlike the values above, which may
    // be carried over.
    c.trigger = flags & kTrigger;
    c.bigShot = flags & kBigShot;
    return {};
}

} // namespace

// Returns false so that a caller can report and leave in one statement. With the body emptied,
// next finds no frame after a failure.
bool ReplayReader::fail(const std::string& name, const std::string& reason) {
    error_ = "replay \"" + name + "\": " + reason;
    body_.clear();
    body_.shrink_to_fit();
    return false;
}

bool ReplayReader::open(const std::string& path, std::optional<std::uint64_t> rulesDigest) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return fail(path, std::strerror(errno));
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    bool tooLarge = false;
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        // Tested before the chunk is added, so an oversized file is given up at the limit and not
        // loaded whole.
        if (bytes.size() + got > kLargestFile) {
            tooLarge = true;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // fread returns 0 both at the end and on an error, so the two are told apart here, while the
    // file is still open.
    const bool readError = std::ferror(file);
    std::fclose(file);
    if (tooLarge) {
        return fail(path,
                    "too large for a replay (over " + std::to_string(kLargestFile >> 20) + " MB)");
    }
    if (readError) {
        return fail(path, "read error");
    }
    return openBytes(std::move(bytes), path, rulesDigest);
}

bool ReplayReader::openBytes(std::vector<std::uint8_t> bytes, const std::string& name,
                             std::optional<std::uint64_t> rulesDigest) {
    *this = ReplayReader{};
    // The bytes are checked from the outside in: each test makes sure of what the next one reads.
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        return fail(name,
                    bytes.size() < sizeof kMagic ? "truncated (no header)" : "not a replay file");
    }
    const std::uint32_t version = bytes.size() >= 8 ? getU32(bytes.data() + 4) : 0;
    std::size_t headerBytes = kVersion1HeaderSize;
    // From version 2 the header's length depends on the build name, whose length byte stands at
    // kHeaderFields. Other version numbers are measured with the version 1 size.
    if (version >= 2 && version <= kVersion && bytes.size() > kHeaderFields) {
        headerBytes = headerSize(bytes[kHeaderFields], version);
    }
    if (bytes.size() < headerBytes) {
        return fail(name, "truncated (header of " + std::to_string(bytes.size()) + " bytes)");
    }
    const std::uint8_t* h = bytes.data();
    // This comes before the checksum because the header size of an unknown version is not known;
    // its checksum would be looked for in the wrong place and the file called corrupt.
    if (version < kOldestVersion || version > kVersion) {
        return fail(name, "version " + std::to_string(version) + ", this game reads versions " +
                              std::to_string(kOldestVersion) + " to " + std::to_string(kVersion));
    }
    // The checksum fills the header's last four bytes and covers all that stands before them.
    const std::size_t checksumAt = headerBytes - 4;
    if (getU32(h + checksumAt) != crc32(0L, h, static_cast<uInt>(checksumAt))) {
        return fail(name, "corrupt (header checksum)");
    }
    if (version >= 2) {
        const std::size_t length = h[kHeaderFields];
        const char* text = reinterpret_cast<const char*>(h + kHeaderFields + 1);
        if (length > kLongestBuild ||
            !std::all_of(text, text + length, [](char c) { return c >= 0x20 && c <= 0x7e; })) {
            return fail(name, "corrupt (build name)");
        }
        build_.assign(text, length);
    }
    if (version >= kFirstVersionWithSummary) {
        // The summary follows the build name: with a name of 5 characters it starts 6 bytes after
        // kHeaderFields, the length byte included. Four bytes hold the raiders and the fifth the
        // flags.
        const std::uint8_t* summary = h + kHeaderFields + 1 + h[kHeaderFields];
        const std::uint8_t flags = summary[4];
        if (flags & ~kSummaryFlagsUsed) {
            return fail(name, "corrupt (summary)");
        }
        summary_ = ReplaySummary{getU32(summary), (flags & kSummaryNetworkGame) != 0};
    }
    version_ = version;
    seed_ = getU32(h + 8);
    firstEntityId_ = static_cast<std::int32_t>(getU32(h + 12));
    rules_ = getU64(h + 16);
    frames_ = getU32(h + 24);
    steps_ = getU64(h + 28);
    const std::uint32_t bodySize = getU32(h + 36);
    const std::uint32_t packedSize = getU32(h + 40);
    const std::uint32_t bodyCrc = getU32(h + 44);
    if (steps_ > kMostSteps) {
        return fail(name, "corrupt (more than a day of play)");
    }
    // Without a digest from the caller, a file recorded under any rules is accepted.
    if (rulesDigest && *rulesDigest != rules_) {
        return fail(name, "recorded with other rules (config.ini, particle.ini or the game "
                          "settings differ)");
    }
    // Cannot wrap, since the whole header was found to be there. The packed bytes must then match
    // the stated size exactly, neither fewer nor more.
    const std::size_t packedHere = bytes.size() - headerBytes;
    if (packedHere < packedSize) {
        return fail(name, "truncated (" + std::to_string(packedHere) + " of " +
                              std::to_string(packedSize) + " packed bytes)");
    }
    if (packedHere > packedSize) {
        return fail(name, "corrupt (" + std::to_string(packedHere - packedSize) +
                              " bytes after the end)");
    }
    // Every frame takes at least two bytes; the unpacked size is bounded by
    // zlib's best ratio and by kLargestBody.
    if (bodySize > kLargestBody || bodySize > packedHere * kMostPackingRatio + 64 ||
        frames_ > bodySize / 2) {
        return fail(name, "corrupt (impossible sizes)");
    }
    body_.resize(bodySize);
    // On the way in this is the room in body_, on the way out the number of bytes written; a
    // shorter result is refused as well.
    uLongf unpacked = bodySize;
    const int status =
        uncompress(body_.data(), &unpacked, h + headerBytes, static_cast<uLong>(packedSize));
    if (status != Z_OK || unpacked != bodySize) {
        return fail(name,
                    status == Z_MEM_ERROR ? "out of memory" : "corrupt (frames do not unpack)");
    }
    if (crc32(0L, body_.data(), static_cast<uInt>(body_.size())) != bodyCrc) {
        return fail(name, "corrupt (frame checksum)");
    }
    return decodeAll(name);
}

// A trial run over all the frames with a local cursor, so cursor_ still stands at the first frame
// afterwards. The frames must use up the body exactly and add up to the header's steps.
bool ReplayReader::decodeAll(const std::string& name) {
    Cursor cursor;
    ReplayFrame frame;
    for (std::uint32_t i = 0; i < frames_; ++i) {
        const std::string reason = decode(cursor, frame);
        if (!reason.empty()) {
            return fail(name, "corrupt (frame " + std::to_string(i + 1) + ": " + reason + ")");
        }
    }
    if (cursor.at != body_.size()) {
        return fail(name, "corrupt (bytes after the last frame)");
    }
    if (cursor.steps != steps_) {
        return fail(name, "corrupt (the frames hold " + std::to_string(cursor.steps) +
                              " steps, the header says " + std::to_string(steps_) + ")");
    }
    // appendFrames goes on from here: it needs the last input for the fields a new record leaves
    // out, and the step total to know which digests are due.
    end_ = cursor;
    return true;
}

bool ReplayReader::appendFrames(const std::uint8_t* data, std::size_t size, std::uint32_t frames,
                                std::string& problem) {
    // Neither way of filling body_ lets it pass kLargestBody, so the subtraction does not wrap.
    if (size > kLargestBody - body_.size() || frames > size / 2) {
        problem = "more frames than a replay may hold";
        return false;
    }
    const std::size_t before = body_.size();
    // decode reads from body_ alone, so the new bytes are added before they are checked and cut
    // off again if they fail. Cursors hold offsets, not pointers, and survive the vector's
    // reallocation.
    body_.insert(body_.end(), data, data + size);
    Cursor cursor = end_;
    ReplayFrame frame;
    // `problem` must be empty on entry: text left in it stops the loop at once and the call fails.
    for (std::uint32_t i = 0; i < frames && problem.empty(); ++i) {
        problem = decode(cursor, frame);
    }
    if (problem.empty() && cursor.at != body_.size()) {
        problem = "bytes after the last frame";
    }
    if (problem.empty() && cursor.steps > kMostSteps) {
        problem = "more than a day of play";
    }
    if (!problem.empty()) {
        body_.resize(before);
        return false;
    }
    // Taken over only after every check has passed, so a failed call leaves the frames, the steps
    // and the end as they were.
    end_ = cursor;
    frames_ += frames;
    steps_ = cursor.steps;
    return true;
}

// The order of the reads is the layout of a record: flags, steps, toggles, step length, settings,
// players, digests. On failure the cursor's offset may already have moved, so a caller that must
// recover passes a copy.
std::string ReplayReader::decode(Cursor& cursor, ReplayFrame& frame) const {
    Bytes in(body_, cursor.at);
    FrameInput& f = frame.input;
    f = cursor.last;
    std::uint8_t flags = 0;
    if (!in.byte(flags) || !in.count(f.steps)) {
        return "truncated frame";
    }
    if (flags & ~kFrameFlagsUsed) {
        return "unknown flags";
    }
    // Toggles belong to one frame and must not be carried over with the rest of the last input.
    f.player2Toggles = 0;
    if ((flags & kTogglePlayer2) && !in.count(f.player2Toggles)) {
        return "truncated frame";
    }
    if ((flags & kTogglePlayer2) && f.player2Toggles == 0) {
        return "no toggles counted";
    }
    if (f.player2Toggles > kMostToggles) {
        return "too many toggles";
    }
    if ((flags & kStepSecondsFollow) && !in.real(f.stepSeconds)) {
        return "truncated frame";
    }
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(f.stepSeconds >= 0.0f && f.stepSeconds <= 1.0f)) {
        return "step length out of range";
    }
    if (flags & kSettingsFollow) {
        SimulationSettings& s = f.settings;
        if (!(in.real(s.shakeDecay) && in.real(s.shakeSmooth) && in.real(s.shakeScale))) {
            return "truncated frame";
        }
        if (!std::isfinite(s.shakeDecay) || !std::isfinite(s.shakeSmooth) ||
            !std::isfinite(s.shakeScale)) {
            return "settings not finite";
        }
    }
    for (int p = 0; p < FrameInput::kPlayers; ++p) {
        if (flags & (p == 0 ? kPlayer1Follows : kPlayer2Follows)) {
            const std::string reason = controller(in, f.players[p]);
            if (!reason.empty()) {
                return reason;
            }
        }
    }
    f.slowMotion = flags & kSlowMotion;
    f.toggleMenu = flags & kToggleMenu;

    // The digests due are bounded by the bytes left before any is stored.
    const std::uint64_t due = digestsDue(cursor.steps, f.steps);
    // With 20 bytes left, two digests fit and a third is refused. This keeps a huge step count
    // from causing a huge resize, and the u64 reads below cannot run short.
    if (due > (body_.size() - cursor.at) / 8) {
        return "truncated frame (digests missing)";
    }
    frame.digests.resize(static_cast<std::size_t>(due));
    for (std::uint64_t& digest : frame.digests) {
        in.u64(digest);
    }
    cursor.steps += f.steps;
    cursor.last = f;
    return {};
}

bool ReplayReader::next(ReplayFrame& frame) {
    // False may be for now only: once appendFrames has added frames, the next call returns the
    // first of them.
    if (cursor_.at >= body_.size()) {
        return false;
    }
    // Every frame was decoded once at opening, so this cannot fail.
    return decode(cursor_, frame).empty();
}
