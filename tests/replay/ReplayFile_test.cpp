// Replay files: what the writer saves the reader gives back bit for bit,
// with the build that wrote it; version 1 files, which name no build, still
// read; damaged, foreign, other-version and other-rules files are refused
// with one line naming the file and the reason; and a plausible game is small.

#include "kit/BuildName.h"
#include "replay/ReplayFormat.h"
#include "replay/ReplayReader.h"
#include "replay/ReplayWriter.h"
#include "support/TempDir.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <zlib.h>

namespace {

constexpr std::uint32_t kSeed = 20240601;
constexpr std::int32_t kFirstId = 102;
// All eight bytes differ, so a reader or writer that swapped or dropped one of them could not give
// the same number back.
constexpr std::uint64_t kRules = 0x0123456789abcdefull;
// One sixtieth has no exact binary form, so this value comes back equal only if its bits are kept,
// not a rounded decimal.
constexpr float kStep = 1.0f / 60.0f;

// A stand-in for the world digest after a given step.
std::uint64_t digestAfter(std::uint64_t step) {
    // Multiplying by an odd number and then xoring are both reversible in 64 bits, so no two steps
    // share a digest. A digest that is lost, repeated or moved by one place therefore fails the
    // comparison.
    return step * 0x9e3779b97f4a7c15ull ^ 0x5555;
}

// Adds a frame with the digests due, counting steps as the game would.
void addFrame(ReplayWriter& writer, const FrameInput& frame) {
    std::vector<std::uint64_t> digests;
    // Digests belong to the multiples of kDigestEvery, and this is the number of the next multiple
    // not yet reached. With a digest every 60 steps, a writer at step 59 gives 59 / 60 + 1 = 1, so
    // step 60 is next; at step 60 it gives 2, so step 120.
    const std::uint64_t first = writer.steps() / replay::kDigestEvery + 1;
    // The writer must be asked before add, because the answer depends on the steps it already
    // holds and add moves that count on.
    for (std::uint64_t i = 0; i < writer.digestsDueIn(frame.steps); ++i) {
        digests.push_back(digestAfter((first + i) * replay::kDigestEvery));
    }
    // A fatal assertion returns only from this helper, which must be void for that reason; the
    // calling test carries on with the frame missing.
    ASSERT_TRUE(writer.add(frame, digests));
}

// Frames of a restless game: every field changes now and then, with stalls
// of many steps, paused frames of none, signed zeros and the joystick's
// quantised values.
std::vector<FrameInput> restlessFrames(int count) {
    // The seed is fixed and the standard defines this generator's output, so a failure comes back
    // on the next run.
    std::mt19937 random(99);
    auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    auto value = [&] {
        // The remainder is 0 to 65534, which becomes -32767 to 32767 and then -1 to 1. The cast to
        // int has to come before the subtraction, since an unsigned value would wrap round instead
        // of going negative.
        return static_cast<float>(static_cast<int>(random() % 65535) - 32767) / 32767.0f;
    };
    std::vector<FrameInput> frames;
    // One frame lives through the whole loop, so a field that is not drawn anew keeps its value
    // from the frame before. That gives the long runs of unchanged fields a real game has.
    FrameInput f;
    f.stepSeconds = kStep;
    for (int i = 0; i < count; ++i) {
        // A stall of 200 to 499 steps passes at least three digest steps, so single frames with
        // several digests occur, as do frames with no steps and no digest.
        f.steps = chance(5) ? 0 : chance(2) ? 200 + random() % 300 : 1 + random() % 3;
        if (chance(3)) {
            f.stepSeconds = kStep * (0.2f + 0.8f * static_cast<float>(random() % 100) / 100.0f);
        }
        for (ControllerInput& c : f.players) {
            if (chance(30)) {
                // The compiler chooses which argument is evaluated first, so the frames can differ
                // between compilers. The tests therefore compare with this list and not with
                // stored values.
                c.direction = Vector2(value(), chance(10) ? -0.0f : value());
            }
            if (chance(60)) {
                c.aim = Vector2(value() * 10.0f, value() * 8.0f);
            }
            if (chance(40)) {
                c.heading = chance(5) ? -0.0f : value() * 3.14159f;
            }
            c.trigger = chance(20) ? !c.trigger : c.trigger;
            c.bigShot = chance(10) ? !c.bigShot : c.bigShot;
        }
        f.slowMotion = chance(10) ? !f.slowMotion : f.slowMotion;
        // Sixteen is the highest count the reader takes: the list of bad files below has 17
        // refused.
        f.player2Toggles = chance(2) ? 1 + random() % 3 : chance(1) ? 16 : 0;
        f.toggleMenu = chance(2);
        if (i == 0 || chance(1)) {
            f.settings = SimulationSettings{value(), value(), chance(10) ? -0.0f : value()};
        }
        frames.push_back(f);
    }
    return frames;
}

// Floats are compared by their bits because == calls 0.0 and -0.0 equal and a NaN unequal to
// itself. The fields are listed by hand, so one added to FrameInput or ControllerInput must be
// added here too, or its loss would go unnoticed.
bool sameBits(const FrameInput& a, const FrameInput& b) {
    auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    bool same = a.steps == b.steps && bits(a.stepSeconds) == bits(b.stepSeconds) &&
                a.slowMotion == b.slowMotion && a.player2Toggles == b.player2Toggles &&
                a.toggleMenu == b.toggleMenu &&
                bits(a.settings.shakeDecay) == bits(b.settings.shakeDecay) &&
                bits(a.settings.shakeSmooth) == bits(b.settings.shakeSmooth) &&
                bits(a.settings.shakeScale) == bits(b.settings.shakeScale);
    for (int p = 0; p < FrameInput::kPlayers; ++p) {
        const ControllerInput& x = a.players[p];
        const ControllerInput& y = b.players[p];
        same = same && bits(x.direction.x) == bits(y.direction.x) &&
               bits(x.direction.y) == bits(y.direction.y) && bits(x.aim.x) == bits(y.aim.x) &&
               bits(x.aim.y) == bits(y.aim.y) && bits(x.heading) == bits(y.heading) &&
               x.trigger == y.trigger && x.bigShot == y.bigShot;
    }
    return same;
}

TEST(ReplayFile, WhatIsSavedReadsBackBitForBit) {
    TempDir dir;
    const std::vector<FrameInput> frames = restlessFrames(5000);
    ReplayWriter writer(kSeed, kFirstId, kRules);
    for (const FrameInput& f : frames) {
        addFrame(writer, f);
    }
    // The summary is set after the last frame and before save, which is when a game knows its
    // result.
    writer.setSummary(ReplaySummary{73, true});
    ASSERT_TRUE(writer.save(dir / "game.cvr"));

    ReplayReader reader;
    ASSERT_TRUE(reader.open(dir / "game.cvr", kRules)) << reader.error();
    EXPECT_EQ(reader.seed(), kSeed);
    EXPECT_EQ(reader.firstEntityId(), kFirstId);
    EXPECT_EQ(reader.rulesDigest(), kRules);
    EXPECT_EQ(reader.version(), replay::kVersion);
    // The writer was given no build, so it names the running one by itself.
    EXPECT_EQ(reader.build(), buildName());
    ASSERT_TRUE(reader.summary());
    EXPECT_EQ(reader.summary()->raiders, 73u);
    EXPECT_TRUE(reader.summary()->networkGame);
    EXPECT_EQ(reader.frames(), frames.size());
    EXPECT_EQ(reader.steps(), writer.steps());
    ReplayFrame frame;
    std::uint64_t steps = 0;
    std::uint64_t digests = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        ASSERT_TRUE(reader.next(frame)) << "frame " << i;
        ASSERT_TRUE(sameBits(frame.input, frames[i])) << "frame " << i;
        // Digests carry no step number, so their place follows from a running count: the n-th
        // belongs to step n * kDigestEvery. The value must match that step, and the step must have
        // run by the end of this frame. A frame going from step 50 to 250 holds those for 60, 120,
        // 180 and 240.
        for (std::uint64_t digest : frame.digests) {
            ++digests;
            ASSERT_EQ(digest, digestAfter(digests * replay::kDigestEvery));
            ASSERT_LE(digests * replay::kDigestEvery, steps + frame.input.steps);
        }
        steps += frame.input.steps;
    }
    // The loop checks only the digests that came; this count catches any that did not.
    EXPECT_EQ(digests, steps / replay::kDigestEvery);
    EXPECT_FALSE(reader.next(frame));

