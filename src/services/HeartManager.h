#pragma once
#include <cstdint>
#include <string>

#include "stage/HttpClient.h"

// The clock of the heart timer: the device time of the last heart, and, when
// allowed, a time server whose answers reveal how far the device clock has
// been moved since the first comparison (the cheat time), which is discounted.
class HeartManager {
public:
    enum Status : int32_t { Running = 0, NotStarted = 1, Requesting = 2 };

    HeartManager();
    ~HeartManager();
    HeartManager(const HeartManager&) = delete;
    HeartManager& operator=(const HeartManager&) = delete;

    void setServerInform(const std::string& address, const std::string& path, const std::string& credentials);
    void setServerAuth();
    void setCanGetServerTime(bool allowed);
    void updateServerTime();
    void updateCurrentTimeFromServer();
    void updateCurrentTimeFromLocal();

    int32_t getStatus() const;
    int64_t getNewHeartsCount(int64_t secondsPerHeart);
    int64_t getNextHeartTime(int64_t secondsPerHeart);
    void saveToCurrentTime();
    void addLastSaveTime(int64_t count, int64_t secondsPerHeart);
    void saveData(bool timeOnly);
    void loadData();

    // Handles a reply of the time server (public for the fuzz target and tests).
    void onServerReply(const stage::HttpResponse& response);

    // The device clock: the host's time, or the engine clock when the host answers 0
    // or less (no host, or a host without a clock).
    static int64_t deviceTime();

    bool canGetServerTime = false;
    bool hasDiffTimeRecord = false;
    int64_t diffTime = 0;
    int64_t cheatTime = 0;
    int64_t lastSaveTime = 0;
    bool requesting = false;
    int64_t currentTime = 0;
    int64_t lastServerTime = 0;

private:
    bool corrected() const { return hasDiffTimeRecord && canGetServerTime && lastServerTime > 0; }
    void sendRequest();

    std::string address_;
    std::string path_;
    std::string credentials_;
    stage::HttpRequest request_;
};
