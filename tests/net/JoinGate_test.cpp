// The host's gate: the right code gets in, a guesser is shut out for a
// minute after five misses, and nobody gets more than ten connections a
// minute or the gate's memory beyond its bound.
#include "net/JoinGate.h"

#include <gtest/gtest.h>

namespace {

using net::JoinGate;
using Verdict = JoinGate::Verdict;

constexpr std::uint32_t kCode = 0x1234567;
constexpr std::uint32_t kGuesser = 0x0a000001;
constexpr std::uint32_t kFriend = 0x0a000002;

TEST(JoinGate, FiveMissesInAMinuteShutAnAddressOutForAMinute) {
    JoinGate gate(kCode);
    double now = 100.0;
    for (int i = 0; i < JoinGate::kMissesAllowed; ++i) {
        EXPECT_EQ(gate.admit(kGuesser, kCode + 1 + i, now += 1.0), Verdict::WrongCode) << i;
    }
    // Even the right code is refused now, and the refusal is answered only
    // now and then, so a flood of requests gets few answers.
    EXPECT_EQ(gate.admit(kGuesser, kCode, now += 2.5), Verdict::Blocked);
    EXPECT_EQ(gate.admit(kGuesser, kCode, now += 0.1), Verdict::Silent);
    EXPECT_GT(gate.blockedFor(kGuesser, now), 50.0);
    // Another address is not touched.
    EXPECT_EQ(gate.admit(kFriend, kCode, now), Verdict::Let);
    // A minute on, the address may try again.
    now += JoinGate::kBlockedFor;
    EXPECT_EQ(gate.blockedFor(kGuesser, now), 0.0);
    EXPECT_EQ(gate.admit(kGuesser, kCode, now), Verdict::Let);
}

TEST(JoinGate, MissesSpreadOverMoreThanAMinuteDoNotAddUp) {
    JoinGate gate(kCode);
    double now = 0.0;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(gate.admit(kGuesser, kCode + 1, now += 16.0), Verdict::WrongCode) << i;
    }
    EXPECT_EQ(gate.admit(kGuesser, kCode, now += 1.0), Verdict::Let);
}

TEST(JoinGate, AnAddressGetsAtMostTenConnectionsAMinute) {
    JoinGate gate(kCode);
    double now = 0.0;
    for (int i = 0; i < JoinGate::kConnectsAllowed; ++i) {
        EXPECT_EQ(gate.admit(kFriend, kCode, now += 0.5), Verdict::Let) << i;
    }
    EXPECT_EQ(gate.admit(kFriend, kCode, now += 0.5), Verdict::Silent);
    EXPECT_EQ(gate.admit(kFriend, kCode, now + 61.0), Verdict::Let);
}

TEST(JoinGate, AFloodOfAddressesNeitherGrowsItsMemoryNorLetsAWrongCodeIn) {
    JoinGate gate(kCode);
    for (std::uint32_t address = 1; address <= 3 * JoinGate::kMostAddresses; ++address) {
        EXPECT_NE(gate.admit(address, kCode ^ address, 5.0), Verdict::Let);
    }
    EXPECT_EQ(gate.admit(kFriend, kCode, 5.0), Verdict::Let);
    EXPECT_NE(gate.admit(kGuesser, kCode ^ 1, 5.0), Verdict::Let);
    // Once the flood's records are old, new addresses are kept account of again.
    for (int i = 0; i < JoinGate::kMissesAllowed; ++i) {
        gate.admit(kGuesser, kCode ^ 1, 200.0 + i);
    }
    EXPECT_GT(gate.blockedFor(kGuesser, 205.0), 0.0);
}

} // namespace
