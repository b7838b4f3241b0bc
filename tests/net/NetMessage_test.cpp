// The wire form of the network game's messages: what is written reads back
// the same, and what a hostile or broken peer might send is refused whole.
#include "net/NetMessage.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using net::Inputs;
using net::readMessage;
using net::writeMessage;

// Hands the reader a pointer and a size, the same form the truncation test uses to cut a message
// short.
net::ReadResult readBytes(const std::vector<std::uint8_t>& bytes) {
    return readMessage(bytes.data(), bytes.size());
}

// The big shot and the menu toggle are the opposite of the trigger, and the slow motion and player
// 2's toggles follow it, so two entries with different triggers differ in these host-only fields
// too.
StepInput hostStep(float x, bool trigger) {
    StepInput input;
    input.player.direction = Vector2(x, 0.0f);
    input.player.aim = Vector2(4.5f + x, 3.25f);
    input.player.heading = -1.5f;
    input.player.trigger = trigger;
    input.player.bigShot = !trigger;
    // The wire holds these controls rounded. Rounding them here first lets the test compare whole
    // entries for equality after reading back.
    input.player = net::quantized(input.player);
    input.stepSeconds = 0.9f / 60.0f;
    input.settings = SimulationSettings{0.9f, 0.6f, 1.0f};
    input.slowMotion = trigger;
    input.toggleMenu = !trigger;
    input.player2Toggles = trigger ? 1 : 0;
    return input;
}

// A batch as the host sends it, with fields that a joiner's batch may not carry. Cases that damage
// a step length, a setting or a toggle count start from it, as a joiner's batch would be refused
// earlier for deciding them.
Inputs hostBatch() {
    Inputs batch;
    batch.fromHost = true;
    batch.ack = 70;
    batch.first = 61;
    // The direction runs 0.5, 0.5, -0.25, -0.25, -0.25 while the trigger flips at each entry. From
    // entry 0 to 1 only the flags and toggles change, from 1 to 2 the direction and aim change as
    // well.
    for (int i = 0; i < 5; ++i) {
        // Repeats and changes both, so the entries' differences are read right.
        batch.entries.push_back(hostStep(i < 2 ? 0.5f : -0.25f, i % 2 == 0));
    }
    return batch;
}

// Compares the bytes of a second writing rather than the messages' fields, so one loop serves the
// different types. A value the reader lost or altered shows up as a difference in those bytes.
TEST(NetMessage, EveryMessageReadsBackAsWritten) {
    // The last join has an input delay of 0, which is accepted only with the flag set: without it
    // the same delay is refused, as kDamages checks. The tail's count of 2 fits its 4 bytes, where
    // a count of 3 does not.
    const std::vector<net::Message> messages = {
        net::Hello{"0.1+abc", 42},
        net::Welcome{"0.1+abc", 0x1234567890abcdefull, 77, 600, 9000},
        net::Refusal{net::RefusalReason::Rules},
        net::Refusal{net::RefusalReason::LetGo},
        hostBatch(),
        net::DigestNote{120, 0xfeedfacecafebeefull},
        net::Chunk{4096, {1, 2, 3, 4}},
        net::Tail{2, {0, 1, 0, 1}},
        net::Progress{9000, 1234},
        net::JoinAt{1300, 7},
        net::JoinAt{1300, 0, true},
    };
    for (const net::Message& message : messages) {
        const net::ReadResult read = readBytes(writeMessage(message));
        // ASSERT ends the test here on failure, as the lines below dereference the message.
        ASSERT_TRUE(read.message) << read.problem;
        EXPECT_EQ(read.message->index(), message.index());
        EXPECT_EQ(writeMessage(*read.message), writeMessage(message));
    }
    // Bytes alone would not show a field that the writer leaves out, since both writings would
    // lack it. Comparing the entries themselves does.
    const auto read = readBytes(writeMessage(hostBatch()));
    EXPECT_EQ(std::get<Inputs>(*read.message).entries, hostBatch().entries);
}

TEST(NetMessage, QuantizedControlsSurviveTheWireBitForBit) {
    ControllerInput controls;
    // At the wire's scale of 16384 to one, each axis is 11585.24 and so cannot be carried exactly.
    // The values of this test are picked to need rounding.
    controls.direction = Vector2(0.70710678f, -0.70710678f);
    controls.aim = Vector2(9.123f, -0.456f);
    controls.heading = 3.14159f;
    const ControllerInput sent = net::quantized(controls);
    EXPECT_EQ(net::quantized(sent), sent); // the sender's own steps use these
    Inputs batch;
    // Steps count from 1 here: a batch that starts at step 0 is refused.
    batch.first = 1;
    StepInput entry;
    entry.player = sent;
    batch.entries.push_back(entry);
    const auto read = readBytes(writeMessage(batch));
    ASSERT_TRUE(read.message) << read.problem;
    EXPECT_EQ(std::get<Inputs>(*read.message).entries[0].player, sent);
}

