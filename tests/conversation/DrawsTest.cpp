#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>

#include "conversation/Draws.h"
#include "stage/Random.h"

using namespace conversation;

namespace {

struct WaitCase {
    int question;
    int contact;
    bool doubleSpeed;
    int readLow, readHigh;
    int replyLow, replyHigh;
    // Reply minus read, where the rule adds the read wait (-1: not checked).
    int gapLow, gapHigh;
};

const WaitCase kWaitCases[] = {
    {0, 0, false, 20, 60, 60, 180, 40, 120},
    {3, 1, false, 20, 60, 60, 180, 40, 120},
    {8, 5, false, 20, 60, 60, 180, 40, 120},
    {4, 0, false, 20, 60, 320, 460, 300, 400},   // every fifth message: a long pause
    {9, 1, false, 20, 60, 320, 460, 300, 400},   // overrides the later-message rule
    {14, 6, false, 20, 60, 320, 460, 300, 400},
    {19, 8, false, 20, 60, 320, 460, 300, 400},
    {10, 0, false, 20, 60, 100, 300, -1, -1},    // later messages, read wait not added
    {18, 7, false, 20, 60, 100, 300, -1, -1},
    {0, 2, false, 20, 60, 90, 270, -1, -1},      // contacts 2, 3, 4 and 9: half again as long
    {4, 9, false, 20, 60, 480, 690, -1, -1},
    {10, 3, false, 20, 60, 150, 450, -1, -1},
    {12, 4, false, 20, 60, 150, 450, -1, -1},
    {0, 0, true, 10, 30, 25, 75, -1, -1},        // double speed halves both
    {4, 0, true, 10, 30, 155, 215, -1, -1},
    {10, 4, true, 10, 30, 75, 225, -1, -1},
};

}  // namespace

TEST(Draws, WaitsStayInTheirBands) {
    stage::Random::seed(20260315);
    for (const WaitCase& c : kWaitCases) {
        SCOPED_TRACE(::testing::Message() << "message " << c.question << ", contact " << c.contact
                                          << (c.doubleSpeed ? ", double speed" : ""));
        int readMin = INT_MAX, readMax = INT_MIN, replyMin = INT_MAX, replyMax = INT_MIN;
        for (int i = 0; i < 4000; ++i) {
            const Waits w = drawWaits(c.question, c.contact, c.doubleSpeed);
            readMin = std::min(readMin, w.read);
            readMax = std::max(readMax, w.read);
            replyMin = std::min(replyMin, w.reply);
            replyMax = std::max(replyMax, w.reply);
            if (c.gapLow >= 0) {
                ASSERT_GE(w.reply - w.read, c.gapLow) << "read " << w.read << " reply " << w.reply;
                ASSERT_LE(w.reply - w.read, c.gapHigh) << "read " << w.read << " reply " << w.reply;
            }
        }
        EXPECT_GE(readMin, c.readLow);
        EXPECT_LE(readMax, c.readHigh);
        EXPECT_GE(replyMin, c.replyLow);
        EXPECT_LE(replyMax, c.replyHigh);
        // The draws reach both ends of the band, so the band is not narrower either.
        EXPECT_LE(readMin, c.readLow + 1);
        EXPECT_GE(readMax, c.readHigh - 1);
        EXPECT_LE(replyMin, c.replyLow + (c.replyHigh - c.replyLow) / 10);
        EXPECT_GE(replyMax, c.replyHigh - (c.replyHigh - c.replyLow) / 10);
    }
}

TEST(Draws, AnswerOrderIsAUniformPermutation) {
    stage::Random::seed(7);
    std::set<std::array<int, 3>> seen;
    int firstSlotCounts[3] = {0, 0, 0};
    for (int i = 0; i < 3000; ++i) {
        std::array<int, 3> order = drawAnswerOrder();
        ++firstSlotCounts[order[0]];
        seen.insert(order);
        std::sort(order.begin(), order.end());
        ASSERT_EQ(order, (std::array<int, 3>{0, 1, 2}));
    }
    EXPECT_EQ(seen.size(), 6u);
    for (int count : firstSlotCounts) EXPECT_NEAR(count, 1000, 150);
}

TEST(Draws, SameSeedSameDraws) {
    stage::Random::seed(99);
    const Waits a = drawWaits(10, 9, false);
    const std::array<int, 3> orderA = drawAnswerOrder();
    stage::Random::seed(99);
    const Waits b = drawWaits(10, 9, false);
    EXPECT_EQ(a.read, b.read);
    EXPECT_EQ(a.reply, b.reply);
    EXPECT_EQ(orderA, drawAnswerOrder());
}
