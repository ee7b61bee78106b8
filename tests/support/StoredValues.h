#pragma once
#include <string>

#include "services/DataManager.h"

namespace support {

/// Stored values read and written as the game does, enciphered through
/// DataManager. Fixtures take these in as their own (`loadInt("key")`).
struct StoredValues {
    static int loadInt(const std::string& key, int fallback = 0) {
        return DataManager::getInstance()->loadData(key.c_str(), fallback, true);
    }
    static bool loadBool(const std::string& key, bool fallback = false) {
        return DataManager::getInstance()->loadData(key.c_str(), fallback, true);
    }
    static std::string loadText(const std::string& key, const std::string& fallback = "") {
        return DataManager::getInstance()->loadData(key, fallback, true);
    }
    static void saveInt(const std::string& key, int value) {
        DataManager::getInstance()->saveData(key.c_str(), value, true);
    }
    static void saveBool(const std::string& key, bool value) {
        DataManager::getInstance()->saveData(key.c_str(), value, true);
    }
    static void saveText(const std::string& key, const std::string& value) {
        DataManager::getInstance()->saveData(key, value, true);
    }
};

}  // namespace support
