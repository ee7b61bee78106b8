#include "services/Vidiradu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "services/DataManager.h"
#include "services/VidiraduMath.h"
#include "stage/Clock.h"

namespace {
namespace vm = vidiradu_math;

// The largest gain one step adds: an infinite fever ratio must not turn the
// carried fraction into NaN.
constexpr double kLargestGain = 9.0e18;

constexpr const char* kScore = "VIDIRADU_KEY_SCORE";
constexpr const char* kMaxScore = "VIDIRADU_KEY_MAX_SCORE";
constexpr const char* kTapCount = "VIDIRADU_KEY_TAP_COUNT";
constexpr const char* kTapScore = "VIDIRADU_KEY_TAP_SCORE";
constexpr const char* kLocalTime = "VIDIRADU_KEY_LOCAL_TIME";
constexpr const char* kFeverTime = "VIDIRADU_KEY_FEVER_TIME";
constexpr const char* kTotalTime = "VIDIRADU_KEY_TOTAL_TIME";

std::string tapUpgradeKey(int level) {
    char key[48];
    std::snprintf(key, sizeof key, "VIDIRADU_KEY_TAP_UPGRADE[%d]", level);
    return key;
}

// Numbers beyond 32 bits are kept as decimal text; unreadable text counts as 0.
int64_t loadVidiraduNumber(const char* key) {
    std::string text = DataManager::getInstance()->loadData(key, "0", true);
    return std::strtoll(text.c_str(), nullptr, 10);
}

void saveVidiraduNumber(const char* key, int64_t value) {
    DataManager::getInstance()->saveData(key, std::to_string(value), true);
}

// A cost beyond the 64-bit range stays at its top, so the item can no longer
// be bought; a wrapped cost would turn negative and pay the buyer.
int64_t saturatedCost(double value) {
    constexpr double kTop = 9.2e18;
    if (std::isnan(value) || value >= kTop) return INT64_MAX;
    if (value <= -kTop) return -INT64_MAX;
    return static_cast<int64_t>(value);
}
}  // namespace

void Vidiradu::init() {
    res.init();
    for (int i = 0; i < VidiraduRes::kItemCount; ++i) {
        items[i].init(i);
        items[i].load();
    }
    tapUpgrades[1] = true;
    load();
}

void Vidiradu::load() {
    DataManager* data = DataManager::getInstance();
    score = loadVidiraduNumber(kScore);
    total = loadVidiraduNumber(kMaxScore);
    for (int level = 2; level <= VidiraduRes::kTapLevels; ++level)
        tapUpgrades[level] = data->loadData(tapUpgradeKey(level).c_str(), false, true);
    tapCount = loadVidiraduNumber(kTapCount);
    tapScore = loadVidiraduNumber(kTapScore);
}

void Vidiradu::save() {
    DataManager::SaveGroup group;  // the counters and the time they were counted at go together
    saveVidiraduNumber(kTapCount, tapCount);
    saveVidiraduNumber(kTapScore, tapScore);
    addScore(0, true);
    saveLocalTime();
}

void Vidiradu::addScore(int64_t amount, bool persist) {
    score = vm::add(score, amount);
    if (amount > 0) total = vm::add(total, amount);
    if (persist) {
        saveVidiraduNumber(kScore, score);
        saveVidiraduNumber(kMaxScore, total);
    }
}

void Vidiradu::saveLocalTime() {
    DataManager* data = DataManager::getInstance();
    DataManager::SaveGroup group;
    // Decimal text as an int was, but 64 bits wide: an int ends in January 2038.
    localTime = stage::Clock::now();
    saveVidiraduNumber(kLocalTime, localTime);
    data->saveData(kFeverTime, feverTime, true);
    saveVidiraduNumber(kTotalTime, totalTime);
}

int64_t Vidiradu::loadLocalTime() {
    DataManager* data = DataManager::getInstance();
    localTime = loadVidiraduNumber(kLocalTime);
    feverTime = data->loadData(kFeverTime, 0.0f, true);
    totalTime = loadVidiraduNumber(kTotalTime);
    // An unreadable time reads as 0: like "never saved".
    if (localTime <= 0) return 0;
    int64_t elapsed = stage::Clock::now() - localTime;
    int64_t counted = std::max<int64_t>(std::min(elapsed, res.MaxSleepSecond), 0);
    if (res.SleepFirstSecond == 0) return res.SleepRatio == 0 ? 0 : counted / res.SleepRatio;
    if (counted > res.SleepFirstSecond) {
        int64_t beyond = vm::add(counted, vm::negate(res.SleepFirstSecond));
        return vm::add(res.SleepFirstSecond, res.SleepRatio == 0 ? 0 : beyond / res.SleepRatio);
    }
    return counted;
}

void Vidiradu::process(float dt) {
    processAddScore(dt);
    totalTimeFraction += dt;
    float whole = std::floor(totalTimeFraction);
    totalTime = vm::add(totalTime, static_cast<int64_t>(whole));
    totalTimeFraction -= whole;
    saveCountdown -= dt;
    if (saveCountdown < 0.0f) {
        save();
        saveCountdown = kSaveInterval;
    }
}

void Vidiradu::processAddScore(double dt) {
    const double rate = static_cast<double>(getTotalProduceRate());
    double gain = dt * rate;
    if (res.FeverRatio > 1.0f && res.FeverSecond > 0 && feverTime > 0.0f) {
        gain += (res.FeverRatio - 1.0) * rate * std::min<double>(feverTime, dt);
        feverTime -= static_cast<float>(dt);
    }
    gain = std::clamp(gain, -kLargestGain, kLargestGain);
    double carried = fraction + (gain - std::floor(gain));
    int64_t whole = vm::fromReal(std::floor(gain) + std::floor(carried));
    score = vm::add(score, whole);
    if (whole > 0) total = vm::add(total, whole);
    fraction = carried - std::floor(carried);
}

