#include <gtest/gtest.h>

#include "TimeServiceTestSupport.h"

#include <atomic>

#include "LoopbackHttp.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "services/TimeManager.h"
#include "stage/Clock.h"
#include "stage/Director.h"
#include "stage/HttpClient.h"

namespace {

struct RecordingListener : TimeUpdateListener {
    std::vector<SmartTime> updates;
    std::vector<int64_t> sleeps;
    void onTimeUpdate(const SmartTime& time) override { updates.push_back(time); }
    void onSleepTime(int64_t seconds) override { sleeps.push_back(seconds); }
};

class TimeManagerTest : public services_test::TimeServiceTest {
protected:
    // Sets the engine clock to a local wall time of the test's time zone.
    void setLocal(int year, int month, int day, int hour, int minute, int second) {
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = second;
        stage::Clock::setFixed(static_cast<double>(stage::Clock::fromLocal(local)));
    }
};

TEST_F(TimeManagerTest, StampsToFields) {
    struct Case {
        int64_t stamp;
        SmartTime expected;
    };
    const Case cases[] = {
        {20240131235959, {2024, 1, 31, 23, 59, 59, 20240131235959}},
        {20171013185201, {2017, 10, 13, 18, 52, 1, 20171013185201}},
        {20171013185200, {}},  // one below the earliest valid stamp
        {0, {}},
        {-5, {}},
    };
    for (const Case& c : cases) {
        SmartTime t = TimeManager::loadSmartTime(c.stamp);
        SCOPED_TRACE(c.stamp);
        EXPECT_EQ(t.year, c.expected.year);
        EXPECT_EQ(t.month, c.expected.month);
        EXPECT_EQ(t.day, c.expected.day);
        EXPECT_EQ(t.hour, c.expected.hour);
        EXPECT_EQ(t.minute, c.expected.minute);
        EXPECT_EQ(t.second, c.expected.second);
        EXPECT_EQ(t.stamp, c.expected.stamp);
    }
}

TEST_F(TimeManagerTest, StringToLong) {
    const std::pair<const char*, int64_t> cases[] = {
        {"20240131235959", 20240131235959}, {"  42abc", 42}, {"3.9", 3}, {"-3.9", -3},
        {"", 0}, {"abc", 0}, {"1e300", 0}, {"nan", 0}, {"0x1253A7D4F0C3F", 0}, {" -0X10", 0}, {"2.5e3", 2500}};
    for (auto [text, value] : cases) EXPECT_EQ(TimeManager::stringToLong(text), value) << '"' << text << '"';
}

TEST_F(TimeManagerTest, SleepAcrossMidnightAndMonthEnd) {
    RecordingListener listener;
    TimeManager* time = TimeManager::getInstance();
    time->setTimeUpdateListener(&listener);
    setLocal(2024, 1, 31, 23, 59, 59);
    time->pause();
    EXPECT_TRUE(listener.updates.empty());  // a pause only records
    EXPECT_EQ(time->getPauseTime().stamp, 20240131235959);
    setLocal(2024, 2, 1, 0, 0, 29);
    time->resume();
    EXPECT_EQ(listener.sleeps, std::vector<int64_t>{30});
    ASSERT_EQ(listener.updates.size(), 1u);
    EXPECT_EQ(listener.updates[0].stamp, 20240201000029);

    // 28 February of a leap year to 1 March, 31 December to 1 January, the
    // last second of a 32-bit time_t, a century that is no leap year, and a
    // month past 12 from a damaged stamp, carried into the next year.
    const struct {
        int64_t earlier, later, seconds;
    } spans[] = {
        {20240228235900, 20240301000000, 86400 + 60},
        {20231231235959, 20240101000001, 2},
        {20240101000001, 20231231235959, -2},
        {20380119031407, 20380119031408, 1},
        {20371231000000, 20380201000000, 32 * 86400},
        {20991231000000, 21010101000000, 366 * 86400},
        {21000228000000, 21000301000000, 86400},
        {20241301000000, 20250101000000, 0},
    };
    for (const auto& span : spans)
        EXPECT_EQ(TimeManager::calculateSleepTime(TimeManager::loadSmartTime(span.earlier),
                                                  TimeManager::loadSmartTime(span.later)),
                  span.seconds)
            << span.earlier << " to " << span.later;
}

TEST_F(TimeManagerTest, WithoutListenerResumeStillReplacesTheTime) {
    setLocal(2025, 6, 1, 12, 0, 0);
    TimeManager::getInstance()->resume();
    EXPECT_EQ(TimeManager::getInstance()->getTime().stamp, 20250601120000);
}

// A real time server on 127.0.0.1 answering one fixed body.
class StampServer {
public:
    explicit StampServer(std::string body, int status = 200)
        : body_(std::move(body)), status_(status), http_([this](httplib::Server& server) {
              server.Get("/time", [this](const httplib::Request&, httplib::Response& res) {
                  ++requests;
                  res.status = status_;
                  res.set_content(body_, "text/plain");
              });
          }) {}
    std::string url() const { return http_.url("/time"); }
    std::atomic<int> requests{0};

private:
    std::string body_;
    int status_;
    support::LoopbackHttp http_;  // last: stops before the members its handler uses
};

void pumpUntilIdle() {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (stage::HttpClient::instance().pendingCount() > 0 && std::chrono::steady_clock::now() < until) {
        stage::Director::instance().mainLoop(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

TEST_F(TimeManagerTest, ServerTimeAppliesWhenTheReplyArrives) {
    StampServer server("20240131235959");
    TimeManager* time = TimeManager::getInstance();
    time->setServer(server.url());
    time->pause();
    EXPECT_EQ(time->getPauseTime().stamp, 0);  // not before the reply
    pumpUntilIdle();
    EXPECT_EQ(server.requests.load(), 1);
    EXPECT_EQ(time->getPauseTime().stamp, 20240131235959);
    EXPECT_EQ(time->getPauseTime().day, 31);
}

TEST_F(TimeManagerTest, ServerReplyWithoutANumberAppliesTheZeroTime) {
    StampServer server("not a time");
    TimeManager* time = TimeManager::getInstance();
    setLocal(2025, 6, 1, 12, 0, 0);
    time->updateTimeFromLocal("update");
    time->setServer(server.url());
    time->updateTime("update");
    pumpUntilIdle();
    EXPECT_EQ(time->getTime().stamp, 0);
    EXPECT_EQ(time->getTime().year, 0);
}

TEST_F(TimeManagerTest, FailedRequestChangesNothingAndDestroyCancels) {
    TimeManager* time = TimeManager::getInstance();
    setLocal(2025, 6, 1, 12, 0, 0);
    time->updateTimeFromLocal("update");
    time->setServer("http://127.0.0.1:1/time");
    time->updateTime("update");
    pumpUntilIdle();
    EXPECT_EQ(time->getTime().stamp, 20250601120000);

    StampServer broken("20240131235959", 500);
    time->setServer(broken.url());
    time->updateTime("update");
    pumpUntilIdle();
    EXPECT_EQ(broken.requests.load(), 1);
    EXPECT_EQ(time->getTime().stamp, 20250601120000);

    StampServer server("20240131235959");
    TimeManager::getInstance()->setServer(server.url());
    TimeManager::getInstance()->resume();
    TimeManager::destroyInstance();  // the reply must not reach the deleted instance
    EXPECT_EQ(stage::HttpClient::instance().pendingCount(), 0u);
}

}  // namespace
