#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "GameState.h"
#include "StoredValues.h"
#include "app/Game.h"
#include "conversation/messageManager.h"
#include "services/DataManager.h"
#include "services/LocaleManager.h"
#include "stage/Clock.h"
#include "stage/FileLookup.h"
#include "stage/Random.h"
#include "stage/SettingsStore.h"

// A fresh store in a folder of its own, the test language files, Tokyo local
// time, a fixed clock and a seeded generator for every conversation test.
class ConversationTest : public ::testing::Test, protected support::StoredValues {
protected:
    // 2026-12-24 09:00:00 in Tokyo (UTC+9, no daylight saving).
    static constexpr int64_t kStart = 1798070400;
    static constexpr const char* kStartStamp = "20261224090000";

    void SetUp() override {
        support::resetGameState();
        setenv("TZ", "Asia/Tokyo", 1);
        tzset();
        folder_ = std::filesystem::temp_directory_path() /
                  ("velvetine-talk-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        stage::SettingsStore::closeInstance();
        stage::FileLookup::reset();
        stage::FileLookup::setWritablePath(folder_.string() + "/");
        stage::FileLookup::setSearchPaths({std::string(VELVETINE_TEST_DATA_DIR) + "/conversation"});
        DataManager::getInstance()->setStorageMode(StorageMode::Local);
        saveInt("mySelectLanguage", 0);
        LocaleManager::destroyInstance();
        stage::Clock::setFixed(static_cast<double>(kStart));
        stage::Random::seed(1234);
        setGender(0);
        saveText("startTime", kStartStamp);
    }

    void TearDown() override {
        manager.reset();
        support::resetGameState();
        stage::Clock::useRealTime();
        stage::SettingsStore::closeInstance();
        stage::FileLookup::reset();
        std::filesystem::remove_all(folder_);
    }

    static void setGender(int gender) { Game::getInstance()->gender = gender; }

    messageManager& build(int contact) {
        manager = std::make_unique<messageManager>(contact);
        return *manager;
    }

    // Ends the process as far as the conversation can tell: the object, the
    // open store and the loaded texts go; the files stay.
    void restart() {
        const int contact = manager->contactNo;
        const bool doubleSpeed = manager->doubleSpeed;
        manager.reset();
        stage::SettingsStore::closeInstance();
        LocaleManager::destroyInstance();
        build(contact);
        if (doubleSpeed) manager->doubleTime(true);
    }

    // Moves the clock a second at a time, updating, until the condition holds;
    // returns the seconds it took, or -1 after `limit` seconds.
    int advanceUntil(const std::function<bool()>& condition, int limit = 2000) {
        for (int second = 0; second <= limit; ++second) {
            if (second > 0) stage::Clock::advance(1);
            manager->update(0.0f);
            if (condition()) return second;
        }
        return -1;
    }

    // Delivers whatever comes next: a question, or a mail waiting to be read.
    int advanceToDelivery(int limit = 2000) {
        return advanceUntil([this] { return !manager->isAnswered; }, limit);
    }

    // Answers the pending question with a script answer index (0 up, 1 down, 2 neutral).
    int answerWith(int scriptAnswer) {
        for (int slot = 0; slot < 3; ++slot) {
            if (manager->answerOrder[slot] == scriptAnswer) return manager->playerAnswer(slot);
        }
        ADD_FAILURE() << "answer order is not a permutation";
        return 0;
    }

    static bool stored(const std::string& key) { return stage::SettingsStore::instance().has(key); }

    // Forgets everything stored, as on a new install (the test language choice and first run stay).
    void wipeStore() {
        manager.reset();
        stage::SettingsStore::closeInstance();
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) std::filesystem::remove_all(entry);
        saveInt("mySelectLanguage", 0);
        saveText("startTime", kStartStamp);
    }

    const std::filesystem::path& folder() const { return folder_; }

    std::unique_ptr<messageManager> manager;

private:
    std::filesystem::path folder_;
};
