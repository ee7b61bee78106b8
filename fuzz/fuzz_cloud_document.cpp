// Saved-game data comes back from the games service: any bytes as the cloud
// document must never crash, and a value saved after it must be in the next
// document handed out.
#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "services/DataManager.h"
#include "stage/plugins/GamesServicePlugin.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::storeInRunFolderQuietly("cloud");
    DataManager::getInstance()->setStorageMode(StorageMode::Cloud);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A fresh recorder each run: the installed one keeps every call it sees.
    stage::RecordingGamesServicePlugin::install();
    DataManager* manager = DataManager::getInstance();
    manager->onLoadGameData(std::string(reinterpret_cast<const char*>(data), size));
    manager->saveDataCloud("fuzz_key", "fuzz value");

    rapidjson::Document handedOut;
    const std::string text = manager->cloudDocumentText();
    handedOut.Parse(text.data(), text.size());
    if (handedOut.HasParseError() || !handedOut.IsObject()) std::abort();
    auto member = handedOut.FindMember("fuzz_key");
    if (member == handedOut.MemberEnd() || !member->value.IsString() ||
        std::string(member->value.GetString()) != "fuzz value")
        std::abort();
    return 0;
}
