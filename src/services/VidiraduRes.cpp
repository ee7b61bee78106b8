#include "services/VidiraduRes.h"

#include <tinyxml2.h>

#include "services/VidiraduMath.h"
#include "stage/FileLookup.h"
#include "stage/Log.h"

using tinyxml2::XMLElement;

int64_t VidiraduItemInfo::getProduceRate(int32_t level) const {
    using namespace vidiradu_math;
    return add(multiply(ProduceAmount, level), multiply(ProduceAmountLv10Bonus, level / 10));
}

float VidiraduItemInfo::getIncCostRatio(int32_t count) const {
    return count > IncCostLevel[0] ? IncCostRatio[1] : IncCostRatio[0];
}

void VidiraduRes::init() {
    if (!stage::FileLookup::exists(kFile)) {
        stage::log("VidiraduRes: %s not found, every idle-income parameter stays 0", kFile);
        return;
    }
    XmlRes::init(kFile);
}

void VidiraduRes::readData(XMLElement* data) {
    if (!data) return;
    BaseProduceAmount = getXMLLongLongValue(data, "BaseProduceAmount");
    getXMLintArray(data->FirstChildElement("ItemUpgradeBonus"), ItemUpgradeBonus, 3);
    getXMLlonglongArray(data->FirstChildElement("TapScore"), TapScore, kTapLevels);
    getXMLlonglongArray(data->FirstChildElement("TapCost"), TapCost, kTapLevels);
    getXMLlonglongArray(data->FirstChildElement("TapUpgradeUnlockCount"), TapUpgradeUnlockCount, kTapLevels);
    getXMLlonglongArray(data->FirstChildElement("TapProduceAmount"), TapProduceAmount, kTapLevels);
    MaxSleepSecond = vidiradu_math::multiply(getXMLLongLongValue(data, "MaxSleepHour"), 3600);
    SleepFirstSecond = vidiradu_math::multiply(getXMLLongLongValue(data, "SleepFirstHour"), 3600);
    SleepRatio = getXMLLongLongValue(data, "SleepRatio");
    FeverSecond = getXMLLongLongValue(data, "FeverSecond");
    FeverRatio = getXMLfloatValue(data, "FeverRatio");

    // Defaults shared by every item, which an item may replace.
    int32_t unlockLevel[3] = {};
    int32_t incCostLevel[2] = {};
    float incCostRatio[2] = {};
    getXMLintArray(data->FirstChildElement("ItemUpgradeUnlockLevel"), unlockLevel, 3);
    getXMLintArray(data->FirstChildElement("IncCostLevel"), incCostLevel, 2);
    getXMLfloatArray(data->FirstChildElement("IncCostRatio"), incCostRatio, 2);
    for (VidiraduItemInfo& info : items) {
        std::copy(std::begin(unlockLevel), std::end(unlockLevel), info.ItemUpgradeUnlockLevel);
        std::copy(std::begin(incCostLevel), std::end(incCostLevel), info.IncCostLevel);
        std::copy(std::begin(incCostRatio), std::end(incCostRatio), info.IncCostRatio);
    }

    XMLElement* list = data->FirstChildElement("ItemArray");
    for (XMLElement* item = list ? list->FirstChildElement() : nullptr; item; item = item->NextSiblingElement()) {
        int64_t id = getXMLLongLongValue(item, "Id");
        if (id < 1 || id > kItemCount) continue;
        VidiraduItemInfo& info = items[id - 1];
        info.ProduceAmount = getXMLLongLongValue(item, "ProduceAmount");
        info.ProduceAmountLv10Bonus = getXMLLongLongValue(item, "ProduceAmountLv10Bonus");
        info.BaseCost = getXMLLongLongValue(item, "BaseCost");
        getXMLintArray(item->FirstChildElement("ItemUpgradeCost"), info.ItemUpgradeCost, 3);
        getXMLintArray(item->FirstChildElement("ItemUpgradeUnlockLevel"), info.ItemUpgradeUnlockLevel, 3);
        getXMLintArray(item->FirstChildElement("IncCostLevel"), info.IncCostLevel, 2);
        getXMLfloatArray(item->FirstChildElement("IncCostRatio"), info.IncCostRatio, 2);
        if (XMLElement* custom = item->FirstChildElement("CustomIncCost")) {
            info.hasCustomIncCost = true;
            getXMLlonglongArray(custom, info.CustomIncCost, 20);
        }
    }
}