// The reader must use up exactly the bytes it is given. One too few is refused, and so is one too
// many for the messages of fixed layout.
TEST(NetMessage, EveryTruncationIsRefused) {
    for (const net::Message& message :
         {net::Message(hostBatch()), net::Message(net::Hello{"build", 1}),
          net::Message(net::DigestNote{60, 5}), net::Message(net::Welcome{"b", 1, 2, 3, 4}),
          net::Message(net::Chunk{0, {9, 9}}), net::Message(net::Tail{1, {9, 9}}),
          net::Message(net::Progress{1, 2}), net::Message(net::JoinAt{3, 4})}) {
        if (std::holds_alternative<net::Chunk>(message) ||
            std::holds_alternative<net::Tail>(message)) {
            // Their bytes run to the end: only a cut into the header is short.
            const std::vector<std::uint8_t> bytes = writeMessage(message);
            // Two bytes of type and version and four of the number before the payload make 6.
            // Sizes 0 to 6 are tried, so a complete header with no payload at all must be refused
            // too.
            for (std::size_t size = 0; size < 2 + 4 + 1; ++size) {
                EXPECT_FALSE(readMessage(bytes.data(), size).message)
                    << "message " << message.index() << " cut to " << size << " bytes";
            }
            continue;
        }
        const std::vector<std::uint8_t> bytes = writeMessage(message);
        // Starts at size 0, an empty message, and stops one byte before the full length, which is
        // valid.
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            EXPECT_FALSE(readMessage(bytes.data(), size).message)
                << "message " << message.index() << " cut to " << size << " bytes";
        }
        std::vector<std::uint8_t> longer = bytes;
        longer.push_back(0);
        EXPECT_FALSE(readBytes(longer).message) << "a byte after message " << message.index();
    }
}

// A byte of a valid message changed to a value out of range, and the
// reason the reader must give for it.
struct Damage {
    const char* what;
    // A function rather than finished bytes, so a message is built when the test reaches its case.
    // The lambdas below capture nothing and so convert to this plain pointer.
    std::vector<std::uint8_t> (*make)();
    // Looked for within the reader's problem text, so it may be just a part of it.
    const char* reason;
};

// Leaves the batch unmarked as the host's and starts at a valid step, so a refusal comes from the
// entry. With a single entry, its bytes are the last of the message and can be changed by counting
// from the end.
std::vector<std::uint8_t> joinerBatchBytes(StepInput entry) {
    Inputs batch;
    batch.first = 10;
    batch.entries = {entry};
    return writeMessage(batch);
}

