#pragma once
// Shared set-up for the stored-value and localisation tests: a private
// writable folder with a fresh settings store, and the singletons put back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "GameState.h"
#include "services/BuildSettings.h"
#include "services/DataManager.h"
#include "services/LocaleManager.h"
#include "stage/Device.h"
#include "stage/FileLookup.h"
#include "stage/SettingsStore.h"

namespace services_test {

inline std::string makeTempFolder(const char* tag) {
    std::string pattern = std::string("/tmp/velvetine-") + tag + "-XXXXXX";
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

inline std::string dataPath(const std::string& name) { return std::string(VELVETINE_TEST_DATA_DIR) + "/services/" + name; }

// Each test gets its own store file; singletons go back to their start state.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = makeTempFolder("services");
        ASSERT_FALSE(folder_.empty());
        support::resetGameState();
        stage::SettingsStore::closeInstance();
        stage::FileLookup::reset();
        stage::FileLookup::setWritablePath(folder_);
        BuildSettings::getInstance()->reset();
        DataManager::getInstance()->setStorageMode(StorageMode::Local);
    }
    void TearDown() override {
        support::resetGameState();
        stage::SettingsStore::closeInstance();
        stage::FileLookup::reset();
        stage::Device::reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    stage::SettingsStore& store() { return stage::SettingsStore::instance(); }
    DataManager& data() { return *DataManager::getInstance(); }
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
};

}  // namespace services_test
