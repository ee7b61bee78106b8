#include "services/HeartManager.h"

#include <cstdlib>

#include <rapidjson/document.h>

#include "monetisation/CommonFunction.h"
#include "services/DataManager.h"
#include "services/ServerReply.h"
#include "stage/Base64.h"
#include "stage/Clock.h"
#include "stage/Log.h"

namespace {
constexpr const char* kHasRecord = "HM_HAS_DT_RECORD";
constexpr const char* kDiffTime = "HM_DIFF_TIME";
constexpr const char* kLastSaveTime = "HM_LAST_SAVE_TIME";

// The last second of the year 9999. A time beyond it, stored or replied, is
// damage or a hostile server; refusing it keeps every sum and difference of
// the clock far from overflow.
constexpr int64_t kLatestTime = 253402300799;

int64_t loadNumber(const char* key) {
    const int64_t value = std::strtoll(DataManager::getInstance()->loadData(key, "0", true).c_str(), nullptr, 10);
    if (value < -kLatestTime || value > kLatestTime) {
        stage::log("HeartManager: the stored %s is out of range, using 0", key);
        return 0;
    }
    return value;
}

void saveNumber(const char* key, int64_t value) { DataManager::getInstance()->saveData(key, std::to_string(value), true); }
}  // namespace

HeartManager::HeartManager() = default;

HeartManager::~HeartManager() { stage::HttpClient::instance().cancelAll(this); }

int64_t HeartManager::deviceTime() {
    long long host = CommonFunction::getInstance()->getCurrentTime();
    return host > 0 ? static_cast<int64_t>(host) : stage::Clock::now();
}

void HeartManager::setServerInform(const std::string& address, const std::string& path, const std::string& credentials) {
    address_ = address;
    path_ = path;
    credentials_ = credentials;
    setServerAuth();
}

void HeartManager::setServerAuth() {
    request_ = stage::HttpRequest{};
    request_.method = stage::HttpRequest::Method::Post;
    request_.url = address_ + path_;
    request_.tag = "heart-time";
    request_.owner = this;
    request_.maxBodyBytes = serverreply::kMaxBodyBytes;
    request_.headers.emplace_back("Authorization", "Basic " + stage::base64Encode(credentials_));
}

void HeartManager::sendRequest() {
    if (requesting) return;
    if (address_.empty()) {
        stage::log("HeartManager: no time server is configured");
        return;
    }
    requesting = true;
    stage::HttpClient::instance().send(request_, [this](const stage::HttpResponse& response) { onServerReply(response); });
}

void HeartManager::setCanGetServerTime(bool allowed) {
    canGetServerTime = allowed;
    if (allowed) sendRequest();
}

void HeartManager::updateServerTime() {
    if (canGetServerTime) sendRequest();
}

void HeartManager::updateCurrentTimeFromServer() { sendRequest(); }

void HeartManager::updateCurrentTimeFromLocal() { currentTime = deviceTime(); }

void HeartManager::onServerReply(const stage::HttpResponse& response) {
    requesting = false;
    if (!response.ok()) {
        stage::log("error buffer: %s", response.failure().c_str());
        lastServerTime = 0;
        return;
    }
    rapidjson::Document reply;
    int64_t server = 0;
    if (serverreply::parseObject(response.body, reply)) {
        auto member = reply.FindMember("timeInString");
        if (member != reply.MemberEnd() && member->value.IsString())
            server = std::strtoll(member->value.GetString(), nullptr, 10);
    }
    lastServerTime = server > 0 && server <= kLatestTime ? server : 0;
    // Without a time there is nothing to compare: a record made against 0 would
    // turn the whole device time into a diff or a cheat time.
    if (lastServerTime == 0) {
        stage::log("HeartManager: the time server's reply holds no time");
        return;
    }
    currentTime = deviceTime();
    stage::logDebug("current server time: %ld", static_cast<long>(lastServerTime));
    stage::logDebug("current local time: %ld", static_cast<long>(currentTime));
    if (hasDiffTimeRecord) {
        cheatTime = currentTime - diffTime - lastServerTime;
        stage::logDebug("HeartManager - cheat time: %ld", static_cast<long>(cheatTime));
    } else {
        hasDiffTimeRecord = true;
        diffTime = currentTime - lastServerTime;
        cheatTime = 0;
    }
    saveData(false);
}

int32_t HeartManager::getStatus() const {
    if (requesting) return Requesting;
    return lastSaveTime == 0 ? NotStarted : Running;
}

int64_t HeartManager::getNewHeartsCount(int64_t secondsPerHeart) {
    if (requesting || lastSaveTime == 0 || secondsPerHeart <= 0) return 0;
    const int64_t wait = secondsPerHeart + (corrected() ? cheatTime : 0);
    const int64_t now = deviceTime();
    if (now < lastSaveTime + wait) return 0;
    return 1 + (now - lastSaveTime - wait) / secondsPerHeart;
}

int64_t HeartManager::getNextHeartTime(int64_t secondsPerHeart) {
    if (requesting) return 0;
    return lastSaveTime + secondsPerHeart + (corrected() ? cheatTime : 0) - deviceTime();
}

void HeartManager::saveToCurrentTime() {
    lastSaveTime = deviceTime() - (corrected() ? cheatTime : 0);
    saveData(true);
}

void HeartManager::addLastSaveTime(int64_t count, int64_t secondsPerHeart) {
    if (lastSaveTime != 0 && !(count < 0 && secondsPerHeart < 0)) {
        lastSaveTime += count * secondsPerHeart;
    } else {
        lastSaveTime = deviceTime() - (corrected() ? cheatTime : 0);
    }
    saveData(true);
}

void HeartManager::saveData(bool timeOnly) {
    saveNumber(kLastSaveTime, lastSaveTime);
    if (timeOnly) return;
    DataManager::getInstance()->saveData(kHasRecord, hasDiffTimeRecord, true);
    saveNumber(kDiffTime, diffTime);
}

void HeartManager::loadData() {
    lastSaveTime = loadNumber(kLastSaveTime);
    hasDiffTimeRecord = DataManager::getInstance()->loadData(kHasRecord, false, true);
    diffTime = loadNumber(kDiffTime);
}