    // A game without frames is a file too.
    ASSERT_TRUE(ReplayWriter(1, 100, 2).save(dir / "empty.cvr"));
    // The file was written under rules digest 2, and nullopt opens it without asking for any
    // particular rules.
    EXPECT_TRUE(reader.open(dir / "empty.cvr", std::nullopt)) << reader.error();
    EXPECT_EQ(reader.frames(), 0u);
    EXPECT_FALSE(reader.next(frame));
}

// A network joiner reads the host's file, then the frames the host goes on
// recording, sent as the writer's own records: they read as if the file had
// held them, and a run of them that does not decode whole is refused with
// nothing taken.
TEST(ReplayFile, FramesSentAfterTheFileReadOnAsPartOfIt) {
    const std::vector<FrameInput> frames = restlessFrames(900);
    ReplayWriter writer(kSeed, kFirstId, kRules);
    for (std::size_t i = 0; i < 300; ++i) {
        addFrame(writer, frames[i]);
    }
    ReplayReader reader;
    ASSERT_TRUE(reader.openBytes(writer.bytes(), "host", kRules)) << reader.error();
    ReplayFrame frame;
    std::size_t read = 0;
    // Reading to the end first leaves `read` at 300, the index of the next frame expected. The
    // count is never reset, so each later batch goes on from it.
    while (reader.next(frame)) {
        ++read;
    }
    for (std::size_t at = 300; at < frames.size(); at += 100) {
        // The body only grows at its end, so the bytes from this offset on are exactly the records
        // of the next hundred frames.
        const std::size_t before = writer.body().size();
        for (std::size_t i = at; i < at + 100; ++i) {
            addFrame(writer, frames[i]);
        }
        // This is a copy, so the bytes under test stay put while the writer's own buffer grows in
        // later rounds.
        const std::vector<std::uint8_t> sent(writer.body().begin() + static_cast<long>(before),
                                             writer.body().end());
        std::string problem;
        // Cut short, or claiming one frame more or fewer: refused, and the
        // whole run still reads afterwards.
        EXPECT_FALSE(reader.appendFrames(sent.data(), sent.size() - 1, 100, problem));
        EXPECT_FALSE(reader.appendFrames(sent.data(), sent.size(), 101, problem));
        EXPECT_FALSE(reader.appendFrames(sent.data(), sent.size(), 99, problem));
        EXPECT_FALSE(problem.empty());
        // Cleared so that a message printed by the next assertion can only come from the call it
        // reports on.
        problem.clear();
        ASSERT_TRUE(reader.appendFrames(sent.data(), sent.size(), 100, problem)) << problem;
        // The reader had already answered false at its end; after an append it must give frames
        // again.
        while (reader.next(frame)) {
            ASSERT_TRUE(sameBits(frame.input, frames[read])) << "frame " << read;
            ++read;
        }
    }
    EXPECT_EQ(read, frames.size());
    EXPECT_EQ(reader.steps(), writer.steps());
    EXPECT_EQ(reader.frames(), writer.frames());
}

