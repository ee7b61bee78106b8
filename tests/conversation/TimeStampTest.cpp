#include <gtest/gtest.h>

#include "conversation/TimeStamp.h"

using namespace conversation;

namespace {

struct AddCase {
    const char* from;
    long long seconds;
    const char* expected;
};

// The story calendar: carries into the next day, month and year; February has
// 29 days in every year divisible by 4.
const AddCase kAddCases[] = {
    {"20260315235930", 45, "20260316000015"},      // past midnight
    {"20260315120000", 0, "20260315120000"},
    {"20260315120000", -5, "20260315120000"},      // a damaged negative wait adds nothing
    {"20260315125959", 1, "20260315130000"},       // seconds into minutes into hours
    {"20260131235930", 45, "20260201000015"},      // 31-day month
    {"20260430235959", 1, "20260501000000"},       // 30-day month
    {"20261231235930", 45, "20270101000015"},      // 31 December
    {"20280228235930", 45, "20280229000015"},      // leap year
    {"20280229235959", 1, "20280301000000"},
    {"20270228235930", 45, "20270301000015"},      // common year
    {"21000228235959", 1, "21000229000000"},       // every year divisible by 4 counts as leap
    {"20260131120000", 46800, "20260201010000"},   // the longest arrival delay, 13 hours
    {"20260130000000", 259200, "20260202000000"},  // several days carry one by one
    {"20261330235959", 1, "20270101000000"},       // a month outside 1..12 counts 30 days
    {"200010011200", 60, "20001001120100"},        // 12 digits: no seconds
};

}  // namespace

TEST(TimeStamp, AddsSecondsByTheStoryCalendar) {
    for (const AddCase& c : kAddCases) {
        const std::optional<StampFields> fields = parseStamp(c.from);
        ASSERT_TRUE(fields.has_value()) << c.from;
        EXPECT_EQ(formatStamp(addSeconds(*fields, c.seconds)), c.expected)
            << "from " << c.from << " plus " << c.seconds << " s";
    }
}

TEST(TimeStamp, RejectsStampsThatCannotBeRead) {
    const char* const unreadable[] = {"", "0", "20261231", "20261231235", "2026-12-31 23:59", "2026123123x959"};
    for (const char* text : unreadable) EXPECT_FALSE(parseStamp(text).has_value()) << '"' << text << '"';
}

TEST(TimeStamp, FormatsLocalTimes) {
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 2;
    local.tm_hour = 3;
    local.tm_min = 4;
    local.tm_sec = 5;
    EXPECT_EQ(stampOf(local), "20260102030405");
}
