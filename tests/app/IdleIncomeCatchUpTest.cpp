// The idle income earned while the app was closed: paid at start-up and on
// every return to the foreground, from the time the background hook saved.
#include <string>

#include "AppTestSupport.h"
#include "services/DataManager.h"
#include "services/Vidiradu.h"
#include "stage/Clock.h"
#include "stage/FileLookup.h"

namespace {

class IdleIncomeCatchUpTest : public apptest::AppTest {
protected:
    // The fixture table: 1 per second, 12 h at most, the first 2 h in full, the rest a third.
    void useFixtureTable() {
        stage::FileLookup::addSearchPath(std::string(VELVETINE_TEST_DATA_DIR) + "/services/");
    }
    static std::string storedScore() { return DataManager::getInstance()->loadData("VIDIRADU_KEY_SCORE", "none", true); }
};

TEST_F(IdleIncomeCatchUpTest, StartUpAndEachReturnPayTheTimeAway) {
    start();
    useFixtureTable();
    const int64_t now = stage::Clock::now();
    DataManager::getInstance()->saveData("VIDIRADU_KEY_LOCAL_TIME", static_cast<int>(now - 5 * 3600), true);
    AppDelegate& delegate = launch();
    Vidiradu* idle = Game::getInstance()->idleIncome.get();
    ASSERT_NE(idle, nullptr);
    ASSERT_EQ(idle->getTotalProduceRate(), 1);
    // 5 h away: 2 h + 3 h / 3, paid and saved at once.
    EXPECT_EQ(idle->score, 3 * 3600);
    EXPECT_EQ(storedScore(), std::to_string(3 * 3600));

    struct Away {
        int64_t seconds;
        int64_t paid;
    };
    const Away trips[] = {
        {20 * 3600, 2 * 3600 + 10 * 3600 / 3},  // capped at 12 h; the last slice is not a whole hour
        {3601, 3601},                           // a slice of 3600 and one of 1
        {3600, 3600},
        {0, 0},
    };
    for (const Away& trip : trips) {
        SCOPED_TRACE(trip.seconds);
        const int64_t before = idle->score;
        delegate.didEnterBackground();
        stage::Clock::advance(static_cast<double>(trip.seconds));
        delegate.willEnterForeground();
        EXPECT_EQ(idle->score - before, trip.paid);
        EXPECT_EQ(storedScore(), std::to_string(idle->score));
        EXPECT_EQ(DataManager::getInstance()->loadData("VIDIRADU_KEY_LOCAL_TIME", 0, true),
                  static_cast<int>(stage::Clock::now()));
    }

    // A clock set back pays nothing but still saves the new time.
    const int64_t before = idle->score;
    delegate.didEnterBackground();
    stage::Clock::advance(-600.0);
    delegate.willEnterForeground();
    EXPECT_EQ(idle->score, before);
    EXPECT_EQ(DataManager::getInstance()->loadData("VIDIRADU_KEY_LOCAL_TIME", 0, true),
              static_cast<int>(stage::Clock::now()));
}

}  // namespace
