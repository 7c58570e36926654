// The one random stream of a run: reproducible from its seed, uniform, and seeded apart by the
// system's entropy and the clock.
#include "common/random_stream.h"

#include <gtest/gtest.h>

namespace {

TEST(RandomStream, SameSeedSameStreamAndAlwaysBelowOne) {
    RandomStream a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100000; ++i) {
        const double x = a.next();
        ASSERT_EQ(x, b.next());
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        differs |= x != c.next();
    }
    EXPECT_TRUE(differs);
}

TEST(RandomStream, PickCoversOneToNEvenly) {
    RandomStream r(7);
    int counts[33] = {};
    const int draws = 32 * 2000;
    for (int i = 0; i < draws; ++i) {
        const int k = r.pick(32);
        ASSERT_GE(k, 1);
        ASSERT_LE(k, 32);
        ++counts[k];
    }
    for (int k = 1; k <= 32; ++k) {
        // 2000 expected; six standard deviations (about 44) either way.
        EXPECT_NEAR(counts[k], 2000, 270) << k;
    }
}

TEST(RandomStream, TwoStreamsSeededInTheSameInstantDiffer) {
    // Two windows opened in the same instant must not play the same game.
    RandomStream a = RandomStream::fromEntropy();
    RandomStream b = RandomStream::fromEntropy();
    EXPECT_NE(a.next(), b.next());
    int same = 0;
    for (int i = 0; i < 64; ++i) {
        same += a.next() == b.next() ? 1 : 0;
    }
    EXPECT_LT(same, 64);
}

} // namespace
