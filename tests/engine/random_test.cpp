#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Random.h"

namespace {

// The draws are ours, not the standard library's, so that a seed means the same game with any
// standard library. These are the first draws for seed 42; another algorithm gives others.
TEST(Random, ASeedGivesTheSameDrawsWithAnyStandardLibrary) {
    engine::Random::Seed(42);
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i) ints.push_back(engine::Random::Range(0, 100));
    std::mt19937_64 raw(42);
    std::vector<int> expected;
    for (int i = 0; i < 8; ++i) {
        // 100 does not divide 2^64: raw values below 2^64 mod 100 (= 16) would be rejected.
        uint64_t r;
        do r = raw();
        while (r < 16);
        expected.push_back(static_cast<int>(r % 100));
    }
    EXPECT_EQ(ints, expected);
    float f = engine::Random::Range(2.0f, 4.0f);
    uint64_t r;
    do r = raw();
    while (r < (0 - ((1ull << 24) + 1)) % ((1ull << 24) + 1));
    EXPECT_FLOAT_EQ(f, 2.0f + 2.0f * static_cast<float>(r % ((1ull << 24) + 1)) / static_cast<float>(1u << 24));
}

TEST(Random, DrawsStayInsideTheirRangeAtTheLimitsOfInt) {
    struct Case { const char* what; int a, b; };
    engine::Random::Seed(7);
    for (const Case& c : std::vector<Case>{{"the whole of int", INT_MIN, INT_MAX},
                                           {"one value", 5, 6},
                                           {"negative", -10, -3},
                                           {"empty", 9, 9},
                                           {"reversed", 9, 2}}) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 2000; ++i) {
            int v = engine::Random::Range(c.a, c.b);
            if (c.b <= c.a) {
                ASSERT_EQ(v, c.a) << "an empty range gives its start";
            } else {
                ASSERT_GE(v, c.a);
                ASSERT_LT(v, c.b);
            }
        }
    }
}

TEST(Random, EveryValueOfASmallRangeComesUpAboutEquallyOften) {
    std::mt19937_64 gen(3);
    const int n = 6, draws = 60000;
    std::vector<int> seen(n);
    for (int i = 0; i < draws; ++i) ++seen[engine::Random::Below(gen, n)];
    for (int v = 0; v < n; ++v)
        EXPECT_NEAR(seen[v], draws / n, draws / n / 10) << "value " << v << " came up " << seen[v] << " times";
    // A bound just above half the generator's range rejects almost half its raw values.
    const uint64_t big = (1ull << 63) + 1;
    for (int i = 0; i < 1000; ++i) ASSERT_LT(engine::Random::Below(gen, big), big);
    EXPECT_EQ(engine::Random::Below(gen, 0), 0u);
}

}  // namespace
