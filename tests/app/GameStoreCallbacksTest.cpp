// Game as the listener of the purchase, games-service and store-review
// plug-ins, and the requests it makes of them (recording plug-ins, no host).
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/GameCenterListener.h"
#include "app/InAppPurchaseListener.h"
#include "app/StoreReviewListener.h"
#include "monetisation/AdsManager.h"
#include "services/DataManager.h"
#include "stage/Log.h"
#include "stage/OpenUrl.h"
#include "stage/plugins/GamesServicePlugin.h"
#include "stage/plugins/PurchasePlugin.h"
#include "stage/plugins/StoreReviewPlugin.h"

namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += (out.empty() ? "" : "\n") + line;
    return out;
}

std::string describe(const std::vector<stage::AttributionEvent>& events) {
    std::vector<std::string> lines;
    for (const stage::AttributionEvent& event : events) {
        std::string line = event.name + " {";
        for (const auto& [key, value] : event.values) line += " " + key + "=" + value;
        lines.push_back(line + " }");
    }
    return joined(lines);
}

std::string describe(const stage::CallLog& log) {
    std::vector<std::string> lines;
    for (const stage::PluginCall& call : log.calls()) {
        std::string line = call.name + "(";
        for (size_t i = 0; i < call.args.size(); ++i) line += (i ? ", " : "") + call.args[i];
        lines.push_back(line + ")");
    }
    return joined(lines);
}

struct Recorder : InAppPurchaseListener, GameCenterListener, StoreReviewListener {
    std::vector<std::string> events;

    void onInAppPurchaseSuccess(const stage::PurchaseProduct& p) override { events.push_back("success " + p.name); }
    void onInAppPurchaseFailed(const stage::PurchaseProduct& p, const std::string& m) override {
        events.push_back("failed " + p.name + " " + m);
    }
    void onInAppPurchaseCanceled(const stage::PurchaseProduct& p) override { events.push_back("canceled " + p.name); }
    void onInAppPurchaseRestored(const stage::PurchaseProduct& p) override { events.push_back("restored " + p.name); }
    void onInAppPurchaseRestoreComplete(bool ok, const std::string&) override {
        events.push_back(std::string("restore complete ") + (ok ? "ok" : "failed"));
    }
    void onInAppPurchaseProductRequestSuccess(const std::vector<stage::PurchaseProduct>& products) override {
        std::string names;
        for (const auto& p : products) names += (names.empty() ? "" : ",") + p.name;
        events.push_back("products " + names);
    }
    void onInAppPurchaseProductRequestFailed(const std::string& m) override {
        events.push_back("products failed " + m);
    }

    void onGameCenterConnectionStatusChanged(int status, const std::string& m) override {
        events.push_back("connection " + std::to_string(status) + " " + m);
    }
    void onGameCenterScoreSubmitted(const std::string& b, int64_t s, bool d, bool w, bool a) override {
        events.push_back("submitted " + b + " " + std::to_string(s) + " " + std::to_string(d) + std::to_string(w) +
                         std::to_string(a));
    }
    void onGameCenterOwnScore(const std::string& b, int64_t s, int span, int collection) override {
        events.push_back("own " + b + " " + std::to_string(s) + " " + std::to_string(span) + " " +
                         std::to_string(collection));
    }
    void onGameCenterRank(const std::string& key, int rank) override {
        events.push_back("rank " + key + " " + std::to_string(rank));
    }
    void onGameCenterAchievementUnlocked(const std::string& n, bool newly) override {
        events.push_back("unlocked " + n + (newly ? " new" : " again"));
    }
    void onGameCenterIncrementalAchievementUnlocked(const std::string& n) override {
        events.push_back("incremental unlocked " + n);
    }
    void onGameCenterIncrementalAchievementStep(const std::string& n, double steps) override {
        events.push_back("step " + n + " " + std::to_string(static_cast<int>(steps)));
    }