int32_t Vidiradu::getTapLevel() const {
    for (int level = VidiraduRes::kTapLevels; level >= 2; --level)
        if (tapUpgrades[level]) return level;
    return 1;
}

int64_t Vidiradu::getItemProduceRate(int index) const {
    if (!validItem(index)) return 0;
    const VidiraduItem& item = items[index];
    int64_t bonus = 1;
    for (int u = 2; u >= 0; --u) {
        if (item.upgrades[u]) {
            bonus = res.ItemUpgradeBonus[u];
            break;
        }
    }
    return vm::multiply(res.items[index].getProduceRate(item.level), bonus);
}

int64_t Vidiradu::getTotalProduceRate() const {
    int64_t rate = vm::add(res.BaseProduceAmount, res.TapProduceAmount[getTapLevel() - 1]);
    for (int i = 0; i < VidiraduRes::kItemCount; ++i) rate = vm::add(rate, getItemProduceRate(i));
    return rate;
}

int64_t Vidiradu::getBuyItemCost(int index) const {
    if (!validItem(index)) return 0;
    const VidiraduItemInfo& info = res.items[index];
    const int32_t level = items[index].level;
    int64_t cost = info.BaseCost;
    if (!info.hasCustomIncCost) {
        for (int32_t k = 0; k < level && cost != INT64_MAX; ++k)
            cost = saturatedCost(static_cast<float>(cost) * info.getIncCostRatio(k + 2));
        return cost;
    }
    int64_t increment = 0;
    double lastIncrease = 0.0;
    for (int32_t k = 0; k < level && cost != INT64_MAX; ++k) {
        if (k < 20) {
            increment = info.CustomIncCost[k];
            lastIncrease = static_cast<double>(info.CustomIncCost[k]) -
                           (k == 0 ? 0.0 : static_cast<double>(info.CustomIncCost[k - 1]));
        } else {
            lastIncrease *= static_cast<double>(info.getIncCostRatio(k + 2));
            increment = saturatedCost(static_cast<double>(increment) + lastIncrease);
        }
        cost = vm::add(cost, increment);
    }
    return cost;
}

bool Vidiradu::canBuyItem(int index) const { return validItem(index) && score >= getBuyItemCost(index); }

void Vidiradu::buyItem(int index) {
    if (!validItem(index)) return;
    addScore(vm::negate(getBuyItemCost(index)), true);
    items[index].buy();
}

bool Vidiradu::canUpgradeItem(int index, int upgrade) const {
    if (!validItem(index) || upgrade < 0 || upgrade > 2) return false;
    const VidiraduItemInfo& info = res.items[index];
    return items[index].level >= info.ItemUpgradeUnlockLevel[upgrade] && !items[index].upgrades[upgrade] &&
           score >= info.ItemUpgradeCost[upgrade];
}

void Vidiradu::upgradeItem(int index, int upgrade) {
    if (!validItem(index) || upgrade < 0 || upgrade > 2) return;
    addScore(-static_cast<int64_t>(res.items[index].ItemUpgradeCost[upgrade]), true);
    items[index].upgrade(upgrade);
}

void Vidiradu::tap() {
    int64_t gain = res.TapScore[getTapLevel() - 1];
    score = vm::add(score, gain);
    tapScore = vm::add(tapScore, gain);
    if (gain > 0) total = vm::add(total, gain);
    ++tapCount;
    if (tapCount % 10 == 0) save();
}

bool Vidiradu::canUpgradeTap(int level) const {
    if (level < 2 || level > VidiraduRes::kTapLevels) return false;
    return !tapUpgrades[level] && tapCount >= res.TapUpgradeUnlockCount[level - 1] && score >= res.TapCost[level - 1];
}

void Vidiradu::upgradeTap(int level) {
    if (level < 2 || level > VidiraduRes::kTapLevels) return;
    addScore(vm::negate(res.TapCost[level - 1]), true);
    tapUpgrades[level] = true;
    DataManager::getInstance()->saveData(tapUpgradeKey(level).c_str(), true, true);
}

void Vidiradu::enableFever() {
    feverTime = static_cast<float>(res.FeverSecond);
    save();
}

std::string Vidiradu::getNumStringWithSymbol(int64_t number, const std::string& separator) {
    // The sign stays in front of the first group rather than forming one.
    std::string digits = std::to_string(number < 0 ? -(number + 1) + 1ULL : static_cast<uint64_t>(number));
    std::string result;
    for (size_t cuts = (digits.size() - 1) / 3; cuts > 0; --cuts) {
        result = separator + digits.substr(digits.size() - 3) + result;
        digits.resize(digits.size() - 3);
    }
    return (number < 0 ? "-" : "") + digits + result;
}

std::string Vidiradu::getScoreDisplay() const { return getNumStringWithSymbol(score, ","); }

std::string Vidiradu::getProduceRateDisplay(int64_t amount) const { return getNumStringWithSymbol(amount, ","); }

std::string Vidiradu::getTapScoreDisplay(int level) const {
    if (level < 1 || level > VidiraduRes::kTapLevels) return "0";
    return getNumStringWithSymbol(res.TapScore[level - 1], ",");
}

std::string Vidiradu::getTotalProduceRateDisplay() const {
    double factor = feverTime > 0.0f ? res.FeverRatio : 1.0;
    return getNumStringWithSymbol(vm::fromReal(static_cast<double>(getTotalProduceRate()) * factor), ",");
}

std::string Vidiradu::getTimeString(int64_t seconds) {
    char text[40];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds % 3600 / 60), static_cast<int>(seconds % 60));
    return text;
}
