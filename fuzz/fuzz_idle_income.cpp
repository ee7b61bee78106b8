// The idle-income table ships as a resource but may be replaced or damaged,
// and the score and levels come back from stored text: reading any table and
// running the engine on it must never crash or overflow.
//
// Input: lines "stored score", "stored item level", then the XML table.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "services/DataManager.h"
#include "services/Vidiradu.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::storeInRunFolderQuietly("idle");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string rest(reinterpret_cast<const char*>(data), size);
    DataManager* store = DataManager::getInstance();
    store->saveData("VIDIRADU_KEY_SCORE", fuzz::takeLine(rest), true);
    store->saveData("VIDIRADU_KEY_ITEM_LEVEL[0]", fuzz::takeLine(rest), true);

    Vidiradu engine;
    engine.res.loadXMLText(rest);
    for (int i = 0; i < VidiraduRes::kItemCount; ++i) {
        engine.items[i].init(i);
        engine.items[i].load();
    }
    engine.tapUpgrades[1] = true;
    engine.load();
    (void)engine.loadLocalTime();
    for (int i = 0; i < VidiraduRes::kItemCount; ++i) {
        (void)engine.getItemProduceRate(i);
        if (engine.canBuyItem(i)) engine.buyItem(i);
        for (int u = 0; u < 3; ++u)
            if (engine.canUpgradeItem(i, u)) engine.upgradeItem(i, u);
    }
    engine.tap();
    for (int level = 2; level <= VidiraduRes::kTapLevels; ++level)
        if (engine.canUpgradeTap(level)) engine.upgradeTap(level);
    engine.enableFever();
    engine.process(1.5f);
    engine.processAddScore(5 * 3600.0);
    (void)engine.getScoreDisplay();
    (void)engine.getTotalProduceRateDisplay();
    (void)Vidiradu::getTimeString(engine.totalTime);
    return 0;
}
