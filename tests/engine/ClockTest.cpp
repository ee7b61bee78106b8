#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "stage/CivilTime.h"
#include "stage/Clock.h"
#include "stage/Log.h"

namespace {

using stage::Clock;

class ClockTest : public testing::Test {
protected:
    void TearDown() override { Clock::useRealTime(); }
};

// Sets TZ for the life of the object and restores the old value.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        const char* old = std::getenv("TZ");
        hadOld_ = old != nullptr;
        if (old) old_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneScope() {
        if (hadOld_)
            ::setenv("TZ", old_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    bool hadOld_ = false;
    std::string old_;
};

std::string shown(const std::tm& t) {
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d w%d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec, t.tm_wday);
    return text;
}

double systemNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

TEST_F(ClockTest, RealTimeFollowsTheSystemClock) {
    EXPECT_FALSE(Clock::isFixed());
    EXPECT_EQ(Clock::scale(), 1.0);
    EXPECT_NEAR(Clock::nowPrecise(), systemNow(), 0.5);
    EXPECT_NEAR(static_cast<double>(Clock::now()), systemNow(), 1.5);
}

TEST_F(ClockTest, FixedTimeStandsStillAndMovesOnlyWhenAdvanced) {
    Clock::setFixed(1000.75);
    EXPECT_TRUE(Clock::isFixed());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Clock::nowPrecise(), 1000.75);
    EXPECT_EQ(Clock::now(), 1000) << "now() rounds down to whole seconds";
    Clock::advance(10.5);
    EXPECT_EQ(Clock::nowPrecise(), 1011.25);
    Clock::advance(-20.0);
    EXPECT_EQ(Clock::nowPrecise(), 991.25);
    Clock::setFixed(-0.5);
    EXPECT_EQ(Clock::now(), -1) << "rounds towards minus infinity before the epoch";
}

TEST_F(ClockTest, ScaledTimeRunsFasterFromTheCurrentGameTime) {
    Clock::setFixed(5000.0);
    // Bounded by the real time that passes around the reading, since a busy or
    // emulated machine can hold the process for milliseconds: 100 game ms each.
    const auto before = std::chrono::steady_clock::now();
    Clock::useScaled(100.0);
    EXPECT_FALSE(Clock::isFixed());
    EXPECT_EQ(Clock::scale(), 100.0);
    double start = Clock::nowPrecise();
    const double passed = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    EXPECT_GE(start, 5000.0);
    EXPECT_LE(start, 5000.0 + 100.0 * passed + 0.01);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    double elapsed = Clock::nowPrecise() - start;
    EXPECT_GT(elapsed, 4.0) << "50 ms at 100x must be at least several game seconds";
    Clock::advance(3600.0);
    EXPECT_GT(Clock::nowPrecise() - start, 3600.0);
}

TEST_F(ClockTest, AdvancingRealTimeKeepsItRunning) {
    double before = systemNow();
    Clock::advance(86400.0);
    EXPECT_FALSE(Clock::isFixed());
    EXPECT_NEAR(Clock::nowPrecise() - before, 86400.0, 1.0);
    Clock::useRealTime();
    EXPECT_NEAR(Clock::nowPrecise(), systemNow(), 0.5);
}

TEST_F(ClockTest, LocalTimeFollowsTheProcessZone) {
    struct Case {
        const char* zone;
        int64_t epoch;
        int year, month, day, hour, minute, second;
    };
    // 2026-03-08 10:30:00 UTC is after the US spring change, before Europe's.
    const Case cases[] = {
        {"UTC", 0, 1970, 1, 1, 0, 0, 0},
        {"UTC", 1772965800, 2026, 3, 8, 10, 30, 0},
        {"Asia/Tokyo", 1772965800, 2026, 3, 8, 19, 30, 0},
        {"America/New_York", 1772965800, 2026, 3, 8, 6, 30, 0},
        {"Europe/Berlin", 1772965800, 2026, 3, 8, 11, 30, 0},
        {"Asia/Shanghai", 1767225599, 2026, 1, 1, 7, 59, 59},
    };
    for (const Case& c : cases) {
        ZoneScope zone(c.zone);
        std::tm t = Clock::localTime(c.epoch);
        char got[80];
        std::snprintf(got, sizeof got, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                      t.tm_hour, t.tm_min, t.tm_sec);
        char want[80];
        std::snprintf(want, sizeof want, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute,
                      c.second);
        EXPECT_STREQ(got, want) << c.zone << " at " << c.epoch;
        EXPECT_EQ(Clock::fromLocal(t), c.epoch) << c.zone << ": local time back to epoch";
    }
}

