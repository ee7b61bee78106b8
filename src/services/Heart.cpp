#include "services/Heart.h"

#include "services/BuildSettings.h"
#include "services/DataManager.h"
#include "stage/Log.h"

namespace {
constexpr const char* kHeartCount = "HEART_COUNT";
}

Heart::Heart() : manager_(std::make_unique<HeartManager>()) {
    manager_->loadData();
    const BuildSettings* settings = BuildSettings::getInstance();
    manager_->setServerInform(settings->heartTimeServer(), kServerPath, settings->heartTimeCredentials());
}

void Heart::init(int32_t maxHeart, int32_t secondPerHeart) {
    maxHeart_ = maxHeart;
    secondPerHeart_ = secondPerHeart;
    loadData();
    saveData();
}

void Heart::loadData() {
    heartCount_ = DataManager::getInstance()->loadData(kHeartCount, maxHeart_, true);
    // An unreadable count loads as -1; no stock of hearts is below empty.
    if (heartCount_ < 0) {
        stage::log("Heart: the stored %s is unreadable, using 0", kHeartCount);
        heartCount_ = 0;
    }
    if (manager_->getStatus() == HeartManager::NotStarted) {
        heartCount_ = maxHeart_;
        manager_->saveToCurrentTime();
    } else if (manager_->getStatus() != HeartManager::Requesting && heartCount_ < maxHeart_) {
        int64_t due = manager_->getNewHeartsCount(secondPerHeart_);
        if (due > 0) {
            if (heartCount_ + due < maxHeart_) {
                heartCount_ += static_cast<int32_t>(due);
                manager_->addLastSaveTime(due, secondPerHeart_);
            } else {
                heartCount_ = maxHeart_;
                manager_->saveToCurrentTime();
            }
        }
    }
    saveData();
}

void Heart::saveData() { DataManager::getInstance()->saveData(kHeartCount, heartCount_, true); }

void Heart::tick() {
    if (manager_->getStatus() == HeartManager::Requesting || heartCount_ >= maxHeart_) return;
    if (manager_->getNewHeartsCount(secondPerHeart_) <= 0) return;
    ++heartCount_;
    if (heartCount_ < maxHeart_) manager_->addLastSaveTime(1, secondPerHeart_);
    saveData();
}

void Heart::addHeart(int32_t count, bool shiftClock) {
    if (shiftClock && heartCount_ + count < maxHeart_) manager_->addLastSaveTime(count, secondPerHeart_);
    heartCount_ += count;
    saveData();
}

bool Heart::removeHeart(int32_t count) {
    if (count <= 0 || heartCount_ < count) return false;
    if (heartCount_ >= maxHeart_ && heartCount_ - count < maxHeart_) manager_->saveToCurrentTime();
    heartCount_ -= count;
    saveData();
    return true;
}