TEST(ReplayFile, TheWriterWantsExactlyTheDigestsDue) {
    ReplayWriter writer(kSeed, kFirstId, kRules);
    FrameInput frame;
    frame.steps = 59;
    // No digest is due within the first 59 steps, so even one is too many. The refused frame must
    // not count: the totals below are 2 frames and 59 + 121 = 180 steps.
    EXPECT_FALSE(writer.add(frame, std::vector<std::uint64_t>{1}));
    EXPECT_TRUE(writer.add(frame, {}));
    frame.steps = 121; // steps 60, 120 and 180 run
    EXPECT_EQ(writer.digestsDueIn(frame.steps), 3u);
    EXPECT_FALSE(writer.add(frame, std::vector<std::uint64_t>{1, 2}));
    EXPECT_TRUE(writer.add(frame, std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(writer.frames(), 2u);
    EXPECT_EQ(writer.steps(), 180u);
}

// A file around hand-made frame bytes, with correct sizes and checksums, so
// that the reader's checks of the frames themselves are reached. Its header
// is version 1's, which names no build: the reader still takes it.
std::vector<std::uint8_t> fileAround(const std::vector<std::uint8_t>& body, std::uint32_t frames,
                                     std::uint64_t steps) {
    // zlib takes the room available in packedSize and puts the length used in its place, so the
    // buffer starts at the largest possible size and is cut down after the call.
    uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
    std::vector<std::uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, body.data(), static_cast<uLong>(body.size()), 9);
    packed.resize(packedSize);
    // The fields are little-endian: version at byte 4, seed at 8, first id at 12, rules at 16,
    // frames at 24, steps at 28, unpacked size at 36, packed size at 40 and the body's checksum at
    // 44. The cases that change single bytes of a file count on these places.
    std::vector<std::uint8_t> out{'C', 'V', 'R', 'P'};
    replay::putU32(out, 1);
    replay::putU32(out, kSeed);
    replay::putU32(out, static_cast<std::uint32_t>(kFirstId));
    replay::putU64(out, kRules);
    replay::putU32(out, frames);
    replay::putU64(out, steps);
    replay::putU32(out, static_cast<std::uint32_t>(body.size()));
    replay::putU32(out, static_cast<std::uint32_t>(packed.size()));
    // This checksum covers the unpacked frames, so it can only be compared once they are unpacked.
    replay::putU32(out, static_cast<std::uint32_t>(crc32(0L, body.data(), body.size())));
    // The argument is worked out before putU32 appends, so the checksum covers the 48 bytes so far
    // and not itself.
    replay::putU32(out, static_cast<std::uint32_t>(crc32(0L, out.data(), out.size())));
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

// The header's checksum made right again after a change, where the file's
// version puts it.
void resealHeader(std::vector<std::uint8_t>& file) {
    // Version 1 has its checksum straight after the fixed fields. Later headers put a name length,
    // the name and, in version 3, a summary in between, and the checksum is the last four bytes.
    // The length byte must be right before this runs, as it decides the place.
    const std::size_t at =
        file[4] == 1 ? replay::kHeaderFields : replay::headerSize(file[replay::kHeaderFields]) - 4;
    const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0L, file.data(), at));
    for (std::size_t i = 0; i < 4; ++i) {
        file[at + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
}

TEST(ReplayFile, AVersion1FileStillReadsAndNamesNoBuild) {
    // The first record has the flag for a step length, 2 steps, and the bytes 00 00 80 3f, which
    // are 1.0f. The second has no flags, 60 steps and one digest, due because steps 3 to 62 pass
    // step 60. The digest's bytes 1 to 8, lowest first, read as 0x0807060504030201.
    const std::vector<std::uint8_t> body{0x01, 2, 0, 0, 0x80, 0x3f, 0x00, 60,
                                         1,    2, 3, 4, 5,    6,    7,    8};
    ReplayReader reader;
    ASSERT_TRUE(reader.openBytes(fileAround(body, 2, 62), "old.cvr", kRules)) << reader.error();
    EXPECT_EQ(reader.version(), 1u);
    EXPECT_EQ(reader.build(), "");
    EXPECT_FALSE(reader.summary());
    EXPECT_EQ(reader.seed(), kSeed);
    ReplayFrame frame;
    ASSERT_TRUE(reader.next(frame));
    EXPECT_EQ(frame.input.steps, 2u);
    EXPECT_EQ(frame.input.stepSeconds, 1.0f);
    ASSERT_TRUE(reader.next(frame));
    EXPECT_EQ(frame.input.steps, 60u);
    EXPECT_EQ(frame.digests, std::vector<std::uint64_t>{0x0807060504030201ull});
    EXPECT_FALSE(reader.next(frame));
}

// The build a file names is what the writer was given, made fit to read:
// printable, and no longer than the format allows.
TEST(ReplayFile, TheBuildNamedIsTheWritersFitToRead) {
    struct Case {
        const char* name;
        std::string given;
        std::string read;
    };
    // Each unfit byte becomes one question mark, so the last case turns its newline, its 0x7f and
    // both bytes of the accented letter into four. An empty name stays empty and is not replaced
    // by the running build's.
    const Case cases[] = {
        {"another build", "corvantis 0.9.0+0123456789ab", "corvantis 0.9.0+0123456789ab"},
        {"none", "", ""},
        {"too long", std::string(100, 'x'), std::string(replay::kLongestBuild, 'x')},
        {"unprintable bytes", "a\nb\x7f\xc3\xa9", "a?b???"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayWriter writer(kSeed, kFirstId, kRules);
        writer.setBuild(c.given);
        addFrame(writer, FrameInput{});
        ReplayReader reader;
        ASSERT_TRUE(reader.openBytes(writer.bytes(), "named.cvr", kRules)) << reader.error();
        EXPECT_EQ(reader.build(), c.read);
        EXPECT_EQ(reader.frames(), 1u);
    }
}

// The reason is compared as the start of the message only, so a case may give just "corrupt ("
// where the rest depends on which check notices the damage first.
struct BadFile {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason; // what the line says after the file's name
};

TEST(ReplayFile, BadFilesAreRefusedWithOneLineNamingFileAndReason) {
    ReplayWriter writer(kSeed, kFirstId, kRules);
    for (const FrameInput& f : restlessFrames(300)) {
        addFrame(writer, f);
    }
    const std::vector<std::uint8_t> good = writer.bytes();
    // Every change works on its own copy, so damage from one case never reaches the next or the
    // good file used at the end.
    auto changed = [&](auto change) {
        std::vector<std::uint8_t> bytes = good;
        change(bytes);
        return bytes;
    };
    const std::uint32_t kNaN =
        std::bit_cast<std::uint32_t>(std::numeric_limits<float>::quiet_NaN());

    // A changed header byte normally fails the header checksum, so cases aimed at a later check
    // reseal the header first. The version cases need no reseal, as the version is reported before
    // the checksum. Frame cases use fileAround, whose sizes and checksums are right.
    const BadFile cases[] = {
        {"empty", {}, "truncated (no header)"},
        {"a zip archive", {'P', 'K', 3, 4, 20, 0, 0, 0}, "not a replay file"},
        {"header cut short", changed([](auto& b) { b.resize(20); }),
         "truncated (header of 20 bytes)"},
        {"another version", changed([](auto& b) { b[4] = 4; }),
         "version 4, this game reads versions 1 to 3"},
        {"no version", changed([](auto& b) { b[4] = 0; }),
         "version 0, this game reads versions 1 to 3"},
        {"a summary flag unknown", changed([](auto& b) {
             // The summary's last byte sits just before the four checksum bytes, hence five back
             // from the header's end.
             b[replay::headerSize(b[replay::kHeaderFields]) - 5] |= 0x80;
             resealHeader(b);
         }),
         "corrupt (summary)"},
        {"a build name cut off", changed([](auto& b) { b.resize(replay::kHeaderFields + 3); }),
         "truncated (header of 51 bytes)"},
        {"a changed build name", changed([](auto& b) { b[replay::kHeaderFields + 1] ^= 1; }),
         "corrupt (header checksum)"},
        {"a build name with a control byte", changed([](auto& b) {
             b[replay::kHeaderFields + 2] = '\n';
             resealHeader(b);
         }),
         "corrupt (build name)"},
        {"a build name too long", changed([](auto& b) {
             // The old length is read first because it gives both the end of the name and the
             // number of characters to add. The name really becomes one byte too long, with
             // everything after it moved along, so the length is the only thing wrong.
             const std::size_t length = b[replay::kHeaderFields];
             b.insert(b.begin() + static_cast<long>(replay::kHeaderFields + 1 + length),
                      replay::kLongestBuild + 1 - length, 'x');
             // This must come before resealHeader, which finds the checksum through the length
             // byte.
             b[replay::kHeaderFields] = replay::kLongestBuild + 1;
             resealHeader(b);
         }),
         "corrupt (build name)"},
        {"a changed seed", changed([](auto& b) { b[8] ^= 1; }), "corrupt (header checksum)"},
        {"frames cut short", changed([](auto& b) { b.resize(b.size() - 10); }), "truncated ("},
        {"bytes appended", changed([](auto& b) { b.push_back(0); }),
         "corrupt (1 bytes after the end)"},
        {"a damaged packed byte", changed([](auto& b) { b[b.size() / 2] ^= 0x10; }), "corrupt ("},
        {"an impossible unpacked size", changed([](auto& b) {
             // Byte 39 is the top byte of the unpacked size, so the header now claims over two
             // thousand million bytes.
             b[39] = 0x7f;
             resealHeader(b);
         }),
         "corrupt (impossible sizes)"},
        {"an unknown frame flag", fileAround({0x80, 1}, 1, 1), "corrupt (frame 1: unknown flags)"},
        {"a toggle count of none", fileAround({0x10, 1, 0}, 1, 1),
         "corrupt (frame 1: no toggles counted)"},
        {"too many toggles", fileAround({0x10, 1, 17}, 1, 1),
         "corrupt (frame 1: too many toggles)"},
        {"more than a day of play", fileAround({0x00, 1}, 1, 60ull * 60 * 60 * 24 + 1),
         "corrupt (more than a day of play)"},
        {"settings cut off", fileAround({0x40, 1, 0, 0, 0, 0}, 1, 1),
         "corrupt (frame 1: truncated frame)"},
        {"a frame cut off", fileAround({0x01, 1, 0, 0}, 1, 1),
         "corrupt (frame 1: truncated frame)"},
        {"a NaN step length",
         fileAround({0x01, 1, static_cast<std::uint8_t>(kNaN), static_cast<std::uint8_t>(kNaN >> 8),
                     static_cast<std::uint8_t>(kNaN >> 16), static_cast<std::uint8_t>(kNaN >> 24)},
                    1, 1),
         "corrupt (frame 1: step length out of range)"},
        {"a heading cut off", fileAround({0x02, 1, 0x10, 0, 0}, 1, 1),
         "corrupt (frame 1: truncated frame)"},
        {"an unknown controller flag", fileAround({0x02, 1, 0x20}, 1, 1),
         "corrupt (frame 1: corrupt controller record)"},
        {"a digest missing", fileAround({0x00, 60}, 1, 60),
         "corrupt (frame 1: truncated frame (digests missing))"},
        {"fewer frames than counted",
         fileAround({0x00, 0x81, 0x80, 0x00, 0x00, 0x81, 0x00}, 3, 3), // counts of 3 and 2 bytes
         "corrupt (frame 3: truncated frame)"},
        {"more frames than counted", fileAround({0x00, 1, 0x00, 1}, 1, 1),
         "corrupt (bytes after the last frame)"},
        {"a wrong step count", fileAround({0x00, 1, 0x00, 1}, 2, 5),
         "corrupt (the frames hold 2 steps, the header says 5)"},
        {"a count of six bytes", fileAround({0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}, 1, 1),
         "corrupt (frame 1: truncated frame)"},
    };
    TempDir dir;
    // One reader serves all cases, so each open must also clear what the one before left behind,
    // and the good file at the end must still open.
    ReplayReader reader;
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "bad.cvr";
        writeFile(path, c.bytes);
        EXPECT_FALSE(reader.open(path, kRules));
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(reader.error().rfind("replay \"" + path + "\": " + c.reason, 0), 0u)
            << reader.error();
        EXPECT_EQ(reader.error().find('\n'), std::string::npos);
        ReplayFrame frame;
        // A refused file must leave no frames to read, neither its own nor an earlier one's.
        EXPECT_FALSE(reader.next(frame));
    }

    writeFile(dir / "good.cvr", good);
    EXPECT_FALSE(reader.open(dir / "good.cvr", kRules + 1));
    EXPECT_EQ(reader.error(), "replay \"" + (dir / "good.cvr") +
                                  "\": recorded with other rules (config.ini, particle.ini or the "
                                  "game settings differ)");
    EXPECT_FALSE(reader.open(dir / "missing.cvr", kRules));
    EXPECT_EQ(reader.error(),
              "replay \"" + (dir / "missing.cvr") + "\": No such file or directory");
    EXPECT_TRUE(reader.open(dir / "good.cvr", kRules)) << reader.error();
}

// Three minutes of a plausible two-player game at 60 frames a second: the
// mouse moves in most frames, the movement keys change a few times a second,
// the fire buttons now and then, slow motion eases in and out, the second
// player's sticks wander for half the game.
TEST(ReplayFile, AThreeMinuteGameTakesWellUnderAMegabyte) {
    constexpr int kFramesPerSecond = 60;
    constexpr int kSeconds = 180;
    std::mt19937 random(5);
    // Out of a thousand here, not a hundred as in restlessFrames: at 60 frames a second, 50 means
    // about three times a second.
    auto chance = [&](int perMille) { return static_cast<int>(random() % 1000) < perMille; };
    auto stick = [&] {
        return static_cast<float>(static_cast<int>(random() % 65535) - 32767) / 32767.0f;
    };
    ReplayWriter writer(kSeed, kFirstId, kRules);
    FrameInput f;
    f.steps = 1;
    f.stepSeconds = kStep;
    Vector2 mouse(4.5f, 4.0f);
    float scale = 1.0f;
    for (int i = 0; i < kFramesPerSecond * kSeconds; ++i) {
        ControllerInput& keyboard = f.players[0];
        if (chance(800)) {
            // Each axis moves by -10 to 10 times 8/600, at most about 0.13 a frame.
            mouse += Vector2(static_cast<float>(random() % 21) - 10.0f,
                             static_cast<float>(random() % 21) - 10.0f) *
                     (8.0f / 600.0f);
            keyboard.aim = mouse;
            keyboard.heading = static_cast<float>(random() % 6283) / 1000.0f;
        }
        if (chance(50)) {
            keyboard.direction = Vector2(static_cast<float>(random() % 3) - 1.0f,
                                         static_cast<float>(random() % 3) - 1.0f);
        }
        keyboard.trigger = chance(20) ? !keyboard.trigger : keyboard.trigger;
        keyboard.bigShot = chance(5) ? !keyboard.bigShot : keyboard.bigShot;
        f.slowMotion = chance(5) ? !f.slowMotion : f.slowMotion;
        // Slowing down multiplies by 0.9 and reaches the floor of 0.2 on the 16th frame; speeding
        // up multiplies by 1.2 and is back at 1 on the 9th. The step length changes in each of
        // those frames, so every switch costs a run of them.
        scale = f.slowMotion ? std::max(scale * 0.9f, 0.2f) : std::min(scale * 1.2f, 1.0f);
        f.stepSeconds = kStep * scale;
        // The toggles fall on frames 1800 and 7200, the two ends of the range below, in which the
        // second player's sticks move. Outside it they keep their last values.
        f.player2Toggles = i == kFramesPerSecond * 30 || i == kFramesPerSecond * 120 ? 1 : 0;
        const bool player2 = i >= kFramesPerSecond * 30 && i < kFramesPerSecond * 120;
        if (player2 && chance(500)) {
            f.players[1].direction = Vector2(stick(), stick());
        }
        if (player2 && chance(300)) {
            f.players[1].aim = Vector2(stick(), stick());
        }
        // With one step a frame a digest falls due every 60 frames: 180 in the whole game, or 1440
        // bytes that hardly compress.
        addFrame(writer, f);
    }
    const std::vector<std::uint8_t> file = writer.bytes();
    const std::size_t size = file.size();
    // The unpacked size stands at byte 36 of the header and leaves out the header itself, which is
    // added here.
    const std::size_t unpacked =
        replay::headerSize(writer.build().size()) + replay::getU32(file.data() + 36);
    std::printf("a %d-minute game: %zu bytes, %zu bytes per minute (%zu unpacked)\n", kSeconds / 60,
                size, size * 60 / kSeconds, unpacked * 60 / kSeconds);
    // The limit is for the whole three minutes, so it allows about 87,000 bytes a minute.
    EXPECT_LT(size, 256u * 1024u);
}

} // namespace
