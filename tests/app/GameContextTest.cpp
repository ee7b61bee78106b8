// The process-wide context: screen rules, stored members, modes and host messages.
#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/CommonListener.h"
#include "app/GameCenterListener.h"
#include "app/SocialShareListener.h"
#include "services/DataManager.h"
#include "stage/Device.h"
#include "stage/Log.h"
#include "stage/SettingsStore.h"
#include "stage/View.h"

namespace {

using apptest::AppTest;

std::string describe(const Game::SafeEdges& e) {
    std::ostringstream out;
    out << "left " << e.left << " bottom " << e.bottom << " right " << e.right << " top " << e.top;
    return out.str();
}

TEST(SafeEdgesTest, FollowsTheRuleOfEachScreenShape) {
    struct Case {
        const char* what;
        stage::Size frame;
        stage::Size screen;
        stage::Rect safe;
        Game::SafeEdges expected;
    };
    const float tall = 2340.0f / (1080.0f / 640.0f);  // visible height of a 1080x2340 phone
    const Case cases[] = {
        {"tall phone, safe band over 1266 is centred", {1080, 2340}, {640, tall}, {0, 3, 640, 1380},
         {0, (tall - 1266) * 0.5f, 640, (tall - 1266) * 0.5f + 1266}},
        {"tall phone, exactly 1266 high stays", {1080, 2340}, {640, tall}, {0, 50, 640, 1266}, {0, 50, 640, 1316}},
        {"portrait tablet, 900 wide on a wider screen", {1536, 2048}, {1000, 960}, {50, 0, 900, 960},
         {74, 0, 926, 960}},
        {"portrait tablet, screen not over 852 wide", {1536, 2048}, {720, 960}, {0, 0, 900, 960}, {0, 0, 900, 960}},
        {"portrait tablet, exactly 852 wide stays", {1536, 2048}, {1000, 960}, {10, 0, 852, 960},
         {10, 0, 862, 960}},
        {"square frame uses the squat portrait rule", {1, 1}, {960, 960}, {0, 0, 960, 960}, {54, 0, 906, 960}},
        {"squat landscape, over 852 high is centred", {2048, 1536}, {1280, 960}, {0, 0, 1280, 900},
         {0, 54, 1280, 906}},
        {"squat landscape, screen not over 852 high", {2048, 1536}, {640, 480}, {0, 0, 640, 900}, {0, 0, 640, 900}},
        {"wide landscape, over 1246 wide is centred", {2340, 1080}, {2080, 960}, {0, 0, 1300, 960},
         {417, 0, 1663, 960}},
        {"wide landscape, exactly 1.5 uses the wide rule", {1500, 1000}, {1440, 960}, {0, 0, 1300, 960},
         {97, 0, 1343, 960}},
        {"negative and fractional origin are rounded and made positive", {640, 960}, {640, 960},
         {-10.5f, -0.4f, 620.6f, 950.5f}, {11, 0, 632, 951}},
        {"negative size counts by its magnitude", {640, 960}, {640, 960}, {2.5f, -2.5f, -600.2f, -900.5f},
         {3, 3, 603, 904}},
    };
    for (const Case& c : cases) {
        const Game::SafeEdges actual = Game::computeSafeEdges(c.frame, c.screen, c.safe);
        const bool same = actual.left == c.expected.left && actual.bottom == c.expected.bottom &&
                          actual.right == c.expected.right && actual.top == c.expected.top;
        EXPECT_TRUE(same) << c.what << ": expected " << describe(c.expected) << ", got " << describe(actual);
    }
}

TEST(TallScreenTest, IsTrueFromSixteenByNine) {
    struct Case {
        stage::Size screen;
        bool expected;
    };
    const Case cases[] = {
        {{900, 1600}, true},      // exactly 16/9
        {{900, 1599.9f}, false},  // just below
        {{640, 1137.5f}, false},
        {{640, 1386.67f}, true},
        {{640, 960}, false},
        {{0, 960}, false},  // no width: not tall, no division by zero
    };
    const stage::Size saved = Game::SCREEN_SIZE;
    for (const Case& c : cases) {
        Game::SCREEN_SIZE = c.screen;
        EXPECT_EQ(Game::isTallScreenSize(), c.expected)
            << "screen " << c.screen.width << "x" << c.screen.height << " expected " << c.expected;
    }
    Game::SCREEN_SIZE = saved;
}

TEST(GameModeTest, NamesAndFlags) {
    struct Case {
        int mode;
        const char* name;
        bool debug, cheat, hint;
    };
    const Case cases[] = {
        {0, "Cheat", false, true, false},          {1, "Debug", true, false, false},
        {2, "Debug & Cheat", true, true, false},   {3, "Hint", false, false, true},
        {4, "Release", false, false, false},       {5, "Unknown", false, false, false},
        {-1, "Unknown", false, false, false},
    };
    support::CleanEngine engine;
    Game::destroyInstance();
    Game* game = Game::getInstance();
    EXPECT_EQ(static_cast<int>(game->getMode()), 5) << "mode before launch";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        game->setMode(static_cast<GameMode>(c.mode));
        EXPECT_STREQ(Game::getModeName(game->getMode()), c.name);
        EXPECT_EQ(game->isDebugMode(), c.debug);
        EXPECT_EQ(game->isCheatMode(), c.cheat);
        EXPECT_EQ(game->isHintMode(), c.hint);
    }
    Game::destroyInstance();
}

