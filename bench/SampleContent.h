#pragma once

#include <filesystem>
#include <string>

#include "services/DataManager.h"
#include "stage/FileLookup.h"

// The built sample content that the benchmarks of real screens play on.
namespace bench {

inline bool sampleContentBuilt() {
    return std::filesystem::exists(std::string(VELVETINE_BUILD_RESOURCES_DIR) + "/localized_en.json");
}

// Points the file lookup at the sample content and stores a male English
// player with `contacts` unlocked contacts (0 leaves the count as it is).
inline void useSampleContent(int contacts) {
    stage::FileLookup::setSearchPaths({});
    stage::FileLookup::setResourceRoot(VELVETINE_BUILD_RESOURCES_DIR);
    stage::FileLookup::addSearchPath("artworks");
    DataManager* data = DataManager::getInstance();
    data->setStorageMode(StorageMode::Local);
    data->saveData("mySelectLanguage", 3, true);
    data->saveData("gender", 0, true);
    if (contacts > 0) data->saveData("_contectNum", contacts, true);
}

}  // namespace bench
