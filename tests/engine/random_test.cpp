// The seeded random source: repeatable sequences and the ranges the game draws from.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/random.h"

namespace {

TEST(EngineRandom, SameSeedSameSequenceOtherSeedOtherSequence) {
    eng::Random a(42), b(42), c(43);
    std::vector<uint32_t> sa, sb, sc;
    for (int i = 0; i < 100; ++i) {
        sa.push_back(a.next_u32());
        sb.push_back(b.next_u32());
        sc.push_back(c.next_u32());
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
    // The first value after seeding with 42 is sa[0], so a match shows that reseed forgets the 100
    // numbers already drawn.
    a.reseed(42);
    EXPECT_EQ(a.next_u32(), sa[0]) << "reseeding starts over";
}

TEST(EngineRandom, IntRangesIncludeLowAndExcludeHigh) {
    eng::Random r(7);
    // The widest case has 20 values, so 2000 draws give each about 100 hits, and a value that
    // never turns up points to the range, not to chance.
    struct Case {
        int lo, hi;
    } cases[] = {{80, 100}, {0, 10}, {-3, 3}, {1, 2}, {0, 7}};
    for (auto& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = r.range_int(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
            seen.insert(v);
        }
        EXPECT_EQ(int(seen.size()), c.hi - c.lo) << "every value comes up in [" << c.lo << ", " << c.hi << ")";
    }
    // An empty range and a reversed one both give back lo.
    EXPECT_EQ(r.range_int(5, 5), 5);
    EXPECT_EQ(r.range_int(5, 2), 5);
    // The span here is 2^32 - 1, more than a signed 32-bit int can hold.
    int v = r.range_int(INT32_MIN, INT32_MAX);
    EXPECT_LT(v, INT32_MAX);
}

TEST(EngineRandom, FloatRangesIncludeBothEnds) {
    eng::Random r(9);
    struct Case {
        float lo, hi;
    } cases[] = {{1.0f, 1.5f}, {0.1f, 0.3f}, {-1.5f, 1.5f}, {0.0f, 1.0f}, {2.0f, 2.0f}};
    for (auto& c : cases) {
        float mn = 1e9f, mx = -1e9f;
        for (int i = 0; i < 20000; ++i) {
            float v = r.range_float(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            mn = std::min(mn, v);
            mx = std::max(mx, v);
        }
        // The ends must be approached within 1% of the width, 0.005 for {1.0, 1.5}. The added 1e-6
        // keeps the strict comparison true for {2, 2}, whose width is zero.
        EXPECT_LT(mn - c.lo, (c.hi - c.lo) * 0.01f + 1e-6f);
        EXPECT_LT(c.hi - mx, (c.hi - c.lo) * 0.01f + 1e-6f);
    }
    double sum = 0;
    for (int i = 0; i < 20000; ++i) sum += r.value01();
    // The mean of 20000 uniform draws strays by about 0.002, so 0.01 leaves ample room.
    EXPECT_NEAR(sum / 20000, 0.5, 0.01);
}

TEST(EngineRandom, SpherePointsLieOnOrInsideTheUnitSphere) {
    eng::Random r(11);
    eng::vec3 mean(0.0f);
    for (int i = 0; i < 5000; ++i) {
        eng::vec3 p = r.on_unit_sphere();
        ASSERT_NEAR(glm::length(p), 1.0f, 1e-5f);
        mean += p;
        ASSERT_LE(glm::length(r.inside_unit_sphere()), 1.0f + 1e-5f);
    }
    mean /= 5000.0f;
    // For 5000 evenly spread directions the mean has a length of about 0.014.
    EXPECT_LT(glm::length(mean), 0.05f) << "spread over the whole sphere";
}

} // namespace
