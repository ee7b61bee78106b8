#include <gtest/gtest.h>

#include <cmath>

#include "ServicesTestSupport.h"
#include "services/Vidiradu.h"
#include "stage/Clock.h"
#include "stage/Log.h"

namespace {

class VidiraduTest : public services_test::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        stage::Clock::setFixed(1700000000);
    }
    void TearDown() override {
        stage::Clock::useRealTime();
        StoreTest::TearDown();
    }
    // Parameters read from the fixture table through the file lookup.
    void useFixtureTable() { stage::FileLookup::addSearchPath(services_test::dataPath("")); }
};

TEST_F(VidiraduTest, FractionsCarryAcrossSpans) {
    Vidiradu idle;
    idle.res.BaseProduceAmount = 1;
    std::vector<int64_t> added;
    for (int i = 0; i < 3; ++i) {
        int64_t before = idle.score;
        idle.processAddScore(0.4);
        added.push_back(idle.score - before);
    }
    EXPECT_EQ(added, (std::vector<int64_t>{0, 0, 1}));
}

TEST_F(VidiraduTest, ItemRateWithLevelBonusAndHighestUpgrade) {
    struct Case {
        int level;
        bool upgrades[3];
        int64_t rate;
    };
    const Case cases[] = {
        {25, {false, false, false}, 325}, {25, {true, true, false}, 975}, {25, {true, false, false}, 650},
        {25, {false, false, true}, 1300}, {9, {false, false, false}, 45},  {0, {true, true, true}, 0},
    };
    for (const Case& c : cases) {
        Vidiradu idle;
        idle.res.items[0].ProduceAmount = 5;
        idle.res.items[0].ProduceAmountLv10Bonus = 100;
        idle.res.ItemUpgradeBonus[0] = 2;
        idle.res.ItemUpgradeBonus[1] = 3;
        idle.res.ItemUpgradeBonus[2] = 4;
        idle.items[0].level = c.level;
        std::copy(std::begin(c.upgrades), std::end(c.upgrades), idle.items[0].upgrades);
        EXPECT_EQ(idle.getItemProduceRate(0), c.rate)
            << "level " << c.level << " upgrades " << c.upgrades[0] << c.upgrades[1] << c.upgrades[2];
    }
}

