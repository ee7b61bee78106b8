#pragma once
// The set-up both time-service test files share: a named time zone, a fresh
// service, and nothing of it left for the next test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "services/TimeManager.h"
#include "stage/Clock.h"
#include "stage/HttpClient.h"

namespace services_test {

class TimeServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "Asia/Tokyo", 1);
        tzset();
        TimeManager::destroyInstance();
    }
    void TearDown() override {
        TimeManager::destroyInstance();
        stage::HttpClient::instance().shutdown();
        stage::Clock::useRealTime();
        unsetenv("TZ");
        tzset();
    }
};

}  // namespace services_test