TEST(GameLanguageTest, ShortCodeByMeaning) {
    struct Case {
        stage::Language language;
        const char* expected;
    };
    const Case cases[] = {
        {stage::Language::Japanese, "ja"}, {stage::Language::Chinese, "cn"}, {stage::Language::ChineseSH, "cn"},
        {stage::Language::English, "en"},  {stage::Language::French, "en"},  {stage::Language::Korean, "en"},
    };
    for (const Case& c : cases) {
        stage::Device::setLanguage(c.language);
        EXPECT_EQ(Game::getLanguage(), c.expected)
            << "language " << stage::Device::languageCode(c.language) << " expected " << c.expected;
    }
    stage::Device::reset();
}

class GameContextTest : public AppTest {};

// Built and started once, gone after destroyInstance: a host message that
// arrives then reaches no listener of the old context, and the next use builds
// and starts a fresh one.
TEST_F(GameContextTest, OneContextUntilDestroyedThenAFreshOne) {
    start();
    Game* game = Game::getInstance();
    EXPECT_EQ(Game::getInstance(), game);
    EXPECT_TRUE(Game::hasInstance());
    int shares = 0;
    struct Share : SocialShareListener {
        int* count;
        explicit Share(int* c) : count(c) {}
        void onSocialShareSuccess() override { ++*count; }
        void onSocialShareFailed() override { ++*count; }
    } share(&shares);
    game->setSocialShareListener(&share);
    Game::onCommonCallback("GameShare", "1");
    EXPECT_EQ(shares, 1);
    Game::destroyInstance();
    EXPECT_FALSE(Game::hasInstance());
    Game::onCommonCallback("GameShare", "1");
    EXPECT_EQ(shares, 1);
    EXPECT_FALSE(Game::hasInstance()) << "a host message creates no context";
    EXPECT_TRUE(Game::getInstance()->initialized);
    EXPECT_EQ(Game::getInstance()->socialShareListener, nullptr);
}

