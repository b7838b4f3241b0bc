// The best-run file's text: what is written reads back to the same bits, the
// ordering of runs, and the strict reading that turns anything half
// understood into "corrupt" with a reason.

#include "player/RunRecord.h"
#include "player/RunRecordText.h"

#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Sets just the two figures that decide the ordering tests and leaves the rest at the defaults of
// RunRecord, so a difference between two such runs comes from raiders or seconds alone.
RunRecord run(std::int32_t raiders, float seconds) {
    RunRecord record;
    record.raiders = raiders;
    record.seconds = seconds;
    return record;
}

TEST(RunRecordText, WhatIsWrittenReadsBackBitForBit) {
    // Every record here must stay within what parseRecord accepts, at most 100 raiders and no more
    // hits than shots, or the round trip fails for the wrong reason. The third sits on both
    // limits. Values such as 0.1f and the smallest denormal come back changed if the text carries
    // too few digits.
    const RunRecord cases[] = {
        {},
        {192.48334f, 37, 412, 130, 18.5f, 4},
        {0.1f, 100, 2147483647, 2147483647, 1e-7f, 0},
        {std::numeric_limits<float>::max(), 1, 0, 0, std::numeric_limits<float>::denorm_min(), 9},
    };
    for (const RunRecord& c : cases) {
        const std::string text = recordText(c);
        SCOPED_TRACE(text);
        std::string why;
        const std::optional<RunRecord> back = parseRecord(text, why);
        ASSERT_TRUE(back) << why;
        // Compares the bytes because == is too lenient for a bit-for-bit promise: it takes 0.0f
        // and -0.0f as equal.
        EXPECT_EQ(std::memcmp(&back->seconds, &c.seconds, sizeof c.seconds), 0);
        EXPECT_EQ(std::memcmp(&back->damageTaken, &c.damageTaken, sizeof c.damageTaken), 0);
        EXPECT_EQ(back->raiders, c.raiders);
        EXPECT_EQ(back->shotsFired, c.shotsFired);
        EXPECT_EQ(back->shotsHit, c.shotsHit);
        EXPECT_EQ(back->pickups, c.pickups);
    }
}

TEST(RunRecordText, ReadsAnyOrderWithCommentsBlankLinesAndCarriageReturns) {
    std::string why;
    // The first line holds nothing but a carriage return, the last has no newline, and seconds
    // uses an exponent: 1e2 reads as 100.
    const std::optional<RunRecord> record = parseRecord(
        "\r\n# a note\npickups=2\r\ndamage=1.5\nhits=3\n\nshots=9\nseconds=1e2\nraiders=4", why);
    ASSERT_TRUE(record) << why;
    EXPECT_EQ(record->raiders, 4);
    EXPECT_FLOAT_EQ(record->seconds, 100.0f);
    EXPECT_EQ(record->shotsFired, 9);
    EXPECT_EQ(record->shotsHit, 3);
    EXPECT_FLOAT_EQ(record->damageTaken, 1.5f);
    EXPECT_EQ(record->pickups, 2);
}

TEST(RunRecordText, AnythingHalfUnderstoodIsCorruptWithItsReason) {
    const std::string valid = "seconds=5\nshots=9\nhits=3\ndamage=1\npickups=0\n";
    struct Case {
        std::string text;
        const char* why;
    };
    // The reasons without a line number are about the record as a whole: a missing figure, or
    // figures that break a limit together or alone. The last two texts are built with an explicit
    // length of 11 because a plain literal would end at its zero byte; "raiders=4" followed by
    // that byte must be refused, not cut short and read as 4.
    const Case cases[] = {
        {"", "no raiders"},
        {valid, "no raiders"},
        {"raiders=4\n" + valid + "raiders=4\n", "line 7 repeats raiders"},
        {"raiders=4\n" + valid + "score=9\n", "line 7 is not a known figure"},
        {"raiders=4\n" + valid + "just words\n", "line 7 is not a known figure"},
        {"raiders=4 \n" + valid, "line 1 has a bad value for raiders"},
        {"raiders=+4\n" + valid, "line 1 has a bad value for raiders"},
        {"raiders=-1\n" + valid, "line 1 has a bad value for raiders"},
        {"raiders=4.5\n" + valid, "line 1 has a bad value for raiders"},
        {"raiders=99999999999\n" + valid, "line 1 has a bad value for raiders"},
        {"raiders=\n" + valid, "line 1 has a bad value for raiders"},
        {"raiders=4\nseconds=nan\nshots=9\nhits=3\ndamage=1\npickups=0\n",
         "line 2 has a bad value for seconds"},
        {"raiders=4\nseconds=inf\nshots=9\nhits=3\ndamage=1\npickups=0\n",
         "line 2 has a bad value for seconds"},
        {"raiders=4\nseconds=-2\nshots=9\nhits=3\ndamage=1\npickups=0\n",
         "line 2 has a bad value for seconds"},
        {"raiders=101\n" + valid, "more raiders than the waves bring"},
        {"raiders=4\nseconds=5\nshots=2\nhits=3\ndamage=1\npickups=0\n", "more hits than shots"},
        {std::string("raiders=4\0\n", 11) + valid, "line 1 has a bad value for raiders"},
        {std::string("\xff\xfe\x00\x01garbage", 11), "line 1 is not a known figure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Fresh for each case, so a reason left over from the case before cannot satisfy the
        // check.
        std::string why;
        EXPECT_FALSE(parseRecord(c.text, why));
        EXPECT_EQ(why, c.why);
    }
}

TEST(RunRecord, MostRaidersWinThenTheLongestTimeAndEqualRunsBeatNeither) {
    struct Case {
        RunRecord a, b;
        bool aBeatsB;
    };
    // Unequal pairs with raiders stand in both orders, so a comparison that answers true too
    // readily fails on the swapped one. The last pair shows that time still decides when neither
    // run destroyed a raider.
    const Case cases[] = {
        {run(5, 10), run(4, 500), true}, // raiders first, whatever the time
        {run(4, 500), run(5, 10), false},
        {run(5, 61), run(5, 60), true}, // then time
        {run(5, 60), run(5, 61), false},
        {run(5, 60), run(5, 60), false}, // a tie keeps the older record
        {run(0, 0.5f), run(0, 0), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(beats(c.a, c.b), c.aBeatsB)
            << c.a.raiders << "/" << c.a.seconds << " vs " << c.b.raiders << "/" << c.b.seconds;
    }
}

TEST(RunRecord, AccuracyIsWholePercentOfShotsFired) {
    RunRecord record;
    EXPECT_EQ(record.accuracyPercent(), 0) << "no shot, no division";
    record.shotsFired = 3;
    record.shotsHit = 2;
    // The percentage is cut, not rounded: 2 of 3 is 66.67, shown as 66.
    EXPECT_EQ(record.accuracyPercent(), 66);
    // Multiplying this count by 100 does not fit in 32 bits, so the calculation needs a wider type
    // to arrive at 100.
    record.shotsFired = 2147483647;
    record.shotsHit = 2147483647;
    EXPECT_EQ(record.accuracyPercent(), 100) << "no overflow on long runs";
}

} // namespace
