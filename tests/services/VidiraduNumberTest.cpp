#include <gtest/gtest.h>

#include "services/VidiraduNumber.h"

namespace {

class VidiraduNumberTest : public ::testing::Test {
protected:
    void TearDown() override { VidiraduNumber::setUnitType(Thousand); }
};

std::vector<int32_t> groups(const VidiraduNumber& n, int count) {
    return std::vector<int32_t>(n.getValues(), n.getValues() + count);
}

struct TextCase {
    UnitSeparatorType type;
    int64_t value;
    std::vector<int32_t> groups;
    const char* plain;
    int unitCount;
    const char* withUnits;
};

TEST_F(VidiraduNumberTest, GroupsAndTextForms) {
    const TextCase cases[] = {
        {Thousand, 1234567, {567, 234, 1}, "1234567", 2, "1M234K"},
        {Thousand, 1234567, {567, 234, 1}, "1234567", 1, "1M"},
        {Thousand, 1000005, {5, 0, 1}, "1000005", 3, "1M5"},
        {TenThousand, 100020003, {3, 2, 1}, "100020003", 2, "1億2万"},
        {Thousand, 0, {0, 0}, "0", 3, "0"},
        {Thousand, -5, {0, 0}, "0", 1, "0"},
        {Thousand, 999, {999, 0}, "999", 1, "999"},
    };
    for (const TextCase& c : cases) {
        VidiraduNumber::setUnitType(c.type);
        VidiraduNumber n(c.value);
        SCOPED_TRACE(testing::Message() << "value " << c.value << " type " << c.type);
        EXPECT_EQ(groups(n, static_cast<int>(c.groups.size())), c.groups);
        EXPECT_EQ(n.toString(), c.plain);
        EXPECT_EQ(n.toStringWithUnit(c.unitCount), c.withUnits);
    }
}

TEST_F(VidiraduNumberTest, FromDigitText) {
    EXPECT_EQ(VidiraduNumber(std::string("0001000")), VidiraduNumber(1000));
    EXPECT_EQ(VidiraduNumber(std::string("1234567")).toString(), "1234567");
    VidiraduNumber::setUnitType(TenThousand);
    EXPECT_EQ(groups(VidiraduNumber(std::string("123456789")), 3), (std::vector<int32_t>{6789, 2345, 1}));
    // Beyond 64 bits: 40 digits survive a round trip.
    const std::string big = "1234567890123456789012345678901234567890";
    EXPECT_EQ(VidiraduNumber(big).toString(), big);
}

TEST_F(VidiraduNumberTest, AddAndSubtract) {
    VidiraduNumber sum = VidiraduNumber(999) + 1;
    EXPECT_EQ(groups(sum, 2), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(VidiraduNumber(5) - 7, 0);
    EXPECT_EQ(VidiraduNumber(1000) - 1, 999);
    EXPECT_EQ((VidiraduNumber(1000000) - VidiraduNumber(1)).toString(), "999999");
    VidiraduNumber n(10);
    n += 5;
    n -= VidiraduNumber(3);
    EXPECT_EQ(n, 12);
}

TEST_F(VidiraduNumberTest, CarryOutOfTheTopGroupIsDropped) {
    VidiraduNumber top(std::string(96, '9'));  // base^32 - 1
    EXPECT_EQ(top + 1, 0);
}

TEST_F(VidiraduNumberTest, ScaleRatioCompare) {
    EXPECT_EQ(VidiraduNumber(1500) * 2.0f, 3000);
    EXPECT_EQ(VidiraduNumber(1234567) * 0.5f, 617283);
    EXPECT_EQ(VidiraduNumber(7) * 0.0f, 0);
    EXPECT_FLOAT_EQ(VidiraduNumber(2000) / VidiraduNumber(1000), 2.0f);
    EXPECT_FLOAT_EQ(VidiraduNumber(2000) / VidiraduNumber(0), 0.0f);
    EXPECT_FLOAT_EQ(VidiraduNumber(0) / VidiraduNumber(5), 0.0f);
    EXPECT_TRUE(VidiraduNumber(1001) > VidiraduNumber(1000));
    EXPECT_TRUE(VidiraduNumber(1000) >= 1000);
    EXPECT_TRUE(VidiraduNumber(999) < 1000);
    EXPECT_TRUE(VidiraduNumber(5) != 6);
    EXPECT_EQ(VidiraduNumber(1234567).getLargestUnitIndex(), 2);
    EXPECT_EQ(VidiraduNumber(0).getLargestUnitIndex(), 0);
}

// Only the leading groups take part, each weighted by its place.
TEST_F(VidiraduNumberTest, RatioOfTheLeadingGroups) {
    struct Case {
        UnitSeparatorType type;
        int64_t a;
        int64_t b;
        float ratio;
    };
    const Case cases[] = {
        {Thousand, 1234567, 1000, 1234.567f},
        {Thousand, 1500, 3000, 0.5f},
        {Thousand, 1000000000, 1000001, 1000.0f},  // the lowest of four groups is left out
        {Thousand, 1000000000, 7, 0.0f},           // 7 lies below the three leading groups
        {TenThousand, 123456789, 10000, 12345.0f},  // two groups only: 6789 is left out
        {TenThousand, 100000000, 9999, 0.0f},  // below the two leading groups
    };
    for (const Case& c : cases) {
        VidiraduNumber::setUnitType(c.type);
        const float got = VidiraduNumber(c.a) / VidiraduNumber(c.b);
        EXPECT_NEAR(got, c.ratio, c.ratio * 1e-6f) << c.a << " / " << c.b << " type " << c.type;
    }
}

TEST_F(VidiraduNumberTest, HugeFactorStaysDefined) {
    VidiraduNumber n(std::string(90, '9'));
    VidiraduNumber scaled = n * 1e30f;  // must not overflow into undefined behaviour
    EXPECT_GE(scaled.getLargestUnitIndex(), 0);
}

TEST_F(VidiraduNumberTest, UnitNames) {
    EXPECT_STREQ(VidiraduNumber::getUnit(31), "aa");
    VidiraduNumber::setUnitType(TenThousand);
    EXPECT_STREQ(VidiraduNumber::getUnit(4), "京");
    EXPECT_STREQ(VidiraduNumber::getUnit(32), "");
}

}  // namespace