    void onStoreReviewRate() override { events.push_back("rate"); }
    void onStoreReviewDecline() override { events.push_back("decline"); }
    void onStoreReviewRemindLater() override { events.push_back("remind later"); }
};

stage::PurchaseProduct product(const char* name, const char* id, float price, const char* currency) {
    stage::PurchaseProduct p;
    p.name = name;
    p.id = id;
    p.priceValue = price;
    p.currencyCode = currency;
    return p;
}

const stage::PurchaseProduct kNewbie = product("newbie-pack", "jp.tessaly.newbie", 480.0f, "JPY");
const stage::PurchaseProduct kRemoveAds = product("remove-ads", "jp.tessaly.removeads", 1.99f, "USD");

class GameStoreTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        start();
        purchases = &stage::RecordingPurchasePlugin::install();
        games = &stage::RecordingGamesServicePlugin::install();
        review = &stage::RecordingStoreReviewPlugin::install();
        game = Game::getInstance();
        // Only events after the start-up count.
        eventsBefore = attribution().events().size();
        purchases->recorded().clear();
    }

    std::vector<stage::AttributionEvent> newEvents() {
        const auto& all = attribution().events();
        return {all.begin() + static_cast<std::ptrdiff_t>(eventsBefore), all.end()};
    }

    static void forgetPurchases() {
        for (const char* key : {"KEY_IAP_REMOVE_ADS", "KEY_IAP_NEWBIE_PACK"})
            DataManager::getInstance()->saveData(key, false, true);
    }
    static bool stored(const char* key) { return DataManager::getInstance()->loadData(key, false, true); }

    Game* game = nullptr;
    Recorder recorder;
    stage::RecordingPurchasePlugin* purchases = nullptr;
    stage::RecordingGamesServicePlugin* games = nullptr;
    stage::RecordingStoreReviewPlugin* review = nullptr;
    size_t eventsBefore = 0;
};

std::string purchaseEvents(const char* id, const char* revenue, const char* currency) {
    return std::string("af_purchase { af_quantity=1 }\naf_purchase { af_content_id=") + id +
           " af_currency=" + currency + " af_quantity=1 af_revenue=" + revenue + " }";
}