TEST_F(VidiraduTest, OfflineSecondsAreCappedAndDivided) {
    struct Case {
        int64_t away;
        int64_t firstHours;
        int64_t ratio;
        int64_t expected;
    };
    const Case cases[] = {
        {5 * 3600, 2, 3, 3 * 3600},            // 2 h + 3 h / 3
        {20 * 3600, 2, 3, 5 * 3600 + 20 * 60},  // capped at 12 h: 2 h + 10 h / 3
        {3600, 2, 3, 3600},                    // within the first hours
        {-600, 2, 3, 0},                       // clock set back
        {6 * 3600, 0, 3, 2 * 3600},            // no first hours: all divided
        {6 * 3600, 2, 0, 2 * 3600},            // a ratio of 0 divides to 0
        {6 * 3600, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Vidiradu idle;
        idle.res.MaxSleepSecond = 12 * 3600;
        idle.res.SleepFirstSecond = c.firstHours * 3600;
        idle.res.SleepRatio = c.ratio;
        idle.saveLocalTime();
        stage::Clock::advance(static_cast<double>(c.away));
        EXPECT_EQ(idle.loadLocalTime(), c.expected) << "away " << c.away << " first " << c.firstHours << " ratio " << c.ratio;
        stage::Clock::advance(static_cast<double>(-c.away));
    }
}

// Saved just before the end of a 32-bit second count, and long after it.
TEST_F(VidiraduTest, OfflineSecondsCountAfter2038) {
    for (const double savedAt : {2147480047.0, 2208988800.0, 4102444800.0}) {
        stage::Clock::setFixed(savedAt);
        Vidiradu idle;
        idle.res.MaxSleepSecond = 12 * 3600;
        idle.res.SleepRatio = 1;
        idle.saveLocalTime();
        stage::Clock::advance(7200.0);
        EXPECT_EQ(idle.loadLocalTime(), 7200) << "saved at " << savedAt;
    }
}

TEST_F(VidiraduTest, NeverSavedEarnsNothingOffline) {
    Vidiradu idle;
    idle.res.MaxSleepSecond = 12 * 3600;
    idle.res.SleepRatio = 1;
    EXPECT_EQ(idle.loadLocalTime(), 0);
}

TEST_F(VidiraduTest, ItemCosts) {
    Vidiradu idle;
    VidiraduItemInfo& plain = idle.res.items[0];
    plain.BaseCost = 100;
    plain.IncCostLevel[0] = 10;
    plain.IncCostRatio[0] = 1.15f;
    plain.IncCostRatio[1] = 1.5f;
    const std::pair<int, int64_t> plainCosts[] = {{0, 100}, {1, 115}, {2, 132}};
    for (auto [level, cost] : plainCosts) {
        idle.items[0].level = level;
        EXPECT_EQ(idle.getBuyItemCost(0), cost) << "level " << level;
    }

    VidiraduItemInfo& custom = idle.res.items[1];
    custom.BaseCost = 100;
    custom.hasCustomIncCost = true;
    for (int k = 0; k < 20; ++k) custom.CustomIncCost[k] = 10 * (k + 1);  // increments grow by 10
    custom.IncCostLevel[0] = 100;
    custom.IncCostRatio[0] = 2.0f;
    // Level 3: 100 + 10 + 20 + 30. Level 21: every custom step plus one step of
    // increment 200 + 10 * 2 = 220.
    const std::pair<int, int64_t> customCosts[] = {{0, 100}, {3, 160}, {20, 2200}, {21, 2420}};
    for (auto [level, cost] : customCosts) {
        idle.items[1].level = level;
        EXPECT_EQ(idle.getBuyItemCost(1), cost) << "custom level " << level;
    }
}

TEST_F(VidiraduTest, FeverMultipliesTheCoveredPart) {
    Vidiradu idle;
    idle.res.BaseProduceAmount = 10;
    idle.res.FeverRatio = 3.0f;
    idle.res.FeverSecond = 30;
    idle.feverTime = 1.5f;
    idle.processAddScore(2.0);
    EXPECT_EQ(idle.score, 50);
    EXPECT_FLOAT_EQ(idle.feverTime, -0.5f);
}

TEST_F(VidiraduTest, ScoreBeyond32BitsSurvivesARestart) {
    {
        Vidiradu idle;
        idle.init();
        idle.addScore(INT64_C(987654321012), true);
        idle.save();
    }
    stage::SettingsStore::closeInstance();
    Vidiradu again;
    again.init();
    EXPECT_EQ(again.score, INT64_C(987654321012));
    EXPECT_EQ(again.total, INT64_C(987654321012));
}

TEST_F(VidiraduTest, FixtureTableDrivesBuyingTapsAndUpgrades) {
    useFixtureTable();
    Vidiradu idle;
    idle.init();
    EXPECT_EQ(idle.res.items[0].BaseCost, 100);
    EXPECT_TRUE(idle.res.items[1].hasCustomIncCost);
    EXPECT_FLOAT_EQ(idle.res.items[1].IncCostRatio[0], 1.2f);
    EXPECT_FLOAT_EQ(idle.res.items[0].IncCostRatio[0], 1.15f);  // the shared default
    EXPECT_EQ(idle.res.MaxSleepSecond, 12 * 3600);
    EXPECT_EQ(idle.getTotalProduceRate(), 1);

    EXPECT_FALSE(idle.canBuyItem(0));
    idle.addScore(150, true);
    ASSERT_TRUE(idle.canBuyItem(0));
    idle.buyItem(0);
    EXPECT_EQ(idle.score, 50);
    EXPECT_EQ(idle.total, 150);  // spending never lowers the total
    EXPECT_EQ(idle.getTotalProduceRate(), 1 + 5);

    for (int i = 0; i < 10; ++i) idle.tap();
    EXPECT_EQ(idle.tapCount, 10);
    EXPECT_EQ(idle.score, 60);
    idle.addScore(100, true);
    ASSERT_TRUE(idle.canUpgradeTap(2));
    idle.upgradeTap(2);
    EXPECT_EQ(idle.getTapLevel(), 2);
    EXPECT_FALSE(idle.canUpgradeTap(2));
    EXPECT_EQ(idle.getTotalProduceRate(), 1 + 1 + 5);
    EXPECT_FALSE(idle.canUpgradeItem(0, 0));  // level 1 is below the unlock level 10

    stage::SettingsStore::closeInstance();
    Vidiradu again;
    again.init();
    EXPECT_EQ(again.items[0].level, 1);
    EXPECT_EQ(again.getTapLevel(), 2);
    EXPECT_EQ(again.tapCount, 10);
}

// Stored files depend on these names; a round trip alone would pass with any key.
TEST_F(VidiraduTest, StateIsStoredUnderItsKeys) {
    data().saveData("VIDIRADU_KEY_ITEM_LEVEL[0]", "garbage", true);  // unreadable: -1
    data().saveData("VIDIRADU_KEY_ITEM_LEVEL[5]", 7, true);
    data().saveData("VIDIRADU_KEY_ITEM_UPGRADE[5][2]", true, true);
    Vidiradu idle;
    idle.init();
    EXPECT_EQ(idle.items[0].level, 0);
    EXPECT_EQ(idle.items[5].level, 7);
    EXPECT_TRUE(idle.items[5].upgrades[2]);

    idle.res.FeverSecond = 30;
    idle.addScore(1000, true);
    idle.buyItem(3);
    idle.upgradeItem(3, 1);
    idle.upgradeTap(4);
    idle.tap();
    idle.totalTime = 77;
    idle.enableFever();
    const std::pair<const char*, std::string> stored[] = {
        {"VIDIRADU_KEY_SCORE", "1000"},
        {"VIDIRADU_KEY_MAX_SCORE", "1000"},
        {"VIDIRADU_KEY_TAP_COUNT", "1"},
        {"VIDIRADU_KEY_TAP_SCORE", "0"},
        {"VIDIRADU_KEY_ITEM_LEVEL[3]", "1"},
        {"VIDIRADU_KEY_ITEM_UPGRADE[3][1]", "1"},
        {"VIDIRADU_KEY_ITEM_UPGRADE[3][0]", "none"},
        {"VIDIRADU_KEY_TAP_UPGRADE[4]", "1"},  // the tap level, not its index
        {"VIDIRADU_KEY_TAP_UPGRADE[3]", "none"},
        {"VIDIRADU_KEY_LOCAL_TIME", "1700000000"},
        {"VIDIRADU_KEY_FEVER_TIME", "30"},
        {"VIDIRADU_KEY_TOTAL_TIME", "77"},
    };
    for (const auto& [key, text] : stored) EXPECT_EQ(data().loadData(key, "none", true), text) << key;
}

// The table the game ships: every parameter read, and costs that grow with the
// level without ever wrapping into negative numbers.
TEST_F(VidiraduTest, ShippedTableParsesToSensibleValues) {
    stage::FileLookup::addSearchPath(std::string(VELVETINE_SOURCE_DIR) + "/resources/artworks/");
    Vidiradu idle;
    idle.init();
    const VidiraduRes& res = idle.res;
    EXPECT_EQ(idle.getTotalProduceRate(), res.BaseProduceAmount + res.TapProduceAmount[0]);
    EXPECT_GT(idle.getTotalProduceRate(), 0);
    EXPECT_GT(res.MaxSleepSecond, res.SleepFirstSecond);
    EXPECT_GT(res.SleepRatio, 0);
    EXPECT_GT(res.FeverSecond, 0);
    EXPECT_GT(res.FeverRatio, 1.0f);
    EXPECT_EQ(res.TapCost[0], 0);  // level 1 is always owned
    for (int p = 1; p < VidiraduRes::kTapLevels; ++p) {
        SCOPED_TRACE(testing::Message() << "tap level " << p + 1);
        EXPECT_GT(res.TapScore[p], res.TapScore[p - 1]);
        EXPECT_GT(res.TapCost[p], res.TapCost[p - 1]);
        EXPECT_GT(res.TapUpgradeUnlockCount[p], res.TapUpgradeUnlockCount[p - 1]);
    }
    for (int u = 0; u < 3; ++u) EXPECT_GT(res.ItemUpgradeBonus[u], u == 0 ? 1 : res.ItemUpgradeBonus[u - 1]);
    for (int i = 0; i < VidiraduRes::kItemCount; ++i) {
        const VidiraduItemInfo& info = res.items[i];
        SCOPED_TRACE(testing::Message() << "item " << i);
        EXPECT_GT(info.ProduceAmount, i == 0 ? 0 : res.items[i - 1].ProduceAmount);
        EXPECT_GT(info.BaseCost, i == 0 ? 0 : res.items[i - 1].BaseCost);
        EXPECT_GT(info.IncCostRatio[0], 1.0f);
        for (int u = 0; u < 3; ++u) {
            EXPECT_GT(info.ItemUpgradeCost[u], u == 0 ? 0 : info.ItemUpgradeCost[u - 1]);
            EXPECT_GT(info.ItemUpgradeUnlockLevel[u], u == 0 ? 0 : info.ItemUpgradeUnlockLevel[u - 1]);
        }
        int64_t previous = 0;
        for (int level = 0; level <= 300; ++level) {
            idle.items[i].level = level;
            const int64_t cost = idle.getBuyItemCost(i);
            ASSERT_GE(cost, previous) << "level " << level;
            previous = cost;
        }
        EXPECT_EQ(previous, INT64_MAX);  // far beyond 64 bits: it stays at the top
        idle.score = INT64_MAX - 1;
        EXPECT_FALSE(idle.canBuyItem(i));
        idle.score = 0;
    }
}

TEST_F(VidiraduTest, MissingTableLeavesEverythingZero) {
    Vidiradu idle;
    idle.init();
    EXPECT_EQ(idle.getTotalProduceRate(), 0);
    EXPECT_EQ(idle.getBuyItemCost(3), 0);
    EXPECT_EQ(idle.loadLocalTime(), 0);
}

TEST_F(VidiraduTest, ProcessSavesEveryFiveSeconds) {
    Vidiradu idle;
    idle.init();
    idle.res.BaseProduceAmount = 2;
    idle.process(0.5f);  // the first step saves at once
    EXPECT_EQ(data().loadData("VIDIRADU_KEY_SCORE", "none", true), "1");
    for (int i = 0; i < 9; ++i) idle.process(0.5f);
    EXPECT_EQ(data().loadData("VIDIRADU_KEY_SCORE", "none", true), "1");
    idle.process(1.0f);
    EXPECT_EQ(data().loadData("VIDIRADU_KEY_SCORE", "none", true), "12");
    EXPECT_EQ(idle.totalTime, 6);
}

TEST_F(VidiraduTest, Texts) {
    const std::pair<int64_t, const char*> numbers[] = {
        {1234567, "1,234,567"}, {0, "0"}, {999, "999"}, {1000, "1,000"}, {-1234, "-1,234"},
        {INT64_MAX, "9,223,372,036,854,775,807"}, {INT64_MIN, "-9,223,372,036,854,775,808"},
        // The sign never forms a group of its own ("-,123").
        {-123, "-123"}, {-123456, "-123,456"}};
    for (auto [n, text] : numbers) EXPECT_EQ(Vidiradu::getNumStringWithSymbol(n, ","), text) << n;
    EXPECT_EQ(Vidiradu::getTimeString(3 * 3600 + 4 * 60 + 5), "3:04:05");
    EXPECT_EQ(Vidiradu::getTimeString(59), "0:00:59");

    Vidiradu idle;
    idle.res.BaseProduceAmount = 1500;
    idle.res.FeverRatio = 2.0f;
    EXPECT_EQ(idle.getTotalProduceRateDisplay(), "1,500");
    idle.feverTime = 1.0f;
    EXPECT_EQ(idle.getTotalProduceRateDisplay(), "3,000");
}

// An edited store or a replaced table may hold any number: sums, products and
// conversions stop at the ends of the 64-bit range instead of wrapping.
TEST_F(VidiraduTest, HostileNumbersStopAtTheEndsOfTheRange) {
    {
        data().saveData("VIDIRADU_KEY_SCORE", std::to_string(INT64_MAX), true);
        data().saveData("VIDIRADU_KEY_MAX_SCORE", std::to_string(INT64_MAX), true);
        data().saveData("VIDIRADU_KEY_ITEM_LEVEL[0]", INT32_MAX, true);
        stage::LogCapture log;
        Vidiradu idle;
        idle.items[0].init(0);
        idle.items[0].load();
        idle.load();
        EXPECT_EQ(idle.items[0].level, VidiraduItem::kMaxLevel);
        EXPECT_TRUE(log.contains("the stored level of item 0 is out of range"));
        idle.tapUpgrades[1] = true;
        idle.res.TapScore[0] = 5;
        idle.tap();
        EXPECT_EQ(idle.score, INT64_MAX);
        EXPECT_EQ(idle.total, INT64_MAX);
    }
    Vidiradu idle;
    idle.tapUpgrades[1] = true;
    idle.res.items[0].ProduceAmount = INT64_MAX / 2;
    idle.items[0].level = 3;
    idle.res.ItemUpgradeBonus[0] = 4;
    idle.items[0].upgrades[0] = true;
    EXPECT_EQ(idle.getItemProduceRate(0), INT64_MAX);
    idle.res.BaseProduceAmount = 10;
    EXPECT_EQ(idle.getTotalProduceRate(), INT64_MAX);

    // A negative cost as low as it goes pays, and the payment stops at the top.
    idle.res.items[1].BaseCost = INT64_MIN;
    idle.buyItem(1);
    EXPECT_EQ(idle.score, INT64_MAX);

    // An infinite fever ratio adds the most one step can and leaves the fraction a number.
    idle.score = 0;
    idle.res.FeverRatio = INFINITY;
    idle.res.FeverSecond = 10;
    idle.feverTime = 5.0f;
    idle.processAddScore(1.0);
    EXPECT_GT(idle.score, 0);
    EXPECT_FALSE(std::isnan(idle.fraction));

    idle.res.loadXMLText("<data><MaxSleepHour>9223372036854775807</MaxSleepHour>"
                         "<SleepFirstHour>-9223372036854775807</SleepFirstHour><SleepRatio>1</SleepRatio></data>");
    EXPECT_EQ(idle.res.MaxSleepSecond, INT64_MAX);
    EXPECT_EQ(idle.res.SleepFirstSecond, INT64_MIN);
}

}  // namespace
