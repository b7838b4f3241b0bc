// The wire of finding games on the local network: what is written reads back
// the same, an answer is never larger than the query, and a damaged or
// foreign datagram is refused whole.
#include "net/LanDiscovery.h"

#include <gtest/gtest.h>

namespace {

using net::LanAnswer;

// A well-formed answer that the tests below read back or damage. The bytes within `nonce` and
// within `rules` all differ, so a number written in one byte order and read in another can't pass
// unnoticed.
LanAnswer anAnswer() {
    LanAnswer answer;
    answer.nonce = 0xdeadbeef;
    answer.seconds = 3725;
    answer.placeFree = true;
    answer.build = net::buildDigest("corvantis 1.0+abc");
    answer.rules = 0x0123456789abcdefull;
    answer.name = "kitchen-pc";
    return answer;
}

TEST(LanDiscovery, QueryAndAnswerReadBackAsWritten) {
    const std::vector<std::uint8_t> query = net::writeLanQuery(net::LanQuery{0x01020304});
    EXPECT_EQ(query.size(), net::kLanQuerySize);
    EXPECT_TRUE(net::looksLikeLanQuery(query.data(), query.size()));
    const auto readQuery = net::readLanQuery(query.data(), query.size());
    // This has to be an ASSERT: the next check dereferences `value`, which holds nothing when the
    // query is refused.
    ASSERT_TRUE(readQuery.value) << readQuery.problem;
    EXPECT_EQ(readQuery.value->nonce, 0x01020304u);

    const std::vector<std::uint8_t> bytes = net::writeLanAnswer(anAnswer());
    const auto read = net::readLanAnswer(bytes.data(), bytes.size());
    ASSERT_TRUE(read.value) << read.problem;
    EXPECT_EQ(read.value->nonce, 0xdeadbeefu);
    EXPECT_EQ(read.value->seconds, 3725u);
    EXPECT_TRUE(read.value->placeFree);
    EXPECT_EQ(read.value->build, net::buildDigest("corvantis 1.0+abc"));
    EXPECT_EQ(read.value->rules, 0x0123456789abcdefull);
    EXPECT_EQ(read.value->name, "kitchen-pc");
    // Neither is ever taken for the other, nor for the network game's own
    // messages' tag.
    EXPECT_FALSE(net::looksLikeLanQuery(bytes.data(), bytes.size()));
    EXPECT_FALSE(net::readLanAnswer(query.data(), query.size()).value);
}

TEST(LanDiscovery, NoAnswerIsLargerThanAQueryWhateverTheNameIs) {
    LanAnswer answer = anAnswer();
    // The name is cut to the limit before the newline and the 0x01 are reached, so only x's come
    // back below.
    answer.name = std::string(500, 'x') + "\n\x01";
    const std::vector<std::uint8_t> bytes = net::writeLanAnswer(answer);
    EXPECT_EQ(bytes.size(), net::kLongestLanAnswer);
    // Strictly smaller, so a host that answers a query never sends out more bytes than it took in.
    EXPECT_LT(bytes.size(), net::kLanQuerySize);
    const auto read = net::readLanAnswer(bytes.data(), bytes.size());
    ASSERT_TRUE(read.value) << read.problem;
    EXPECT_EQ(read.value->name, std::string(net::kLongestLanName, 'x'));
    // A name the system gives unprintable or empty is made printable.
    EXPECT_EQ(net::lanName("a\tb\xc3\xa9"), "a?b??");
    // An empty name must become something, since the reader refuses an answer whose name length is
    // 0.
    EXPECT_EQ(net::lanName(""), "?");
}

// Each case departs from a good query in one way, so a failure points at the one check that let it
// through.
TEST(LanDiscovery, DamagedQueriesAreRefused) {
    const std::vector<std::uint8_t> good = net::writeLanQuery(net::LanQuery{7});
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"the tag alone", {good.begin(), good.begin() + 4}});
    cases.push_back({"one byte short", {good.begin(), good.end() - 1}});
    std::vector<std::uint8_t> longer = good;
    // The added byte is zero like the padding before it, so only the length gives it away.
    longer.push_back(0);
    cases.push_back({"one byte long", longer});
    std::vector<std::uint8_t> version = good;
    // The version is the byte right after the four-byte tag.
    version[4] = 2;
    cases.push_back({"another version", version});
    std::vector<std::uint8_t> padded = good;
    padded.back() = 1;
    cases.push_back({"something in the padding", padded});
    std::vector<std::uint8_t> tag = good;
    tag[3] = 'A';
    cases.push_back({"an answer's tag", tag});
    for (const Case& c : cases) {
        // The empty case may pass a null pointer with size 0, so the reader has to check the size
        // before it reads a byte.
        EXPECT_FALSE(net::readLanQuery(c.bytes.data(), c.bytes.size()).value) << c.what;
    }
}

TEST(LanDiscovery, DamagedAnswersAreRefused) {
    const std::vector<std::uint8_t> good = net::writeLanAnswer(anAnswer());
    // The name comes last, after one byte holding its length. "kitchen-pc" has 10 characters, so
    // that byte sits 11 from the end.
    const std::size_t nameLengthAt = good.size() - anAnswer().name.size() - 1;
    // Works on a fresh copy, so damage never adds up between cases; `at` must lie inside the
    // answer.
    const auto changed = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"cut in its numbers", {good.begin(), good.begin() + 20}},
        {"cut in its name", {good.begin(), good.end() - 1}},
        {"a byte past its name",
         [&] {
             std::vector<std::uint8_t> b = good;
             // The length byte still says 10, which leaves this eleventh character unaccounted
             // for.
             b.push_back('x');
             return b;
         }()},
        {"another version", changed(4, 9)},
        {"an unknown flag", changed(13, 0x03)},
        {"a name of no characters", changed(nameLengthAt, 0)},
        {"a name longer than it holds", changed(nameLengthAt, 200)},
        {"an unprintable name", changed(good.size() - 1, '\n')},
        {"a query's tag", changed(3, 'Q')},
    };
    // The longest a name may be, one over: longer than any answer.
    std::vector<std::uint8_t> overlong = good;
    // Drops the length byte and the name, then writes a new pair that agree with each other, so
    // the reader can't refuse this as cut short or overrun: only the limit on names is broken.
    overlong.resize(nameLengthAt);
    overlong.push_back(net::kLongestLanName + 1);
    overlong.insert(overlong.end(), net::kLongestLanName + 1, 'x');
    cases.push_back({"a name over the longest", overlong});
    for (const Case& c : cases) {
        EXPECT_FALSE(net::readLanAnswer(c.bytes.data(), c.bytes.size()).value) << c.what;
    }
}

} // namespace