TEST_F(GameStoreTest, PurchaseCallbacks) {
    struct Case {
        const char* what;
        bool withListener;
        std::function<void(stage::PurchasePluginListener&)> deliver;
        std::string listenerEvents;
        std::string tracked;
    };
    const std::vector<stage::PurchaseProduct> both{kRemoveAds, kNewbie};
    const Case cases[] = {
        {"success is handed on, then tracked twice", true, [](auto& l) { l.onSuccess(kNewbie); }, "success newbie-pack",
         purchaseEvents("jp.tessaly.newbie", "480", "JPY")},
        {"a fractional price keeps its digits", true, [](auto& l) { l.onSuccess(kRemoveAds); }, "success remove-ads",
         purchaseEvents("jp.tessaly.removeads", "1.99", "USD")},
        {"a large price takes the stream's six digits", true,
         [](auto& l) { l.onSuccess(product("big", "jp.big", 1234567.0f, "KRW")); }, "success big",
         purchaseEvents("jp.big", "1.23457e+06", "KRW")},
        {"success without a listener is still tracked", false, [](auto& l) { l.onSuccess(kNewbie); }, "",
         purchaseEvents("jp.tessaly.newbie", "480", "JPY")},
        {"restore is handed on and not tracked", true, [](auto& l) { l.onRestored(kRemoveAds); }, "restored remove-ads",
         ""},
        {"the product list is handed on", true, [&](auto& l) { l.onProductRequestSuccess(both); },
         "products remove-ads,newbie-pack", ""},
        {"a failed product list is handed on", true, [](auto& l) { l.onProductRequestFailure("offline"); },
         "products failed offline", ""},
        {"failure, cancel, restore end and start-up do nothing", true,
         [](auto& l) {
             l.onFailure(kNewbie, "declined");
             l.onCanceled(kNewbie);
             l.onRestoreComplete(true, "");
             l.onInitialized(true);
         },
         "", ""},
        {"restore without a listener does nothing", false, [](auto& l) { l.onRestored(kRemoveAds); }, "", ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Each case buys afresh: a product bought before is a repeated report.
        forgetPurchases();
        recorder.events.clear();
        eventsBefore = attribution().events().size();
        game->setInAppPurchaseListener(test.withListener ? &recorder : nullptr);
        // Delivered the way the store does: through the plug-in's listener, which the start-up made Game.
        ASSERT_EQ(stage::purchasePlugin().listener(), game);
        test.deliver(*stage::purchasePlugin().listener());
        EXPECT_EQ(joined(recorder.events), test.listenerEvents);
        EXPECT_EQ(describe(newEvents()), test.tracked);
    }
    game->setInAppPurchaseListener(nullptr);
}

TEST_F(GameStoreTest, APurchaseIsGrantedWithoutAScreenAndARepeatedReportIsCountedOnce) {
    // The store reports a purchase left pending at the last launch before the main scene is built.
    game->setInAppPurchaseListener(nullptr);
    stage::PurchasePluginListener& store = *stage::purchasePlugin().listener();
    store.onSuccess(kNewbie);
    EXPECT_TRUE(stored("KEY_IAP_REMOVE_ADS"));
    EXPECT_TRUE(stored("KEY_IAP_NEWBIE_PACK"));
    EXPECT_TRUE(game->newbiePackBought);
    EXPECT_TRUE(AdsManager::getInstance()->isRemovedAds());
    EXPECT_EQ(describe(newEvents()), purchaseEvents("jp.tessaly.newbie", "480", "JPY"));

    // The same report again, with a screen listening now: handed on, nothing tracked twice.
    game->setInAppPurchaseListener(&recorder);
    eventsBefore = attribution().events().size();
    stage::LogCapture log;
    store.onSuccess(kNewbie);
    EXPECT_EQ(joined(recorder.events), "success newbie-pack");
    EXPECT_EQ(describe(newEvents()), "");
    EXPECT_TRUE(log.contains("reported bought again")) << log.text();
    game->setInAppPurchaseListener(nullptr);
}

TEST_F(GameStoreTest, ARestoreGrantsWhatItReportsWithoutAScreen) {
    const struct {
        stage::PurchaseProduct product;
        bool removeAds, newbiePack;
    } cases[] = {{kRemoveAds, true, false}, {kNewbie, true, true}, {product("coins", "jp.coins", 1.0f, "USD"), false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product.name);
        forgetPurchases();
        game->newbiePackBought = false;
        stage::purchasePlugin().listener()->onRestored(c.product);
        EXPECT_EQ(stored("KEY_IAP_REMOVE_ADS"), c.removeAds);
        EXPECT_EQ(stored("KEY_IAP_NEWBIE_PACK"), c.newbiePack);
        EXPECT_EQ(game->newbiePackBought, c.newbiePack);
    }
    EXPECT_EQ(describe(newEvents()), "") << "a restore is never tracked";
}

TEST_F(GameStoreTest, GamesServiceCallbacks) {
    struct Case {
        const char* what;
        std::function<void(stage::GamesServicePluginListener&)> deliver;
        std::string expected;
    };
    const Case cases[] = {
        {"connection", [](auto& l) { l.onConnectionStatusChanged(stage::GamesServiceConnection::SignedIn, "ok"); },
         "connection 2 ok"},
        {"score submitted", [](auto& l) { l.onScoreSubmitted("board", 900, true, false, true); },
         "submitted board 900 101"},
        {"own score", [](auto& l) { l.onOwnScore("board", 77, 2, 1); }, "own board 77 2 1"},
        {"player-centred scores give the rank",
         [](auto& l) { l.onPlayerCenteredScores("board", R"({"rank":12,"score":5})", 2, 2); }, "rank board 12"},
        {"scores that are not JSON give nothing", [](auto& l) { l.onPlayerCenteredScores("board", "{rank:", 2, 2); },
         ""},
        {"deeply nested scores still give the rank",
         [](auto& l) {
             // Far deeper than a recursive parser's stack allows.
             const std::string deep = std::string(300000, '[') + std::string(300000, ']');
             l.onPlayerCenteredScores("board", "{\"rank\":3,\"pad\":" + deep + "}", 2, 2);
         },
         "rank board 3"},
        {"a rank that is not an integer gives nothing",
         [](auto& l) { l.onPlayerCenteredScores("board", R"({"rank":"12"})", 2, 2); }, ""},
        {"achievement unlocked", [](auto& l) { l.onAchievementUnlocked("first_end", true); }, "unlocked first_end new"},
        {"incremental unlocked", [](auto& l) { l.onIncrementalAchievementUnlocked("ten"); },
         "incremental unlocked ten"},
        {"incremental step", [](auto& l) { l.onIncrementalAchievementStep("ten", 3); }, "step ten 3"},
        {"errors, lists, step counts and reveals are not handed on",
         [](auto& l) {
             l.onScoreSubmitError("board", 1, 3, "x");
             l.onOwnScoreError("board", 3, "x");
             l.onPlayerCenteredScoresError("board", 3, "x");
             l.onAchievementUnlockError("a", 3, "x");
             l.onIncrementalAchievementStepError("a", 1, 3, "x");
             l.onAchievementsLoaded(true, "[]");
             l.onAchievementStepsSet("a", 2, false);
             l.onAchievementRevealed("a");
         },
         ""},
    };
    for (bool withListener : {true, false}) {
        game->setGameCenterListener(withListener ? &recorder : nullptr);
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(test.what) + (withListener ? "" : ", no listener"));
            recorder.events.clear();
            test.deliver(*game);
            EXPECT_EQ(joined(recorder.events), withListener ? test.expected : "");
        }
    }
    game->setGameCenterListener(nullptr);
}

