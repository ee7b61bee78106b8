#pragma once
#include <cstdint>
#include <string>

#include "services/VidiraduItem.h"
#include "services/VidiraduRes.h"

// The idle-income engine: a score that grows every second by a production rate
// (base, tap level, ten items with upgrades), keeps growing at a reduced rate
// while the app is closed, can run a timed fever multiplier, and survives in
// the stored values.
class Vidiradu {
public:
    static constexpr float kSaveInterval = 5.0f;

    void init();
    void load();
    void save();
    void addScore(int64_t amount, bool persist);
    void saveLocalTime();
    // Reads the last save time, fever and play time; returns the offline
    // seconds that earn income (capped, the part beyond the first hours divided).
    int64_t loadLocalTime();

    void process(float dt);
    void processAddScore(double dt);

    int64_t getTotalProduceRate() const;
    int64_t getItemProduceRate(int index) const;
    int32_t getTapLevel() const;

    int64_t getBuyItemCost(int index) const;
    bool canBuyItem(int index) const;
    void buyItem(int index);
    bool canUpgradeItem(int index, int upgrade) const;
    void upgradeItem(int index, int upgrade);
    void tap();
    bool canUpgradeTap(int level) const;
    void upgradeTap(int level);
    void enableFever();

    std::string getScoreDisplay() const;
    std::string getTotalProduceRateDisplay() const;
    std::string getProduceRateDisplay(int64_t amount) const;
    std::string getTapScoreDisplay(int level) const;
    static std::string getNumStringWithSymbol(int64_t number, const std::string& separator);
    static std::string getTimeString(int64_t seconds);

    VidiraduRes res;
    VidiraduItem items[VidiraduRes::kItemCount];
    int64_t score = 0;
    int64_t total = 0;
    double fraction = 0.0;
    bool tapUpgrades[VidiraduRes::kTapLevels + 1] = {};  // indexed by tap level; 1 is always owned
    int64_t tapCount = 0;
    int64_t tapScore = 0;
    float feverTime = 0.0f;
    int64_t totalTime = 0;
    float totalTimeFraction = 0.0f;
    float saveCountdown = 0.0f;
    int64_t localTime = 0;

private:
    bool validItem(int index) const { return index >= 0 && index < VidiraduRes::kItemCount; }
};
