#include <gtest/gtest.h>

#include <mutex>

#include "LoopbackHttp.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "ServicesTestSupport.h"
#include "services/ServerReply.h"
#include "services/Heart.h"
#include "stage/Clock.h"
#include "stage/Director.h"
#include "stage/Log.h"

namespace {

constexpr int64_t kStart = 1700000000;

class HeartTest : public services_test::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        stage::Clock::setFixed(kStart);
    }
    void TearDown() override {
        stage::HttpClient::instance().shutdown();
        stage::Clock::useRealTime();
        StoreTest::TearDown();
    }
    // A heart whose stored count is `count` of 5 and whose clock started at kStart.
    std::unique_ptr<Heart> heartWith(int count) {
        auto heart = std::make_unique<Heart>();
        heart->init(5, 1800);
        if (count < 5) heart->removeHeart(5 - count);
        return heart;
    }
};

TEST_F(HeartTest, FirstUseIsFullAndStartsTheClock) {
    Heart heart;
    heart.init(5, 1800);
    EXPECT_EQ(heart.getHeartCount(), 5);
    EXPECT_EQ(heart.manager().lastSaveTime, kStart);
    EXPECT_EQ(heart.getTimerCountToNextHeart(), 1800);
}

TEST_F(HeartTest, TickGrantsOneDueHeart) {
    struct Case {
        int count;
        int64_t after;
        int expected;
        int64_t clockMove;
    };
    const Case cases[] = {
        {3, 1800, 4, 1800},  // the clock advances by one heart
        {4, 1800, 5, 0},     // reaching the maximum leaves the clock
        {3, 1799, 3, 0},     // not due yet
        {3, 5400, 4, 1800},  // three due, but a tick grants one
    };
    for (const Case& c : cases) {
        stage::Clock::setFixed(kStart);
        stage::SettingsStore::closeInstance();
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((folder() + "/settings.db" + suffix).c_str());
        auto heart = heartWith(c.count);
        int64_t clockBefore = heart->manager().lastSaveTime;
        stage::Clock::advance(static_cast<double>(c.after));
        heart->tick();
        SCOPED_TRACE(testing::Message() << "count " << c.count << " after " << c.after);
        EXPECT_EQ(heart->getHeartCount(), c.expected);
        EXPECT_EQ(heart->manager().lastSaveTime - clockBefore, c.clockMove);
    }
}

TEST_F(HeartTest, LoadingCatchesUpTheTimeAway) {
    {
        auto heart = heartWith(2);
    }
    stage::Clock::advance(3700);
    {
        Heart heart;
        heart.init(5, 1800);
        EXPECT_EQ(heart.getHeartCount(), 4);
        EXPECT_EQ(heart.manager().lastSaveTime, kStart + 3600);
        heart.removeHeart(1);  // 3 of 5: the clock is not restarted
        EXPECT_EQ(heart.manager().lastSaveTime, kStart + 3600);
    }
    stage::Clock::advance(10000);
    Heart heart;
    heart.init(5, 1800);
    EXPECT_EQ(heart.getHeartCount(), 5);
    EXPECT_EQ(heart.manager().lastSaveTime, kStart + 13700);
}

TEST_F(HeartTest, RemoveAndAdd) {
    Heart heart;
    heart.init(5, 1800);
    stage::Clock::advance(100);
    EXPECT_FALSE(heart.removeHeart(0));
    EXPECT_FALSE(heart.removeHeart(6));
    EXPECT_TRUE(heart.removeHeart(1));  // from full: the clock restarts now
    EXPECT_EQ(heart.manager().lastSaveTime, kStart + 100);
    heart.addHeart(3, false);
    EXPECT_EQ(heart.getHeartCount(), 7);  // may pass the maximum
    EXPECT_TRUE(heart.removeHeart(1));
    EXPECT_EQ(heart.manager().lastSaveTime, kStart + 100);
    EXPECT_TRUE(heart.removeHeart(3));
    heart.addHeart(1, true);  // 4 of 5: shifting moves the clock by a heart
    EXPECT_EQ(heart.manager().lastSaveTime, kStart + 100 + 1800);
}

// A real time server on 127.0.0.1 that records the authorisation header.
class TimeServer {
public:
    explicit TimeServer(std::string body, int status = 200)
        : body_(std::move(body)), status_(status), http_([this](httplib::Server& server) {
              server.Post("/getCurrentTime.php", [this](const httplib::Request& req, httplib::Response& res) {
                  std::lock_guard<std::mutex> lock(mutex_);
                  authorization_ = req.get_header_value("Authorization");
                  ++requests_;
                  res.status = status_;
                  res.set_content(body_, "application/json");
              });
          }) {}
    std::string address() const { return http_.url("/"); }
    std::string authorization() {
        std::lock_guard<std::mutex> lock(mutex_);
        return authorization_;
    }
    int requests() const { return requests_; }

private:
    std::string body_;
    int status_;
    std::mutex mutex_;
    std::string authorization_;
    std::atomic<int> requests_{0};
    support::LoopbackHttp http_;  // last: stops before the members its handler uses
};