TEST_F(GameContextTest, FreshInstallLoadsTheDefaults) {
    start();
    Game* game = Game::getInstance();
    EXPECT_EQ(game->gender, 1);
    EXPECT_EQ(game->_contectNum, 1);
    EXPECT_EQ(game->selectLanguage, 0);
    EXPECT_FALSE(game->newbiePackBought);
    EXPECT_TRUE(game->initialized);
    EXPECT_FALSE(game->interstitialPending);
    EXPECT_FLOAT_EQ(game->interstitialTimer, 0.0f);
    EXPECT_EQ(game->contactDelays, (std::array<int32_t, 10>{0, 60, 180, 480, 1800, 7200, 14400, 43200, 43200, 46800}));
    EXPECT_EQ(game->contactOrder, (std::array<int32_t, 10>{0, 2, 1, 9, 6, 3, 7, 8, 4, 5}));
    EXPECT_EQ(game->commonListener, nullptr);
    EXPECT_EQ(game->inAppPurchaseListener, nullptr);
    EXPECT_EQ(game->gameCenterListener, nullptr);
    EXPECT_EQ(game->socialShareListener, nullptr);
    EXPECT_EQ(game->storeReviewListener, nullptr);
    EXPECT_NE(game->idleIncome, nullptr);
}

TEST_F(GameContextTest, StoredValuesAreLoadedAndReloaded) {
    start();
    DataManager* data = DataManager::getInstance();
    data->saveData("gender", 0, true);
    data->saveData("_contectNum", 4, true);
    data->saveData("mySelectLanguage", 3, true);
    data->saveData("KEY_IAP_NEWBIE_PACK", true, true);

    Game* game = Game::getInstance();
    EXPECT_EQ(game->gender, 0);
    EXPECT_EQ(game->_contectNum, 4);
    EXPECT_EQ(game->selectLanguage, 3);
    EXPECT_TRUE(game->newbiePackBought);

    // loadData takes the stored values again and repairs the tables.
    data->saveData("_contectNum", 7, true);
    game->gender = 1;
    game->contactOrder[0] = 9;
    game->contactDelays[9] = 1;
    game->interstitialTimer = 0.7f;
    game->loadData();
    EXPECT_EQ(game->gender, 0);
    EXPECT_EQ(game->_contectNum, 7);
    EXPECT_EQ(game->contactOrder[0], 0);
    EXPECT_EQ(game->contactDelays[9], 46800);
    EXPECT_FLOAT_EQ(game->interstitialTimer, 0.0f);
}

// An unreadable integer loads as -1 and a damaged store may hold anything; a
// gender or contact count outside its range would pick wrong key letters and
// table rows, so the context plays with the nearest sound value, says so, and
// leaves the stored text as it was.
TEST_F(GameContextTest, UnreadableOrOutOfRangeStoredValuesFallBackWithoutLosingThem) {
    struct Case {
        const char* gender;  // stored text; null: stored enciphered from `storedGender`
        int storedGender;
        int contacts;
        int expectedGender;
        int expectedContacts;
    };
    const Case cases[] = {
        {"not enciphered", 0, 4, 1, 4},
        {nullptr, 2, 0, 1, 1},
        {nullptr, -7, 11, 1, 10},
        {nullptr, 0, -1, 0, 1},
        {nullptr, 1, 10, 1, 10},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "gender " << (c.gender ? c.gender : std::to_string(c.storedGender))
                                          << ", contacts " << c.contacts);
        DataManager* data = DataManager::getInstance();
        if (c.gender != nullptr) {
            stage::SettingsStore::instance().setString("gender", c.gender);
        } else {
            data->saveData("gender", c.storedGender, true);
        }
        data->saveData("_contectNum", c.contacts, true);
        const std::string storedGender = stage::SettingsStore::instance().getString("gender");
        stage::LogCapture log;
        Game::destroyInstance();
        Game* game = Game::getInstance();
        EXPECT_EQ(game->gender, c.expectedGender);
        EXPECT_EQ(game->_contectNum, c.expectedContacts);
        const bool repaired = c.gender != nullptr || c.storedGender != c.expectedGender;
        EXPECT_EQ(log.contains("stored gender"), repaired) << log.text();
        EXPECT_EQ(log.contains("stored contact count"), c.contacts != c.expectedContacts) << log.text();
        EXPECT_EQ(stage::SettingsStore::instance().getString("gender"), storedGender);
        EXPECT_EQ(data->loadData("_contectNum", 99, true), c.contacts);
    }
}

