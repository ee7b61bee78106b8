// Uses both installed libraries through their installed headers only.
#include <cstdio>
#include <string>

#include "stage/FileLookup.h"
#include "stage/Log.h"
#include "stage/SettingsStore.h"
#include "stage/plugins/PurchasePlugin.h"

#if __has_include("services/DataManager.h")
#include "services/DataManager.h"
#define VELVETINE_CONSUMER_HAS_GAME 1
#endif

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: velvetine_consumer <data folder>\n");
        return 2;
    }
    stage::FileLookup::setWritablePath(argv[1]);
    stage::SettingsStore& store = stage::SettingsStore::instance();
    store.setInt("consumer", 41);
    bool engineOk = store.getInt("consumer") == 41 && store.flush() && stage::recordingPurchasePlugin() != nullptr;
    stage::log("consumer: engine %s", engineOk ? "ok" : "FAILED");
#ifdef VELVETINE_CONSUMER_HAS_GAME
    DataManager::getInstance()->saveData("consumer_game", 7, true);
    bool gameOk = DataManager::getInstance()->loadData("consumer_game", 0, true) == 7;
    stage::log("consumer: game %s", gameOk ? "ok" : "FAILED");
    if (!gameOk) return 1;
#endif
    std::fflush(stderr);
    return engineOk ? 0 : 1;
}
