#pragma once
#include <cstdint>

#include "services/XmlRes.h"

// Parameters of one buyable item of the idle-income engine.
struct VidiraduItemInfo {
    int64_t ProduceAmount = 0;
    int64_t ProduceAmountLv10Bonus = 0;
    int64_t BaseCost = 0;
    bool hasCustomIncCost = false;
    int64_t CustomIncCost[20] = {};
    int32_t IncCostLevel[2] = {};
    float IncCostRatio[2] = {};
    int32_t ItemUpgradeUnlockLevel[3] = {};
    int32_t ItemUpgradeCost[3] = {};

    // Income per second at a level, before upgrade bonuses.
    int64_t getProduceRate(int32_t level) const;
    // The cost growth ratio of step n: the second ratio beyond the first cost level.
    float getIncCostRatio(int32_t count) const;
};

// The idle-income parameters, read from "Vidiradu/vidiradu.xml"; all zero
// until read, and left so when the file is missing or unreadable.
class VidiraduRes : public XmlRes {
public:
    static constexpr const char* kFile = "Vidiradu/vidiradu.xml";
    static constexpr int kItemCount = 10;
    static constexpr int kTapLevels = 6;

    void init();
    void readData(tinyxml2::XMLElement* element) override;

    int64_t BaseProduceAmount = 0;
    int32_t ItemUpgradeBonus[3] = {};
    int64_t TapScore[kTapLevels] = {};
    int64_t TapCost[kTapLevels] = {};
    int64_t TapUpgradeUnlockCount[kTapLevels] = {};
    int64_t TapProduceAmount[kTapLevels] = {};
    int64_t MaxSleepSecond = 0;
    int64_t SleepFirstSecond = 0;
    int64_t SleepRatio = 0;
    int64_t FeverSecond = 0;
    float FeverRatio = 0.0f;
    VidiraduItemInfo items[kItemCount];
};