TEST_F(GameContextTest, SecondStartUpChangesNothing) {
    start();
    Game* game = Game::getInstance();
    game->_contectNum = 6;
    game->init();
    EXPECT_EQ(game->_contectNum, 6);
    EXPECT_EQ(Game::getInstance(), game);
}

TEST_F(GameContextTest, DeferredInterstitialClearsOnceOverOneSecond) {
    start();
    Game* game = Game::getInstance();
    game->imobileWithDelate(5.0f);
    EXPECT_FLOAT_EQ(game->interstitialTimer, 0.0f) << "nothing pending: the timer does not run";

    game->interstitialPending = true;
    game->imobileWithDelate(0.5f);
    game->imobileWithDelate(0.5f);
    EXPECT_TRUE(game->interstitialPending) << "exactly one second is not over it";
    EXPECT_FLOAT_EQ(game->interstitialTimer, 1.0f);
    game->imobileWithDelate(0.01f);
    EXPECT_FALSE(game->interstitialPending);
    EXPECT_FLOAT_EQ(game->interstitialTimer, 0.0f);
}

TEST_F(GameContextTest, DestroyingTheContextLeavesNoPluginPointingAtIt) {
    start();
    Game* game = Game::getInstance();
    EXPECT_EQ(stage::purchasePlugin().listener(), game);
    Game::destroyInstance();
    EXPECT_EQ(stage::purchasePlugin().listener(), nullptr);
    EXPECT_NE(Game::getInstance(), nullptr);
}

struct RecordingListeners : CommonListener, GameCenterListener, SocialShareListener {
    std::vector<std::string> heard;
    void onCommonCallback(const std::string& key, const std::string& value) override {
        heard.push_back("common " + key + "=" + value);
    }
    void onGameCenterRank(const std::string& key, int rank) override {
        heard.push_back("rank " + key + "=" + std::to_string(rank));
    }
    void onSocialShareSuccess() override { heard.push_back("share ok"); }
    void onSocialShareFailed() override { heard.push_back("share failed"); }
};

TEST_F(GameContextTest, HostMessagesGoToTheFirstMatchingListener) {
    struct Case {
        bool share, rank, common;
        const char* key;
        const char* value;
        const char* expected;  // empty: nobody hears it
    };
    const Case cases[] = {
        {true, true, true, "GameShare", "1", "share ok"},
        {true, true, true, "onGameShareDone", "0", "share failed"},
        {true, true, true, "GameShare", "11", "share failed"},
        {false, true, true, "GameShare", "1", "common GameShare=1"},
        {false, false, false, "GameShare", "1", ""},
        {true, true, true, "GameCenter_Rank", "42", "rank GameCenter_Rank=42"},
        {true, true, true, "GameCenter_Rank_weekly", "-3", "rank GameCenter_Rank_weekly=-3"},
        {true, true, true, "GameCenter_Rank", "abc", "rank GameCenter_Rank=0"},
        {true, true, true, "GameCenter_Rank", "99999999999999999999", "rank GameCenter_Rank=0"},
        {true, false, true, "GameCenter_Rank", "5", "common GameCenter_Rank=5"},
        {true, true, true, "Other", "x", "common Other=x"},
        {true, true, false, "Other", "x", ""},
    };
    start();
    Game* game = Game::getInstance();
    for (const Case& c : cases) {
        RecordingListeners listeners;
        game->setSocialShareListener(c.share ? &listeners : nullptr);
        game->setGameCenterListener(c.rank ? &listeners : nullptr);
        game->setCommonListener(c.common ? &listeners : nullptr);
        Game::onCommonCallback(c.key, c.value);
        const std::string actual = listeners.heard.empty() ? "" : listeners.heard.front();
        EXPECT_EQ(actual, c.expected) << "key " << c.key << " value " << c.value << " (share " << c.share
                                      << ", rank " << c.rank << ", common " << c.common << ")";
        EXPECT_LE(listeners.heard.size(), 1u) << "more than one listener heard " << c.key;
    }
    game->setSocialShareListener(nullptr);
    game->setGameCenterListener(nullptr);
    game->setCommonListener(nullptr);
}

}  // namespace