// Either side of 1970 and of the end of a 32-bit time_t (armhf), daylight
// saving changes after 2038 in both hemispheres, 2100 (no leap day), and the
// ends of the years 1 to 9999. Clock::localTime goes through the C library
// where time_t holds the second; the equivalent-year reading must agree
// everywhere, as it is what a 32-bit time_t gets beyond 2038.
TEST_F(ClockTest, LocalTimeHoldsBefore1970AndAfter2038) {
    const struct {
        const char* zone;
        int64_t epoch;
        const char* local;
    } cases[] = {
        {"UTC", 0, "1970-01-01 00:00:00 w4"},
        {"UTC", -1, "1969-12-31 23:59:59 w3"},
        {"UTC", 2147483647, "2038-01-19 03:14:07 w2"},
        {"UTC", 2147483648, "2038-01-19 03:14:08 w2"},
        {"UTC", -2147483649, "1901-12-13 20:45:51 w5"},
        {"Europe/Berlin", 2216249999, "2040-03-25 01:59:59 w0"},
        {"Europe/Berlin", 2216250000, "2040-03-25 03:00:00 w0"},
        {"Europe/Berlin", 2224756800, "2040-07-01 14:00:00 w0"},
        {"America/New_York", 2210241600, "2040-01-15 07:00:00 w0"},
        {"America/New_York", 2898486000, "2061-11-06 02:00:00 w0"},
        {"Australia/Sydney", 3376684800, "2077-01-01 11:00:00 w5"},
        {"Asia/Tokyo", 4102412400, "2100-01-01 00:00:00 w5"},
        {"Asia/Tokyo", 4107510000, "2100-03-01 00:00:00 w1"},
        {"UTC", stage::kLastCivilSecond, "9999-12-31 23:59:59 w5"},
        {"UTC", stage::kFirstCivilSecond, "0001-01-01 00:00:00 w1"},
    };
    for (const auto& c : cases) {
        ZoneScope zone(c.zone);
        const std::tm local = Clock::localTime(c.epoch);
        EXPECT_EQ(shown(local), c.local) << c.zone << " at " << c.epoch;
        EXPECT_EQ(Clock::fromLocal(local), c.epoch) << c.zone << " " << c.local << " back to epoch";
        const std::tm equivalent = stage::localTimeByEquivalentYear(c.epoch);
        EXPECT_EQ(shown(equivalent), c.local) << c.zone << " at " << c.epoch << " by an equivalent year";
        EXPECT_EQ(equivalent.tm_yday, local.tm_yday) << c.zone << " at " << c.epoch;
        EXPECT_EQ(stage::fromLocalByEquivalentYear(local), std::optional<int64_t>(c.epoch))
            << c.zone << " " << c.local << " back by an equivalent year";
    }
}

// A stored time that is damaged or set absurdly far is logged and read as the
// epoch, in both directions.
TEST_F(ClockTest, SecondsBeyondTheYears1To9999AreLoggedAndReadAsTheEpoch) {
    ZoneScope zone("UTC");
    for (const int64_t epoch : {INT64_MAX, INT64_MIN, stage::kLastCivilSecond + 1, stage::kFirstCivilSecond - 1}) {
        stage::LogCapture log;
        EXPECT_EQ(shown(Clock::localTime(epoch)), "1970-01-01 00:00:00 w4") << epoch;
        EXPECT_TRUE(log.contains("no date of the years 1 to 9999")) << epoch << ": " << log.text();
    }
    std::tm far{};
    far.tm_mday = 1;
    for (const int year : {INT_MAX, INT_MIN, 10000 - 1900, -1900}) {
        far.tm_year = year;
        stage::LogCapture log;
        EXPECT_EQ(Clock::fromLocal(far), 0) << year;
        EXPECT_TRUE(log.contains("no date of the years 1 to 9999")) << year << ": " << log.text();
    }
    far.tm_year = 2026 - 1900;
    far.tm_sec = INT_MAX;  // 68 years of seconds carried over: 2094
    EXPECT_EQ(shown(Clock::localTime(Clock::fromLocal(far))), "2094-01-19 03:14:07 w2");
}

TEST_F(ClockTest, LocalNowUsesTheGameClock) {
    ZoneScope zone("Asia/Tokyo");
    Clock::setFixed(1772965800.0);
    std::tm t = Clock::localNow();
    EXPECT_EQ(t.tm_hour, 19);
    EXPECT_EQ(t.tm_min, 30);
}

TEST_F(ClockTest, FromLocalNormalisesFields) {
    ZoneScope zone("UTC");
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 32;  // 1 February
    t.tm_hour = 25;  // 01:00 on 2 February
    EXPECT_EQ(Clock::fromLocal(t), 1769994000);
}

}  // namespace
