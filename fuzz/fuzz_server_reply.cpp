// Server replies and build settings arrive from outside: the heart clock's time
// replies (with its stored clock read back from an editable file), the time
// service's stamp text and the settings file must never crash or overflow.
//
// Input: lines "stored diff time", "stored last save time", "first reply",
// "second reply"; the rest is the settings file and the time stamp text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "services/BuildSettings.h"
#include "services/DataManager.h"
#include "services/HeartManager.h"
#include "services/TimeManager.h"

namespace {
stage::HttpResponse reply(const std::string& body) {
    stage::HttpResponse response;
    response.succeeded = true;
    response.responseCode = 200;
    response.body = body;
    return response;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::storeInRunFolderQuietly("reply");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string rest(reinterpret_cast<const char*>(data), size);
    DataManager* store = DataManager::getInstance();
    store->saveData("HM_DIFF_TIME", fuzz::takeLine(rest), true);
    store->saveData("HM_LAST_SAVE_TIME", fuzz::takeLine(rest), true);
    store->saveData("HM_HAS_DT_RECORD", !rest.empty() && rest[0] & 1, true);

    HeartManager clock;
    clock.setCanGetServerTime(true);  // no server is configured, so nothing is sent
    clock.loadData();
    clock.onServerReply(reply(fuzz::takeLine(rest)));
    clock.onServerReply(reply(fuzz::takeLine(rest)));
    for (int64_t seconds : {int64_t{1}, int64_t{600}, int64_t{1} << 40}) {
        (void)clock.getNewHeartsCount(seconds);
        (void)clock.getNextHeartTime(seconds);
    }
    clock.saveToCurrentTime();
    clock.addLastSaveTime(3, 600);

    const SmartTime stamp = TimeManager::loadSmartTime(TimeManager::stringToLong(rest));
    (void)TimeManager::calculateSleepTime(TimeManager::loadSmartTime(TimeManager::kEarliestStamp), stamp);

    BuildSettings* settings = BuildSettings::getInstance();
    settings->loadFromText(rest, "fuzz");
    (void)settings->storePageAddress("com.example.app");
    settings->reset();
    return 0;
}
