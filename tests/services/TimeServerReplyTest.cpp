// The time service's server replies over real HTTP on 127.0.0.1, as a table:
// what is asked for, and which replies become the time.
#include <gtest/gtest.h>

#include "TimeServiceTestSupport.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "LoopbackHttp.h"
#include "services/TimeManager.h"
#include "stage/Clock.h"
#include "stage/Director.h"
#include "stage/HttpClient.h"

namespace {

// What the server answers and what it saw.
struct TimeRoute {
    int status = 200;
    std::string body;
    bool cutOff = false;
    std::mutex mutex;
    std::string method;
    std::string path;
    std::atomic<int> requests{0};
};

class TimeServerReplyTest : public services_test::TimeServiceTest {};

TEST_F(TimeServerReplyTest, OnlyASuccessfulAnswerBecomesTheTime) {
    constexpr int64_t kLocalStamp = 20250601120000;
    struct Case {
        const char* label;
        int status;
        std::string body;
        bool cutOff;
        int64_t stamp;  // the time afterwards
    };
    const Case cases[] = {
        {"a stamp", 200, "20240131235959", false, 20240131235959},
        {"a stamp with a line break", 200, "20240131235959\n", false, 20240131235959},
        {"before the earliest stamp", 200, "20170101000000", false, 0},
        {"not a number", 200, "<html>busy</html>", false, 0},
        {"empty", 200, "", false, 0},
        {"status 201", 201, "20240131235959", false, 20240131235959},
        {"status 302", 302, "20240131235959", false, kLocalStamp},
        {"status 404", 404, "20240131235959", false, kLocalStamp},
        {"status 500", 500, "20240131235959", false, kLocalStamp},
        {"cut off", 200, "20240131235959", true, kLocalStamp},
        {"larger than the client takes", 200, std::string(5 * 1024 * 1024, '9'), false, kLocalStamp},
    };
    TimeRoute route;
    support::LoopbackHttp http([&route](httplib::Server& server) {
        server.Get("/time/now.php", [&route](const httplib::Request& req, httplib::Response& res) {
            std::string body;
            bool cutOff = false;
            {
                std::lock_guard<std::mutex> lock(route.mutex);
                route.method = req.method;
                route.path = req.path;
                res.status = route.status;
                body = route.body;
                cutOff = route.cutOff;
            }
            ++route.requests;
            if (cutOff) {
                const std::string part = body.substr(0, body.size() / 2);
                res.set_content_provider(body.size() + 50, "text/plain",
                                         [part](size_t offset, size_t, httplib::DataSink& sink) {
                                             if (offset == 0) sink.write(part.data(), part.size());
                                             return offset == 0;
                                         });
                return;
            }
            res.set_content(body, "text/plain");
        });
    });
    TimeManager* time = TimeManager::getInstance();
    for (const Case& c : cases) {
        std::tm local{};
        local.tm_year = 2025 - 1900;
        local.tm_mon = 5;
        local.tm_mday = 1;
        local.tm_hour = 12;
        stage::Clock::setFixed(static_cast<double>(stage::Clock::fromLocal(local)));
        time->setServer("");
        time->updateTime("update");
        ASSERT_EQ(time->getTime().stamp, kLocalStamp);

        {
            std::lock_guard<std::mutex> lock(route.mutex);
            route.status = c.status;
            route.body = c.body;
            route.cutOff = c.cutOff;
        }
        const int before = route.requests.load();
        time->setServer(http.url("/time/now.php?tz=9"));
        time->updateTime("update");
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (stage::HttpClient::instance().pendingCount() > 0 && std::chrono::steady_clock::now() < until) {
            stage::Director::instance().mainLoop(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(route.requests.load(), before + 1) << c.label;
        {
            std::lock_guard<std::mutex> lock(route.mutex);
            EXPECT_EQ(route.method, "GET") << c.label;
            EXPECT_EQ(route.path, "/time/now.php") << c.label;
        }
        EXPECT_EQ(time->getTime().stamp, c.stamp)
            << c.label << ": expected " << c.stamp << ", got " << time->getTime().stamp;
    }
}

}  // namespace
