#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "services/HeartManager.h"

// A regenerating-lives counter: up to a maximum, one heart comes back every
// fixed number of seconds, also while the app is closed; spending from a full
// stock restarts the clock.
class Heart {
public:
    static constexpr const char* kServerPath = "getCurrentTime.php";

    Heart();

    void init(int32_t maxHeart, int32_t secondPerHeart);
    void loadData();
    void saveData();
    // Grants at most one due heart; the owner calls it regularly.
    void tick();
    void addHeart(int32_t count, bool shiftClock);
    bool removeHeart(int32_t count);

    int32_t getHeartCount() const { return heartCount_; }
    int32_t getMaxHeart() const { return maxHeart_; }
    void setMaxHeart(int32_t value) { maxHeart_ = value; }
    int32_t getSecondPerHeart() const { return secondPerHeart_; }
    void setSecondPerHeart(int32_t value) { secondPerHeart_ = value; }
    int64_t getTimerCountToNextHeart() { return manager_->getNextHeartTime(secondPerHeart_); }

    void setCanGetServerTime(bool allowed) { manager_->setCanGetServerTime(allowed); }
    void updateServerTime() { manager_->updateServerTime(); }
    void setServerInform(const std::string& address, const std::string& path, const std::string& credentials) {
        manager_->setServerInform(address, path, credentials);
    }

    HeartManager& manager() { return *manager_; }

private:
    std::unique_ptr<HeartManager> manager_;
    int32_t maxHeart_ = 5;
    int32_t secondPerHeart_ = 1800;
    int32_t heartCount_ = 0;
};
