#include "stage/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace {

using stage::Random;

TEST(Random, TheSameSeedRepeatsTheSameDraws) {
    auto draw = [] {
        std::vector<double> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(Random::range(0, 1000));
            out.push_back(Random::unit());
        }
        return out;
    };
    Random::seed(42);
    std::vector<double> first = draw();
    Random::seed(42);
    EXPECT_EQ(draw(), first);
    Random::seed(43);
    EXPECT_NE(draw(), first);
}

TEST(Random, RangeStaysInsideItsClosedBounds) {
    struct Case {
        int low, high;
    };
    const Case cases[] = {{0, 0}, {0, 1}, {-3, 3}, {1, 6}, {100, 101}, {INT_MIN, INT_MAX}, {INT_MAX - 1, INT_MAX}};
    Random::seed(7);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = Random::range(c.low, c.high);
            ASSERT_GE(v, c.low) << "range(" << c.low << ", " << c.high << ")";
            ASSERT_LE(v, c.high) << "range(" << c.low << ", " << c.high << ")";
            seen.insert(v);
        }
        long long width = static_cast<long long>(c.high) - c.low;
        if (width <= 10) {
            EXPECT_EQ(static_cast<long long>(seen.size()), width + 1)
                << "range(" << c.low << ", " << c.high << ") must reach both ends";
        }
    }
}

TEST(Random, AnEmptyRangeGivesItsLowBound) {
    const int cases[][2] = {{5, 4}, {0, -1}, {INT_MAX, INT_MIN}};
    for (const auto& c : cases) EXPECT_EQ(Random::range(c[0], c[1]), c[0]) << "range(" << c[0] << ", " << c[1] << ")";
}

TEST(Random, UnitIsInTheHalfOpenInterval) {
    Random::seed(1);
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 100000; ++i) {
        float v = Random::unit();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
}

}  // namespace
