#include "services/VidiraduItem.h"

#include <algorithm>
#include <cstdio>

#include "services/DataManager.h"
#include "stage/Log.h"

namespace {
std::string levelKey(int32_t index) {
    char key[48];
    std::snprintf(key, sizeof key, "VIDIRADU_KEY_ITEM_LEVEL[%d]", index);
    return key;
}

std::string upgradeKey(int32_t index, int32_t which) {
    char key[56];
    std::snprintf(key, sizeof key, "VIDIRADU_KEY_ITEM_UPGRADE[%d][%d]", index, which);
    return key;
}
}  // namespace

void VidiraduItem::init(int32_t itemIndex) {
    index = itemIndex;
    level = 0;
    for (bool& owned : upgrades) owned = false;
}

void VidiraduItem::load() {
    DataManager* data = DataManager::getInstance();
    // An unreadable level loads as -1; a negative level would make negative income.
    level = std::max(0, data->loadData(levelKey(index).c_str(), 0, true));
    if (level > kMaxLevel) {
        stage::log("Vidiradu: the stored level of item %d is out of range, using %d", index, kMaxLevel);
        level = kMaxLevel;
    }
    for (int32_t u = 0; u < 3; ++u) upgrades[u] = data->loadData(upgradeKey(index, u).c_str(), false, true);
}

void VidiraduItem::buy() {
    if (level < kMaxLevel) ++level;
    DataManager::getInstance()->saveData(levelKey(index).c_str(), level, true);
}

void VidiraduItem::upgrade(int32_t which) {
    if (which < 0 || which > 2) return;
    upgrades[which] = true;
    DataManager::getInstance()->saveData(upgradeKey(index, which).c_str(), true, true);
}
