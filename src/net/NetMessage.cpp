/*
 * Turns the game's network messages into bytes and back. `writeMessage` picks the Encode overload
 * for the message, which fills a Writer; `readMessage` checks the version, then decodes by type
 * through a Reader and refuses whatever is cut short, out of range or too long. Both directions
 * spell out the same fields in the same order by hand, so a change to one needs the same change to
 * the other. Batches of inputs are coded as differences, each entry against the one before, so
 * they can only be read from the front. Nothing is kept between calls.
 */
#include "net/NetMessage.h"

#include "replay/ReplayFormat.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

namespace net {

namespace {

// An input entry holds only what differs from the entry before it (the
// first from a StepInput at rest): a step's controls mostly repeat.
constexpr std::uint8_t kTrigger = 1u << 0;
constexpr std::uint8_t kBigShot = 1u << 1;
// A "Follows" bit says that a value comes later in the entry; the trigger, big shot, slow motion
// and menu bits are themselves the value.
constexpr std::uint8_t kDirectionFollows = 1u << 2;
constexpr std::uint8_t kAimFollows = 1u << 3;
constexpr std::uint8_t kHeadingFollows = 1u << 4;
constexpr std::uint8_t kSlowMotion = 1u << 5;
constexpr std::uint8_t kToggleMenu = 1u << 6;
// Announces a second flag byte right after this one, holding the three bits below.
constexpr std::uint8_t kMoreFollows = 1u << 7;
// The bits a joiner may set. `kMoreFollows` is not among them, so a joiner can send no step
// length, settings or toggles either.
constexpr std::uint8_t kJoinerFlags =
    kTrigger | kBigShot | kDirectionFollows | kAimFollows | kHeadingFollows;

constexpr std::uint8_t kStepSecondsFollow = 1u << 0;
constexpr std::uint8_t kSettingsFollow = 1u << 1;
constexpr std::uint8_t kTogglesFollow = 1u << 2;
// The three bits above together; `readEntry` refuses any other, so a new bit must be added here
// too.
constexpr std::uint8_t kMoreFlagsUsed = 0x07;

// A step's scaled length: slow motion goes down to a fifth and can overshoot
// by one factor either way (0.9 down, 1.2 up).
constexpr float kShortestStep = 0.1f / 60.0f;
// With the factors above, real steps run from 0.2 * 0.9 = 0.18 to 1.2 sixtieths of a second, so
// both limits leave a margin.
constexpr float kLongestStep = 1.25f / 60.0f;
// The largest fixed-point values the writer makes: anything beyond would
// read as a value the controls cannot have.
constexpr std::int16_t kLargestHeading = 31416;   // half a turn at 1/10000
constexpr std::int16_t kLargestDirection = 16384; // one
// 32512, which still fits an int16 (at most 32767).
constexpr std::int16_t kLargestFixedAim = 127 * 256;

// The same limit both ways, so -32768, which has no positive twin, is refused for every limit
// above.
bool inRange(std::int16_t value, std::int16_t largest) {
    return value >= -largest && value <= largest;
}

class Writer {
public:
    // Every message opens with these two bytes; `readMessage` looks at them itself and starts its
    // Reader after them.
    explicit Writer(MessageType type) {
        bytes.assign({static_cast<std::uint8_t>(type), kProtocolVersion});
    }
    void u8(std::uint8_t v) { bytes.push_back(v); }
    // Low byte first whatever the machine: 0x1234 goes out as 34 12.
    void u16(std::uint16_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void u32(std::uint32_t v) { replay::putU32(bytes, v); }
    void u64(std::uint64_t v) { replay::putU64(bytes, v); }
    // The exact bits, so the other side gets the very same float, with no rounding.
    void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
    // One length byte, then the characters. A longer text is cut to `kLongestBuild` without
    // notice, as the reader would refuse it.
    void text(const std::string& s) {
        const std::size_t length = std::min(s.size(), kLongestBuild);
        u8(static_cast<std::uint8_t>(length));
        bytes.insert(bytes.end(), s.begin(), s.begin() + static_cast<long>(length));
    }
    std::vector<std::uint8_t> bytes;
};

// Reads forward through a message; any read past its end sets `failed` and
// yields zero, so a decoder checks once, at the end of a part.
class Reader {
public:
    // Keeps only the pointer: the bytes must outlive the Reader.
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    // Once a read has failed this stays false, so no later read can succeed on misplaced bytes.
    // `at_` moves only after this check and so never passes `size_`, which keeps the subtraction
    // from wrapping.
    bool has(std::size_t n) const { return !failed && size_ - at_ >= n; }
    std::size_t left() const { return size_ - at_; }
    std::uint8_t u8() { return has(1) ? data_[at_++] : fail<std::uint8_t>(); }
    std::uint16_t u16() {
        if (!has(2)) {
            return fail<std::uint16_t>();
        }
        const auto v = static_cast<std::uint16_t>(data_[at_] | (data_[at_ + 1] << 8));
        at_ += 2;
        return v;
    }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::uint32_t u32() {
        if (!has(4)) {
            return fail<std::uint32_t>();
        }
        const std::uint32_t v = replay::getU32(data_ + at_);
        at_ += 4;
        return v;
    }
    std::uint64_t u64() {
        if (!has(8)) {
            return fail<std::uint64_t>();
        }
        const std::uint64_t v = replay::getU64(data_ + at_);
        at_ += 8;
        return v;
    }
    float f32() { return std::bit_cast<float>(u32()); }
    // Fails on a length over the limit, on too few bytes and on anything but printable ASCII.
    std::string text() {
        const std::size_t length = u8();
        if (length > kLongestBuild || !has(length)) {
            return fail<std::string>();
        }
        std::string s(reinterpret_cast<const char*>(data_ + at_), length);
        at_ += length;
        for (char c : s) {
            // Holds whether char is signed or not: a byte from 0x80 up is either negative, so
            // below 0x20, or above 0x7e.
            if (c < 0x20 || c > 0x7e) {
                return fail<std::string>();
            }
        }
        return s;
    }
    // Takes everything left, so callers check `left()` against their limit first, before the copy
    // is made.
    std::vector<std::uint8_t> rest() {
        std::vector<std::uint8_t> v(data_ + at_, data_ + size_);
        at_ = size_;
        return v;
    }

