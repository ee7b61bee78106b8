#include <gtest/gtest.h>

#include "app/BackgroundNotices.h"

namespace {

using BackgroundNotices::Delay;

struct SplitCase {
    int64_t seconds;
    Delay expected;
};

TEST(BackgroundNoticeSplits, ReplyDelays) {
    const SplitCase cases[] = {{120, {2, 0}}, {119, {1, 59}}, {30, {0, 30}}, {300, {1, 240}},
                               {60, {1, 0}},  {0, {0, 0}},    {-45, {0, -45}}};
    for (const SplitCase& c : cases) {
        Delay actual = BackgroundNotices::splitReplyDelay(c.seconds);
        EXPECT_EQ(actual, c.expected) << c.seconds << " s gave " << actual.minutes << " min " << actual.seconds << " s";
    }
}

TEST(BackgroundNoticeSplits, FirstMessageDelays) {
    const SplitCase cases[] = {{180, {3, 0}}, {59, {0, 59}}, {125, {2, 5}}, {60, {1, 0}},
                               {61, {1, 1}},  {0, {0, 0}},   {-120, {-2, 0}}, {-30, {0, -30}}};
    for (const SplitCase& c : cases) {
        Delay actual = BackgroundNotices::splitFirstMessageDelay(c.seconds);
        EXPECT_EQ(actual, c.expected) << c.seconds << " s gave " << actual.minutes << " min " << actual.seconds << " s";
    }
}

}  // namespace