// The writer does not check ranges, so most cases simply write a bad value. Bytes are patched
// where the writer could not produce the damage. Byte 0 is the type, byte 1 the version, and the
// fields follow from byte 2.
const Damage kDamages[] = {
    {"another version",
     [] {
         auto bytes = writeMessage(net::DigestNote{60, 1});
         bytes[1] = net::kProtocolVersion + 1;
         return bytes;
     },
     "another protocol version"},
    {"an unknown type",
     [] {
         auto bytes = writeMessage(net::DigestNote{60, 1});
         bytes[0] = 99;
         return bytes;
     },
     "an unknown message type"},
    {"a digest off the 60-step beat",
     [] {
         return writeMessage(net::DigestNote{61, 1});
     },
     "a digest of no digest step"},
    {"an unknown refusal",
     [] {
         auto bytes = writeMessage(net::Refusal{});
         bytes[2] = 9;
         return bytes;
     },
     "an unknown refusal"},
    {"a build with control characters",
     [] {
         // Text that is not allowed is reported in the same words as text that ends too early.
         return writeMessage(net::Hello{"a\nb", 1});
     },
     "a message cut short"},
    {"a welcome of an empty game",
     [] {
         return writeMessage(net::Welcome{"b", 1, 2, 3, 0});
     },
     "a welcome out of range"},
    {"a chunk beyond the largest game",
     [] {
         // The offset is at the limit, so even a single byte ends one past the largest game.
         return writeMessage(net::Chunk{static_cast<std::uint32_t>(net::kLargestJoinReplay), {1}});
     },
     "a piece of the game of the wrong size"},
    {"a chunk larger than a chunk may be",
     [] {
         return writeMessage(net::Chunk{0, std::vector<std::uint8_t>(net::kLargestChunk + 1)});
     },
     "a piece of the game of the wrong size"},
    {"frames that claim more records than their bytes can hold",
     [] {
         return writeMessage(net::Tail{3, {1, 2, 3, 4}});
     },
     "frames of the wrong size"},
    {"a join with no input delay",
     [] {
         return writeMessage(net::JoinAt{5, 0});
     },
     "a join out of range"},
    {"a rolled-back join whose own inputs wait too long",
     [] {
         return writeMessage(net::JoinAt{5, net::kLongestLocalDelay + 1, true});
     },
     "a join out of range"},
    {"a join in a sharing of no known kind",
     [] {
         std::vector<std::uint8_t> bytes = writeMessage(net::JoinAt{5, 2, true});
         // The last byte says which kind of sharing it is. The flag writes 0 or 1, so 2 has to be
         // patched in.
         bytes.back() = 2;
         return bytes;
     },
     "a join out of range"},
    {"progress beyond the largest game",
     [] {
         return writeMessage(
             net::Progress{static_cast<std::uint32_t>(net::kLargestJoinReplay) + 1, 5});
     },
     "progress out of range"},
    {"a batch of no entries",
     [] {
         Inputs batch;
         batch.first = 5;
         batch.entries = {StepInput{}};
         auto bytes = writeMessage(batch);
         // The count is byte 11, after type and version (2), the sender's side (1), and ack and
         // first (4 each). An entry at rest is a single flags byte, so the pop_back below removes
         // it whole and no stray byte is left to be refused instead.
         bytes[2 + 1 + 4 + 4] = 0; // the count
         bytes.pop_back();
         return bytes;
     },
     "steps out of range"},
    {"a batch starting at step 0",
     [] {
         Inputs batch;
         batch.entries = {StepInput{}};
         return writeMessage(batch);
     },
     "steps out of range"},
    {"a joiner deciding the step length",
     [] {
         auto bytes = joinerBatchBytes(StepInput{});
         // Byte 12 is the entry's flags, right after the count. No step length follows the second
         // flags byte, so the reader must refuse on the flags, before it misses the value.
         bytes[2 + 1 + 4 + 4 + 1] = 0x80; // the flags: more follows
         bytes.push_back(0x01);
         return bytes;
     },
     "only the host decides"},
    {"a joiner toggling the menu",
     [] {
         auto bytes = joinerBatchBytes(StepInput{});
         bytes[2 + 1 + 4 + 4 + 1] = 0x40;
         return bytes;
     },
     "only the host decides"},
    {"a direction longer than one",
     [] {
         StepInput entry;
         entry.player.direction = Vector2(1.0f, 1.0f); // each axis in range, the length not
         return joinerBatchBytes(entry);
     },
     "a direction longer than one"},
    {"a direction axis beyond one, though short enough",
     [] {
         StepInput entry;
         entry.player.direction = Vector2(1.0f, 0.0f);
         auto bytes = joinerBatchBytes(entry);
         // The last four bytes are x and y, low byte first. An x of 1.0 is 16384, or 0x4000, and
         // its low byte changed to 5 makes 0x4005, about 1.0003.
         bytes[bytes.size() - 4] = 0x05; // x: 16389 / 16384, which the writer never makes
         return bytes;
     },
     "a direction longer than one"},
    {"a heading beyond half a turn",
     [] {
         StepInput entry;
         // Any heading but zero will do: it puts the heading's two bytes at the end of the
         // message, where they are overwritten. Together they read 0x7fff, or 3.2767 radians, just
         // past half a turn at 3.1416.
         entry.player.heading = 1.0f;
         auto bytes = joinerBatchBytes(entry);
         bytes[bytes.size() - 2] = 0xff; // 32767 / 10000 radians... and more
         bytes[bytes.size() - 1] = 0x7f;
         return bytes;
     },
     "a heading beyond half a turn"},
    {"a step of no length",
     [] {
         Inputs batch = hostBatch();
         batch.entries.resize(1);
         batch.entries[0].stepSeconds = 0.0f;
         return writeMessage(batch);
     },
     "a step length out of range"},
    {"a setting that is not a number",
     [] {
         Inputs batch = hostBatch();
         batch.entries.resize(1);
         // Comparisons with NaN are false, so a check that only asks whether a value is too small
         // or too large would let it through.
         batch.entries[0].settings.shakeScale = std::numeric_limits<float>::quiet_NaN();
         return writeMessage(batch);
     },
     "a setting out of range"},
    {"a hundred toggles",
     [] {
         Inputs batch = hostBatch();
         batch.entries.resize(1);
         batch.entries[0].player2Toggles = 100;
         return writeMessage(batch);
     },
     "a count of toggles out of range"},
};

TEST(NetMessage, ValuesOutOfRangeAreRefused) {
    for (const Damage& damage : kDamages) {
        const net::ReadResult read = readBytes(damage.make());
        EXPECT_FALSE(read.message) << damage.what;
        // Checking the reason shows that the intended check refused the message, not another one
        // that happened to come first.
        EXPECT_NE(read.problem.find(damage.reason), std::string::npos)
            << damage.what << ": refused for " << read.problem;
    }
}

} // namespace