TEST_F(GameStoreTest, SavedGamesAreRoutedToTheStoredValues) {
    DataManager* data = DataManager::getInstance();
    stage::SavedGame saved;
    saved.name = "TestCloud";
    saved.data = R"({"gender":"1"})";
    static_cast<stage::GamesServicePluginListener&>(*game).onGameDataLoaded(saved, "");
    EXPECT_EQ(data->cloudDocumentText(), R"({"gender":"1"})");

    saved.data = R"({"gender":"0"})";
    static_cast<stage::GamesServicePluginListener&>(*game).onGameDataLoaded(saved, "network error");
    EXPECT_EQ(data->cloudDocumentText(), R"({"gender":"1"})");

    static_cast<stage::GamesServicePluginListener&>(*game).onGameDataSaved(false, "quota");
    EXPECT_EQ(data->cloudDocumentText(), R"({"gender":"1"})");
}

TEST_F(GameStoreTest, StoreReviewCallbacks) {
    stage::StoreReviewPluginListener& listener = *game;
    game->setStoreReviewListener(&recorder);
    listener.onDisplayAlert();
    listener.onRate();
    listener.onDeclineToRate();
    listener.onRemindLater();
    EXPECT_EQ(joined(recorder.events), "rate\ndecline\nremind later");

    recorder.events.clear();
    game->setStoreReviewListener(nullptr);
    listener.onRate();
    listener.onDeclineToRate();
    EXPECT_EQ(joined(recorder.events), "");
}

