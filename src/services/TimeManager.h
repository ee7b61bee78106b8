#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "services/SingleInstance.h"

// A broken-down time with its 14-digit stamp YYYYMMDDhhmmss (0 when unknown).
struct SmartTime {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int64_t stamp = 0;
};

class TimeUpdateListener {
public:
    virtual ~TimeUpdateListener() = default;
    virtual void onTimeUpdate(const SmartTime& time) = 0;
    virtual void onSleepTime(int64_t seconds) = 0;
};

// Records the time when the app goes to the background and when it returns,
// from the local clock or a time server, and how long the app slept.
class TimeManager {
public:
    static constexpr int64_t kEarliestStamp = 20171013185201LL;

    static TimeManager* getInstance();
    static void destroyInstance();

    void setServer(const std::string& address) { server_ = address; }
    void setTimeUpdateListener(TimeUpdateListener* listener) { listener_ = listener; }

    void pause() { updateTime("pause"); }
    void resume() { updateTime("resume"); }
    void updateTime(const std::string& tag);
    void updateTimeFromLocal(const std::string& tag);
    void updateTimeFromServer(const std::string& tag);

    const SmartTime& getTime() const { return current_; }
    const SmartTime& getPauseTime() const { return pauseTime_; }

    static SmartTime loadSmartTime(int64_t stamp);
    static SmartTime loadSmartTime(const std::tm& local);
    static int64_t calculateSleepTime(const SmartTime& earlier, const SmartTime& later);
    static int64_t stringToLong(const std::string& text);

private:
    friend class SingleInstance<TimeManager>;
    TimeManager() = default;
    ~TimeManager();
    void apply(const SmartTime& time, const std::string& tag);

    std::string server_;
    SmartTime current_;
    SmartTime pauseTime_;
    TimeUpdateListener* listener_ = nullptr;
};