void pumpUntilIdle(HeartManager& manager) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (manager.requesting && std::chrono::steady_clock::now() < until) {
        stage::Director::instance().mainLoop(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

TEST_F(HeartTest, ServerTimeRevealsAMovedDeviceClock) {
    TimeServer server("{\"timeInString\":\"" + std::to_string(kStart - 100) + "\"}");
    Heart heart;
    heart.init(5, 1800);
    heart.setServerInform(server.address(), Heart::kServerPath, "user:secret");
    heart.setCanGetServerTime(true);
    EXPECT_EQ(heart.manager().getStatus(), HeartManager::Requesting);
    EXPECT_EQ(heart.getTimerCountToNextHeart(), 0);
    pumpUntilIdle(heart.manager());
    EXPECT_EQ(server.authorization(), "Basic dXNlcjpzZWNyZXQ=");
    EXPECT_TRUE(heart.manager().hasDiffTimeRecord);
    EXPECT_EQ(heart.manager().diffTime, 100);
    EXPECT_EQ(heart.manager().cheatTime, 0);

    // The device clock jumps 600 s ahead while the server time stays.
    heart.removeHeart(1);
    stage::Clock::advance(600);
    stage::LogCapture log(stage::DebugLines::Included);
    heart.updateServerTime();
    pumpUntilIdle(heart.manager());
    EXPECT_EQ(heart.manager().cheatTime, 600);
    EXPECT_TRUE(log.contains("HeartManager - cheat time: 600"));
    EXPECT_EQ(heart.getTimerCountToNextHeart(), 1800);  // due 600 s later than the device clock says
    stage::Clock::advance(1799);
    EXPECT_EQ(heart.manager().getNewHeartsCount(1800), 0);
    stage::Clock::advance(1);
    EXPECT_EQ(heart.manager().getNewHeartsCount(1800), 1);
}

TEST_F(HeartTest, AnyTwoHundredStatusIsASuccess) {
    for (int status : {200, 201, 203}) {
        TimeServer server("{\"timeInString\":\"" + std::to_string(kStart - 100) + "\"}", status);
        Heart heart;
        heart.init(5, 1800);
        heart.setServerInform(server.address(), Heart::kServerPath, "u:p");
        heart.setCanGetServerTime(true);
        pumpUntilIdle(heart.manager());
        SCOPED_TRACE(status);
        EXPECT_EQ(heart.manager().lastServerTime, kStart - 100);
        EXPECT_TRUE(heart.manager().hasDiffTimeRecord);
        data().saveData("HM_HAS_DT_RECORD", false, true);
    }
}

TEST_F(HeartTest, BadRepliesTurnTheCorrectionOff) {
    const std::pair<std::string, int> replies[] = {
        {"not json", 200}, {"[1,2]", 200}, {"{\"other\":1}", 200}, {"{\"timeInString\":42}", 200},
        {"{\"timeInString\":\"1700000000\"}", 500}, {"{\"timeInString\":\"1700000000\"}", 302},
        // Beyond any real time: the cheat-time sums would overflow.
        {"{\"timeInString\":\"9223372036854775807\"}", 200}, {"{\"timeInString\":\"99999999999999999999\"}", 200},
        // Nested a million deep: a recursive parser runs out of stack long before.
        {std::string(1000000, '['), 200},
        // Over the one bound on reply bodies, however valid.
        {"{\"timeInString\":\"1700000000\"}" + std::string(serverreply::kMaxBodyBytes, ' '), 200},
    };
    for (const auto& [body, status] : replies) {
        TimeServer server(body, status);
        Heart heart;
        heart.init(5, 1800);
        heart.setServerInform(server.address(), Heart::kServerPath, "u:p");
        heart.setCanGetServerTime(true);
        pumpUntilIdle(heart.manager());
        SCOPED_TRACE(body.substr(0, 60));
        EXPECT_EQ(server.requests(), 1);
        EXPECT_EQ(heart.manager().lastServerTime, 0);
        EXPECT_FALSE(heart.manager().hasDiffTimeRecord);
        EXPECT_EQ(heart.manager().getStatus(), HeartManager::Running);
    }
}

TEST_F(HeartTest, ADamagedStoredClockStartsAgain) {
    // Edited or damaged stored times: the clock starts afresh instead of overflowing.
    const char* damaged[] = {"9223372036854775807", "-9223372036854775807", "999999999999"};
    for (const char* value : damaged) {
        SCOPED_TRACE(value);
        data().saveData("HM_LAST_SAVE_TIME", value, true);
        data().saveData("HM_DIFF_TIME", value, true);
        data().saveData("HM_HAS_DT_RECORD", true, true);
        data().saveData("HEART_COUNT", 2, true);
        stage::LogCapture log;
        Heart heart;
        heart.init(5, 1800);
        EXPECT_TRUE(log.contains("HeartManager: the stored HM_LAST_SAVE_TIME is out of range"));
        EXPECT_EQ(heart.manager().diffTime, 0);
        EXPECT_EQ(heart.manager().lastSaveTime, kStart);
        EXPECT_EQ(heart.getHeartCount(), 5);
        EXPECT_EQ(heart.getTimerCountToNextHeart(), 1800);
    }
}

TEST_F(HeartTest, AnUnreadableStoredCountIsEmptyNotNegative) {
    data().saveData("HM_LAST_SAVE_TIME", std::to_string(kStart), true);
    data().saveData("HEART_COUNT", "garbage", true);
    stage::LogCapture log;
    Heart heart;
    heart.init(5, 1800);
    EXPECT_TRUE(log.contains("Heart: the stored HEART_COUNT is unreadable, using 0"));
    EXPECT_EQ(heart.getHeartCount(), 0);
    EXPECT_EQ(data().loadData("HEART_COUNT", -5, true), 0);
    stage::Clock::advance(1800);
    heart.tick();
    EXPECT_EQ(heart.getHeartCount(), 1);
}

TEST_F(HeartTest, NoServerConfiguredSendsNothing) {
    Heart heart;
    heart.init(5, 1800);
    heart.setCanGetServerTime(true);
    EXPECT_EQ(heart.manager().getStatus(), HeartManager::Running);
    EXPECT_EQ(stage::HttpClient::instance().pendingCount(), 0u);
}

}  // namespace
