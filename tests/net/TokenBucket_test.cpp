// The rate limit of the host's answers: a burst, then the rate, and a clock
// that goes back gives nothing.
#include "net/TokenBucket.h"

#include <gtest/gtest.h>

namespace {

int takenOf(net::TokenBucket& bucket, int tries, double now) {
    int taken = 0;
    for (int i = 0; i < tries; ++i) {
        taken += bucket.take(now) ? 1 : 0;
    }
    return taken;
}

TEST(TokenBucket, AllowsABurstThenTheRateAndNoMore) {
    net::TokenBucket bucket(10.0, 20.0);
    EXPECT_EQ(takenOf(bucket, 1000, 5.0), 20);   // a flood at once: the burst
    EXPECT_EQ(takenOf(bucket, 1000, 5.5), 5);    // half a second: half the rate
    EXPECT_EQ(takenOf(bucket, 1000, 4.0), 0);    // the clock went back
    EXPECT_EQ(takenOf(bucket, 1000, 5.625), 1);  // and on from where it was
    EXPECT_EQ(takenOf(bucket, 1000, 100.0), 20); // a long quiet fills it to the burst only
}

TEST(TokenBucket, ASteadyFloodGetsTheRateOverTime) {
    net::TokenBucket bucket(16.0, 32.0);
    int taken = 0;
    for (int ms = 0; ms < 10'000; ++ms) {
        taken += takenOf(bucket, 10, ms / 1000.0); // 10,000 a second
    }
    EXPECT_GE(taken, 32 + 16 * 10 - 1);
    EXPECT_LE(taken, 32 + 16 * 10);
}

} // namespace