TEST_F(GameStoreTest, RequestsReachThePlugIns) {
    struct Case {
        const char* what;
        bool signedIn;
        std::function<void(Game&)> request;
        std::string purchase;
        std::string gamesService;
        std::string storeReview;
        std::string tracked;
    };
    const Case cases[] = {
        {"purchase", false, [](Game& g) { g.purchaseProduct("remove-ads"); }, "purchase(remove-ads)", "", "", ""},
        {"restore", false, [](Game& g) { g.restoreProduct(); }, "restore()", "", "", ""},
        {"refresh", false, [](Game& g) { g.refreshProducts(); }, "refresh()", "", "", ""},
        {"tracking event", false, [](Game& g) { g.trackAttributionEvent("complete_3"); }, "", "", "",
         "complete_3 { af_quantity=1 }"},
        {"review prompt", false, [](Game& g) { g.showReview(true); }, "", "", "show(true)", ""},
        {"significant event", false, [](Game& g) { g.showSignificantEventReview(false); }, "", "",
         "userDidSignificantEvent(false)", ""},
        {"sign-in is interactive", false, [](Game& g) { g.signInGameCenter(); }, "", "signIn(true)", "", ""},
        {"sign-out", true, [](Game& g) { g.signOutGameCenter(); }, "", "signOut()", "", ""},
        {"scores, both names", false,
         [](Game& g) {
             g.submitScore("board", 10);
             g.postLeaderboardScore("board", 11);
         },
         "", "submitScore(board, 10)\nsubmitScore(board, 11)", "", ""},
        {"own score when signed in", true,
         [](Game& g) {
             g.retrieveScore("board", 2, 1);
             g.getLeaderboardScore("board", 0, 2);
         },
         "", "requestOwnScore(board, 2, 1)\nrequestOwnScore(board, 0, 2)", "", ""},
        {"own score signed out starts the sign-in", false, [](Game& g) { g.retrieveScore("board", 2, 1); }, "",
         "signIn(true)", "", ""},
        {"one board or all", true,
         [](Game& g) {
             g.showLeaderboard("board", false);
             g.showLeaderboard("board", true);
         },
         "", "showLeaderboard(board)\nshowLeaderboard()", "", ""},
        {"boards signed out start the sign-in", false, [](Game& g) { g.showLeaderboard("board", false); }, "",
         "signIn(true)", "", ""},
        {"achievements", true,
         [](Game& g) {
             g.unlockAchievement("first");
             g.incrementAchievement("ten", 2);
             g.showAchievements();
         },
         "", "unlockAchievement(first)\nincrementAchievement(ten, 2)\nshowAchievements()", "", ""},
        {"achievements signed out start the sign-in", false, [](Game& g) { g.showAchievements(); }, "", "signIn(true)",
         "", ""},
        {"ranking", false,
         [](Game& g) {
             g.retrieveRanking("board");
             g.getLeaderboardRanking("other");
         },
         "", "requestPlayerCenteredScores(board, 2, 2, 1)\nrequestPlayerCenteredScores(other, 2, 2, 1)", "", ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        purchases->recorded().clear();
        games->recorded().clear();
        review->recorded().clear();
        eventsBefore = attribution().events().size();
        games->setSignedIn(test.signedIn);
        test.request(*game);
        EXPECT_EQ(describe(purchases->recorded()), test.purchase);
        EXPECT_EQ(describe(games->recorded()), test.gamesService);
        EXPECT_EQ(describe(review->recorded()), test.storeReview);
        EXPECT_EQ(describe(newEvents()), test.tracked);
    }
}

TEST_F(GameStoreTest, PurchaseRequestIsLogged) {
    stage::LogCapture log(stage::DebugLines::Included);
    game->purchaseProduct("newbie-pack");
    EXPECT_TRUE(log.contains("xsxs name: newbie-pack")) << log.text();
}

TEST_F(GameStoreTest, ReviewWithoutAHostOpensNothingAndStillTellsTheListener) {
    stage::clearOpenedUrls();
    game->setStoreReviewListener(&recorder);
    stage::LogCapture log;
    game->review();
    game->setStoreReviewListener(nullptr);
    EXPECT_TRUE(stage::openedUrls().empty()) << joined(stage::openedUrls());
    EXPECT_TRUE(log.contains("no package name")) << log.text();
    EXPECT_EQ(joined(recorder.events), "rate");
}

}  // namespace
