#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stage/plugins/AttributionPlugin.h"
#include "stage/plugins/GamesServicePlugin.h"
#include "stage/plugins/PurchasePlugin.h"
#include "stage/plugins/StoreReviewPlugin.h"

namespace {

using stage::PluginCall;

// Records what the plug-ins report, in order, as "callback(args)".
class RecordingListener : public stage::PurchasePluginListener,
                          public stage::GamesServicePluginListener,
                          public stage::StoreReviewPluginListener {
public:
    std::vector<std::string> heard;

    void onInitialized(bool ok) override { heard.push_back("initialized " + stage::flagText(ok)); }
    void onSuccess(const stage::PurchaseProduct& p) override { heard.push_back("success " + p.name); }
    void onFailure(const stage::PurchaseProduct& p, const std::string& m) override {
        heard.push_back("failure " + p.name + ": " + m);
    }
    void onRestored(const stage::PurchaseProduct& p) override { heard.push_back("restored " + p.name); }
    void onRestoreComplete(bool ok, const std::string&) override {
        heard.push_back("restore complete " + stage::flagText(ok));
    }
    void onProductRequestSuccess(const std::vector<stage::PurchaseProduct>& products) override {
        heard.push_back("products " + std::to_string(products.size()));
    }
    void onGameDataLoaded(const stage::SavedGame& game, const std::string& error) override {
        heard.push_back("loaded " + game.name + " [" + game.data + "] error [" + error + "]");
    }
    void onRate() override { heard.push_back("rate"); }
};

std::vector<stage::PurchaseProduct> sampleProducts() {
    stage::PurchaseProduct removeAds;
    removeAds.name = "remove-ads";
    removeAds.id = "com.example.removeads";
    removeAds.priceValue = 240.0f;
    removeAds.currencyCode = "JPY";
    stage::PurchaseProduct pack = removeAds;
    pack.name = "newbie-pack";
    pack.id = "com.example.newbie";
    pack.priceValue = 480.0f;
    return {removeAds, pack};
}

TEST(PurchasePlugin, RecordsRequestsInOrder) {
    auto& plugin = stage::RecordingPurchasePlugin::install();
    EXPECT_EQ(&stage::purchasePlugin(), &plugin);
    EXPECT_EQ(stage::recordingPurchasePlugin(), &plugin);
    stage::purchasePlugin().init();
    stage::purchasePlugin().restore();
    stage::purchasePlugin().purchase("remove-ads");
    stage::purchasePlugin().refresh();
    const std::vector<PluginCall> expected{
        {"init", {""}}, {"restore", {}}, {"purchase", {"remove-ads"}}, {"refresh", {}}};
    EXPECT_EQ(plugin.recorded().calls(), expected);
    EXPECT_EQ(plugin.recorded().count("purchase"), 1);
    ASSERT_NE(plugin.recorded().last("purchase"), nullptr);
    EXPECT_EQ(plugin.recorded().last("purchase")->args[0], "remove-ads");
    EXPECT_EQ(plugin.recorded().last("absent"), nullptr);
}

TEST(PurchasePlugin, AutoCompleteAnswersLikeAStore) {
    RecordingListener listener;
    auto& plugin = stage::RecordingPurchasePlugin::install();
    plugin.setListener(&listener);
    plugin.setProducts(sampleProducts());
    plugin.purchase("remove-ads");
    EXPECT_TRUE(listener.heard.empty()) << "without auto-complete nothing answers";

    plugin.setAutoComplete(true);
    plugin.init();
    plugin.purchase("newbie-pack");
    plugin.purchase("no-such-thing");
    plugin.restore();
    plugin.refresh();
    const std::vector<std::string> expected{"initialized true",   "success newbie-pack",
                                            "failure no-such-thing: unknown product",
                                            "restored remove-ads", "restored newbie-pack",
                                            "restore complete true", "products 2"};
    EXPECT_EQ(listener.heard, expected);
    plugin.setListener(nullptr);
}

TEST(PurchasePlugin, InstallingKeepsTheListenerAndNullRestoresARecorder) {
    RecordingListener listener;
    stage::purchasePlugin().setListener(&listener);
    struct Silent : stage::PurchasePlugin {
        void init(const std::string&) override {}
        void purchase(const std::string&) override {}
        void restore() override {}
        void refresh() override {}
    };
    stage::installPurchasePlugin(std::make_unique<Silent>());
    EXPECT_EQ(stage::purchasePlugin().listener(), &listener);
    EXPECT_EQ(stage::recordingPurchasePlugin(), nullptr);
    stage::installPurchasePlugin(nullptr);
    ASSERT_NE(stage::recordingPurchasePlugin(), nullptr);
    EXPECT_EQ(stage::purchasePlugin().listener(), &listener);
    stage::purchasePlugin().setListener(nullptr);
}

TEST(GamesServicePlugin, RecordsEveryOperationWithItsArguments) {
    auto& plugin = stage::RecordingGamesServicePlugin::install();
    auto& games = stage::gamesServicePlugin();
    games.init();
    games.signIn(true);
    games.submitScore("board", 1234567890123LL);
    games.requestOwnScore("board", stage::leaderboard::kAllTime, stage::leaderboard::kPublic);
    games.requestPlayerCenteredScores("board", 2, 2, 1);
    games.showLeaderboard("");
    games.unlockAchievement("first");
    games.incrementAchievement("steps", 3);
    games.showAchievements();
    const char bytes[] = {'{', '}', '\0', 'x'};
    games.saveGameData("TestCloud", bytes, sizeof bytes);
    games.loadGameData("TestCloud");
    games.signOut();
    const std::vector<PluginCall> expected{
        {"init", {}},
        {"signIn", {"true"}},
        {"submitScore", {"board", "1234567890123"}},
        {"requestOwnScore", {"board", "2", "1"}},
        {"requestPlayerCenteredScores", {"board", "2", "2", "1"}},
        {"showLeaderboard", {""}},
        {"unlockAchievement", {"first"}},
        {"incrementAchievement", {"steps", "3"}},
        {"showAchievements", {}},
        {"saveGameData", {"TestCloud", std::string(bytes, sizeof bytes)}},
        {"loadGameData", {"TestCloud"}},
        {"signOut", {}},
    };
    EXPECT_EQ(plugin.recorded().calls(), expected);
    EXPECT_EQ(plugin.savedGame("TestCloud"), std::string(bytes, sizeof bytes)) << "raw bytes, zero byte included";
}

TEST(GamesServicePlugin, AccountFactsAreShownOnlyWhileSignedIn) {
    auto& plugin = stage::RecordingGamesServicePlugin::install();
    plugin.setPlayerId("player-1");
    plugin.setAccountField("display_name", "Ren");
    EXPECT_FALSE(plugin.isSignedIn());
    EXPECT_EQ(plugin.playerId(), "");
    EXPECT_EQ(plugin.playerAccountField("display_name"), "");
    plugin.setSignedIn(true);
    EXPECT_EQ(plugin.playerId(), "player-1");
    EXPECT_EQ(plugin.playerAccountField("display_name"), "Ren");
    EXPECT_EQ(plugin.playerAccountField("unknown"), "");
}

TEST(GamesServicePlugin, TestsFireCallbacksThroughTheListener) {
    RecordingListener listener;
    auto& plugin = stage::RecordingGamesServicePlugin::install();
    plugin.setListener(&listener);
    ASSERT_EQ(stage::gamesServicePlugin().listener(), &listener);
    stage::gamesServicePlugin().listener()->onGameDataLoaded({"TestCloud", "{\"a\":\"b\"}", 0}, "");
    EXPECT_EQ(listener.heard, std::vector<std::string>{"loaded TestCloud [{\"a\":\"b\"}] error []"});
    plugin.setListener(nullptr);
}

TEST(StoreReviewPlugin, RecordsPromptsAndSignificantEvents) {
    RecordingListener listener;
    auto& plugin = stage::RecordingStoreReviewPlugin::install();
    plugin.setListener(&listener);
    stage::storeReviewPlugin().init();
    stage::storeReviewPlugin().show(true);
    stage::storeReviewPlugin().userDidSignificantEvent(false);
    const std::vector<PluginCall> expected{{"init", {}}, {"show", {"true"}}, {"userDidSignificantEvent", {"false"}}};
    EXPECT_EQ(plugin.recorded().calls(), expected);
    stage::storeReviewPlugin().listener()->onRate();
    EXPECT_EQ(listener.heard, std::vector<std::string>{"rate"});
    plugin.setListener(nullptr);
}

TEST(AttributionPlugin, RecordsEventsWithTheirValuesAndNeverTheKey) {
    auto& plugin = stage::RecordingAttributionPlugin::install();
    auto& attribution = stage::attributionPlugin();
    attribution.setDeveloperKey("Wd3kQz7LpVn2Hs9TxR4bYe");
    attribution.appLaunched();
    attribution.trackEvent("af_purchase", {{"af_revenue", "480"}, {"af_currency", "JPY"}, {"af_quantity", "1"}});
    attribution.enteredBackground();
    const std::vector<PluginCall> expected{
        {"setDeveloperKey", {}},
        {"appLaunched", {}},
        {"trackEvent", {"af_purchase", "af_currency=JPY", "af_quantity=1", "af_revenue=480"}},
        {"enteredBackground", {}},
    };
    EXPECT_EQ(plugin.recorded().calls(), expected);
    EXPECT_EQ(plugin.developerKey(), "Wd3kQz7LpVn2Hs9TxR4bYe");
    ASSERT_EQ(plugin.events().size(), 1u);
    EXPECT_EQ(plugin.events()[0].values.at("af_revenue"), "480");
    EXPECT_EQ(plugin.recorded().names(),
              (std::vector<std::string>{"setDeveloperKey", "appLaunched", "trackEvent", "enteredBackground"}));
}

TEST(PluginCall, PrintsReadably) {
    EXPECT_EQ(testing::PrintToString(PluginCall{"submitScore", {"board", "10"}}), "submitScore(\"board\", \"10\")");
}

}  // namespace