    bool failed = false;

private:
    // Leaves `at_` where it was, so after a failure `left()` says nothing about the message's end.
    template <typename T> T fail() {
        failed = true;
        return T{};
    }
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// By the bits, not by value: -0 and +0 compare equal but may step apart.
bool sameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// The three settings travel as a group: one changed bit in any of them sends all three.
bool sameSettings(const SimulationSettings& a, const SimulationSettings& b) {
    return sameBits(a.shakeDecay, b.shakeDecay) && sameBits(a.shakeSmooth, b.shakeSmooth) &&
           sameBits(a.shakeScale, b.shakeScale);
}

// Writes the flag byte, the second one if needed, then the flagged values in the fixed order in
// which `readEntry` takes them.
void writeEntry(Writer& out, const StepInput& entry, const StepInput& before, bool fromHost) {
    const ControllerInput& p = entry.player;
    const ControllerInput& q = before.player;
    std::uint8_t flags = 0;
    flags |= p.trigger ? kTrigger : 0;
    flags |= p.bigShot ? kBigShot : 0;
    flags |= p.direction != q.direction ? kDirectionFollows : 0;
    flags |= p.aim != q.aim ? kAimFollows : 0;
    flags |= p.heading != q.heading ? kHeadingFollows : 0;
    // Stays zero for a joiner, so none of the host's parts below are written.
    std::uint8_t more = 0;
    if (fromHost) {
        flags |= entry.slowMotion ? kSlowMotion : 0;
        flags |= entry.toggleMenu ? kToggleMenu : 0;
        more |= !sameBits(entry.stepSeconds, before.stepSeconds) ? kStepSecondsFollow : 0;
        more |= !sameSettings(entry.settings, before.settings) ? kSettingsFollow : 0;
        // Compared with zero, not with the entry before: the count belongs to one step, and the
        // reader starts each entry from none.
        more |= entry.player2Toggles != 0 ? kTogglesFollow : 0;
        flags |= more != 0 ? kMoreFollows : 0;
    }
    out.u8(flags);
    if (flags & kMoreFollows) {
        out.u8(more);
    }
    if (flags & kDirectionFollows) {
        out.i16(toFixed(p.direction.x, kDirectionScale, 1.0f));
        out.i16(toFixed(p.direction.y, kDirectionScale, 1.0f));
    }
    if (flags & kAimFollows) {
        out.i16(toFixed(p.aim.x, kAimScale, kLargestAim));
        out.i16(toFixed(p.aim.y, kAimScale, kLargestAim));
    }
    if (flags & kHeadingFollows) {
        out.i16(toFixed(p.heading, kHeadingScale, std::numbers::pi_v<float>));
    }
    if (more & kStepSecondsFollow) {
        out.f32(entry.stepSeconds);
    }
    if (more & kSettingsFollow) {
        out.f32(entry.settings.shakeDecay);
        out.f32(entry.settings.shakeSmooth);
        out.f32(entry.settings.shakeScale);
    }
    if (more & kTogglesFollow) {
        out.u8(entry.player2Toggles);
    }
}

bool settingInRange(float v) {
    return std::isfinite(v) && std::fabs(v) <= kLargestSetting;
}

// Decodes one entry over `entry`, which holds the one before; an empty
// string means it was whole and in range.
std::string readEntry(Reader& in, StepInput& entry, bool fromHost) {
    // On an empty rest this yields 0, so nothing follows and the entry ends as "an input cut
    // short" at the bottom.
    const std::uint8_t flags = in.u8();
    if (!fromHost && (flags & ~kJoinerFlags) != 0) {
        return "a joiner's input carries what only the host decides";
    }
    const std::uint8_t more = (flags & kMoreFollows) ? in.u8() : 0;
    // The writer sends the second byte only when it has a bit set, so zero is refused; a missing
    // byte also reads as zero and ends here.
    if ((flags & kMoreFollows) && (more == 0 || (more & ~kMoreFlagsUsed) != 0)) {
        return "unknown input flags";
    }
    ControllerInput& p = entry.player;
    // The on/off controls are in every entry and are overwritten; direction, aim, heading, step
    // length and settings keep the earlier entry's value unless their bit is set.
    p.trigger = (flags & kTrigger) != 0;
    p.bigShot = (flags & kBigShot) != 0;
    entry.slowMotion = (flags & kSlowMotion) != 0;
    entry.toggleMenu = (flags & kToggleMenu) != 0;
    entry.player2Toggles = 0;
    if (flags & kDirectionFollows) {
        const std::int16_t x = in.i16();
        const std::int16_t y = in.i16();
        p.direction.x = fromFixed(x, kDirectionScale);
        p.direction.y = fromFixed(y, kDirectionScale);
        // Each axis alone may reach one, but 16384 on both would give a squared length of 2, so
        // the sum is checked as well. The 0.001 over one leaves room for fixed-point rounding.
        if (!inRange(x, kLargestDirection) || !inRange(y, kLargestDirection) ||
            p.direction.x * p.direction.x + p.direction.y * p.direction.y > 1.001f) {
            return "a direction longer than one";
        }
    }
    if (flags & kAimFollows) {
        const std::int16_t x = in.i16();
        const std::int16_t y = in.i16();
        if (!inRange(x, kLargestFixedAim) || !inRange(y, kLargestFixedAim)) {
            return "an aim point off the field";
        }
        p.aim.x = fromFixed(x, kAimScale);
        p.aim.y = fromFixed(y, kAimScale);
    }
    if (flags & kHeadingFollows) {
        const std::int16_t heading = in.i16();
        if (!inRange(heading, kLargestHeading)) {
            return "a heading beyond half a turn";
        }
        p.heading = fromFixed(heading, kHeadingScale);
    }
    if (more & kStepSecondsFollow) {
        entry.stepSeconds = in.f32();
        // Put as a negated "within", so that NaN, which fails every comparison, is refused too. A
        // missing float reads as 0 and is also caught here.
        if (!(entry.stepSeconds >= kShortestStep && entry.stepSeconds <= kLongestStep)) {
            return "a step length out of range";
        }
    }
    if (more & kSettingsFollow) {
        SimulationSettings& s = entry.settings;
        s.shakeDecay = in.f32();
        s.shakeSmooth = in.f32();
        s.shakeScale = in.f32();
        if (!settingInRange(s.shakeDecay) || !settingInRange(s.shakeSmooth) ||
            !settingInRange(s.shakeScale)) {
            return "a setting out of range";
        }
    }
    if (more & kTogglesFollow) {
        entry.player2Toggles = in.u8();
        // Zero is refused because the writer sets the bit only for a count above zero.
        if (entry.player2Toggles == 0 || entry.player2Toggles > replay::kMostToggles) {
            return "a count of toggles out of range";
        }
    }
    // One check covers all reads above, since a failed read yields zero and the failure sticks.
    return in.failed ? "an input cut short" : "";
}

// One overload per message type; each must write its fields in the order of its case in
// `readMessage`.
struct Encode {
    std::vector<std::uint8_t> operator()(const Hello& m) const {
        Writer out(MessageType::Hello);
        out.text(m.build);
        out.u64(m.rules);
        return out.bytes;
    }
    std::vector<std::uint8_t> operator()(const Welcome& m) const {
        Writer out(MessageType::Welcome);
        out.text(m.build);
        out.u64(m.rules);
        out.u32(m.seed);
        out.u64(m.startStep);
        out.u32(m.fileSize);
        return out.bytes;
    }
    std::vector<std::uint8_t> operator()(const Chunk& m) const {
        Writer out(MessageType::Chunk);
        out.u32(m.offset);
        // No length is written: the piece runs to the end of the packet, so nothing can be added
        // after it.
        out.bytes.insert(out.bytes.end(), m.bytes.begin(), m.bytes.end());
        return out.bytes;
    }
    std::vector<std::uint8_t> operator()(const Tail& m) const {
        Writer out(MessageType::Tail);
        out.u32(m.frames);
        out.bytes.insert(out.bytes.end(), m.bytes.begin(), m.bytes.end());
        return out.bytes;
    }
    std::vector<std::uint8_t> operator()(const Progress& m) const {
        Writer out(MessageType::Progress);
        out.u32(m.received);
        out.u64(m.step);
        return out.bytes;
    }
    std::vector<std::uint8_t> operator()(const JoinAt& m) const {
        Writer out(MessageType::JoinAt);
        out.u64(m.step);
        out.u32(m.inputDelay);
        out.u8(m.rollback ? 1 : 0);
        return out.bytes;
    }
    std::vector<std::uint8_t> operator()(const Refusal& m) const {
        Writer out(MessageType::Refusal);
        out.u8(static_cast<std::uint8_t>(m.reason));
        return out.bytes;
    }
    std::vector<std::uint8_t> operator()(const Inputs& m) const {
        Writer out(MessageType::Inputs);
        out.u8(m.fromHost ? 1 : 0);
        out.u32(static_cast<std::uint32_t>(m.ack)); // steps stay below a day's, 5,184,000
        out.u32(static_cast<std::uint32_t>(m.first));
        // The count has a single byte, so 256 entries would be written as 0; the reader takes 1 to
        // `kMostInputsInBatch`.
        out.u8(static_cast<std::uint8_t>(m.entries.size()));
        // A StepInput at rest, the same starting point as in `readInputs`; if its defaults
        // differed between the two sides, the first entry would decode wrongly.
        StepInput before;
        for (const StepInput& entry : m.entries) {
            writeEntry(out, entry, before, m.fromHost);
            before = entry;
        }
        return out.bytes;
    }
    std::vector<std::uint8_t> operator()(const DigestNote& m) const {
        Writer out(MessageType::Digest);
        out.u64(m.step);
        out.u64(m.digest);
        return out.bytes;
    }
};

ReadResult refused(std::string problem) {
    return ReadResult{std::nullopt, std::move(problem)};
}

// The common end of decoding: the message counts only if no read failed and no byte is left. The
// failure is tested first, because leftover bytes mean nothing after it.
ReadResult finished(Reader& in, Message message) {
    if (in.failed) {
        return refused("a message cut short");
    }
    if (in.left() != 0) {
        return refused("bytes after the end of a message");
    }
    return ReadResult{std::move(message), {}};
}

ReadResult readInputs(Reader& in) {
    Inputs m;
    const std::uint8_t kind = in.u8();
    m.ack = in.u32();
    m.first = in.u32();
    const std::size_t count = in.u8();
    if (in.failed) {
        return refused("a message cut short");
    }
    if (kind > 1) {
        return refused("an unknown sender");
    }
    m.fromHost = kind == 1;
    // Steps count from 1, and the last one must fit too: first 10 with count 5 ends at 14. An
    // `ack` of 0 is allowed.
    if (count == 0 || count > kMostInputsInBatch || m.first == 0 || m.first > kLastStep ||
        m.first + count - 1 > kLastStep || m.ack > kLastStep) {
        return refused("steps out of range");
    }
    // Carried through the loop, so each entry is decoded over the one before and then copied into
    // the batch.
    StepInput entry;
    m.entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (std::string problem = readEntry(in, entry, m.fromHost); !problem.empty()) {
            return refused(problem);
        }
        m.entries.push_back(entry);
    }
    return finished(in, std::move(m));
}

} // namespace

// A message type added to the variant without an Encode overload fails to compile here.
std::vector<std::uint8_t> writeMessage(const Message& message) {
    return std::visit(Encode{}, message);
}

ReadResult readMessage(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return refused("a message cut short");
    }
    // Checked before the type, so nothing of another version's layout is interpreted.
    if (data[1] != kProtocolVersion) {
        return refused("another protocol version");
    }
    Reader in(data + 2, size - 2);
    switch (static_cast<MessageType>(data[0])) {
    case MessageType::Hello: {
        Hello m;
        m.build = in.text();
        m.rules = in.u64();
        return finished(in, std::move(m));
    }
    case MessageType::Welcome: {
        Welcome m;
        m.build = in.text();
        m.rules = in.u64();
        m.seed = in.u32();
        m.startStep = in.u64();
        m.fileSize = in.u32();
        // The range checks here and below run only if no read failed, so that a short message is
        // reported as cut short and not as out of range.
        if (!in.failed && (m.startStep > kLastStep || m.fileSize == 0)) {
            return refused("a welcome out of range");
        }
        return finished(in, std::move(m));
    }
    case MessageType::Chunk: {
        Chunk m;
        m.offset = in.u32();
        // The end of the piece is held to the limit, not just its start, and an empty piece is
        // refused.
        if (!in.failed && (in.left() == 0 || in.left() > kLargestChunk ||
                           m.offset + in.left() > kLargestJoinReplay)) {
            return refused("a piece of the game of the wrong size");
        }
        m.bytes = in.rest();
        return finished(in, std::move(m));
    }
    case MessageType::Tail: {
        Tail m;
        m.frames = in.u32();
        // Every frame record takes at least two bytes.
        if (!in.failed && (in.left() == 0 || in.left() > kLargestChunk || m.frames == 0 ||
                           m.frames > in.left() / 2)) {
            return refused("frames of the wrong size");
        }
        m.bytes = in.rest();
        return finished(in, std::move(m));
    }
    case MessageType::Progress: {
        Progress m;
        m.received = in.u32();
        m.step = in.u64();
        if (!in.failed && (m.received > kLargestJoinReplay || m.step > kLastStep)) {
            return refused("progress out of range");
        }
        return finished(in, m);
    }
    case MessageType::JoinAt: {
        JoinAt m;
        m.step = in.u64();
        m.inputDelay = in.u32();
        const std::uint8_t rollback = in.u8();
        m.rollback = rollback == 1;
        // With rollback a delay of 0 is allowed; without it at least 1 is required, and each mode
        // has its own upper limit.
        const bool delayFits = m.rollback ? m.inputDelay <= kLongestLocalDelay
                                          : m.inputDelay >= 1 && m.inputDelay <= kLongestInputDelay;
        // A rollback byte above 1 was read as false above, so it is refused here by its raw value.
        if (!in.failed && (m.step > kLastStep || rollback > 1 || !delayFits)) {
            return refused("a join out of range");
        }
        return finished(in, m);
    }
    case MessageType::Refusal: {
        const std::uint8_t reason = in.u8();
        // Checked as a number before the cast, so no RefusalReason outside the known ones leaves
        // here.
        if (!in.failed && (reason < 1 || reason > kLastRefusalReason)) {
            return refused("an unknown refusal");
        }
        return finished(in, Refusal{static_cast<RefusalReason>(reason)});
    }
    case MessageType::Inputs:
        return readInputs(in);
    case MessageType::Digest: {
        DigestNote m;
        m.step = in.u64();
        m.digest = in.u64();
        // Step 0 is a multiple of `kDigestEvery` as well, so it has to be excluded by itself.
        if (!in.failed &&
            (m.step == 0 || m.step > kLastStep || m.step % replay::kDigestEvery != 0)) {
            return refused("a digest of no digest step");
        }
        return finished(in, m);
    }
    }
    // Reached only by a type byte that no case handles, since every case returns.
    return refused("an unknown message type");
}

} // namespace net
