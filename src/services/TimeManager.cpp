#include "services/TimeManager.h"

#include <cmath>
#include <cstdlib>

#include "stage/CivilTime.h"
#include "stage/Clock.h"
#include "stage/HttpClient.h"

namespace {
int64_t civilSeconds(const SmartTime& t) {
    return ((stage::daysFromCivil(t.year, t.month, t.day) * 24 + t.hour) * 60 + t.minute) * 60 + t.second;
}
}  // namespace

TimeManager* TimeManager::getInstance() { return SingleInstance<TimeManager>::get(); }

void TimeManager::destroyInstance() { SingleInstance<TimeManager>::destroy(); }

TimeManager::~TimeManager() { stage::HttpClient::instance().cancelAll(this); }

void TimeManager::updateTime(const std::string& tag) {
    if (server_.empty()) {
        updateTimeFromLocal(tag);
    } else {
        updateTimeFromServer(tag);
    }
}

void TimeManager::updateTimeFromLocal(const std::string& tag) { apply(loadSmartTime(stage::Clock::localNow()), tag); }

void TimeManager::updateTimeFromServer(const std::string& tag) {
    if (server_.empty()) return;
    stage::HttpRequest request;
    request.url = server_;
    request.tag = tag;
    request.owner = this;
    stage::HttpClient::instance().send(std::move(request), [this](const stage::HttpResponse& response) {
        if (response.ok()) apply(loadSmartTime(stringToLong(response.body)), response.tag);
    });
}

void TimeManager::apply(const SmartTime& time, const std::string& tag) {
    if (tag == "pause") {
        pauseTime_ = time;
        return;
    }
    current_ = time;
    if (!listener_) return;
    if (tag == "resume") listener_->onSleepTime(calculateSleepTime(pauseTime_, current_));
    listener_->onTimeUpdate(current_);
}

SmartTime TimeManager::loadSmartTime(int64_t stamp) {
    SmartTime time;
    if (stamp < kEarliestStamp) return time;
    const int64_t date = stamp / 1000000;
    const int64_t clock = stamp - date * 1000000;
    time.year = static_cast<int32_t>(date / 10000);
    time.month = static_cast<int32_t>(date / 100 % 100);
    time.day = static_cast<int32_t>(date % 100);
    time.hour = static_cast<int32_t>(clock / 10000);
    time.minute = static_cast<int32_t>(clock / 100 % 100);
    time.second = static_cast<int32_t>(clock % 100);
    time.stamp = stamp;
    return time;
}

SmartTime TimeManager::loadSmartTime(const std::tm& local) {
    SmartTime time;
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
    time.stamp = ((((static_cast<int64_t>(time.year) * 100 + time.month) * 100 + time.day) * 100 + time.hour) * 100 +
                  time.minute) * 100 + time.second;
    return time;
}

int64_t TimeManager::calculateSleepTime(const SmartTime& earlier, const SmartTime& later) {
    // Both sides are read with the same zone offset, so the zone drops out.
    return civilSeconds(later) - civilSeconds(earlier);
}

int64_t TimeManager::stringToLong(const std::string& text) {
    // Decimal only: strtod would also read "0x..." as hexadecimal, where a
    // decimal reading stops at the 'x' with 0.
    size_t first = text.find_first_not_of(" \t\n\v\f\r");
    if (first != std::string::npos && (text[first] == '+' || text[first] == '-')) ++first;
    if (first != std::string::npos && text.compare(first, 1, "0") == 0 && first + 1 < text.size() &&
        (text[first + 1] == 'x' || text[first + 1] == 'X'))
        return 0;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(value)) return 0;
    if (value >= 9.2e18 || value <= -9.2e18) return 0;
    return static_cast<int64_t>(value);
}
