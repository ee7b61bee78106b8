// Game's side of the purchase, games-service and store-review plug-ins: the
// requests it makes of them and what it does with each of their callbacks.
#include <locale>
#include <map>
#include <sstream>

#include <rapidjson/document.h>

#include "app/Game.h"
#include "app/GameCenterListener.h"
#include "app/InAppPurchaseListener.h"
#include "app/StoreReviewListener.h"
#include "monetisation/AdsManager.h"
#include "monetisation/CommonFunction.h"
#include "services/BuildSettings.h"
#include "services/DataManager.h"
#include "services/GameKeys.h"
#include "services/ServerReply.h"
#include "stage/Log.h"
#include "stage/OpenUrl.h"
#include "stage/plugins/AttributionPlugin.h"

namespace {

constexpr const char* kPurchaseEvent = "af_purchase";

// The leaderboard codes of a player-centred request: all-time, public, one entry.
constexpr int kRankingTimeSpan = 2;
constexpr int kRankingCollection = 2;
constexpr int kRankingCount = 1;

// A price as the standard stream writes it (six significant digits, no
// trailing zeros), independent of the process locale.
std::string revenueText(float price) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << price;
    return out.str();
}

}  // namespace

// Requests.

void Game::purchaseProduct(const std::string& name) {
    stage::logDebug("xsxs name: %s", name.c_str());
    stage::purchasePlugin().purchase(name);
}

void Game::restoreProduct() { stage::purchasePlugin().restore(); }

void Game::refreshProducts() { stage::purchasePlugin().refresh(); }

void Game::trackAttributionEvent(const std::string& eventName) {
    stage::attributionPlugin().trackEvent(eventName, {{"af_quantity", "1"}});
}

void Game::showReview(bool force) { stage::storeReviewPlugin().show(force); }

void Game::showSignificantEventReview(bool canPrompt) { stage::storeReviewPlugin().userDidSignificantEvent(canPrompt); }

void Game::signInGameCenter() { stage::gamesServicePlugin().signIn(true); }

void Game::signOutGameCenter() { stage::gamesServicePlugin().signOut(); }

bool Game::isSignedInGameCenter() { return stage::gamesServicePlugin().isSignedIn(); }

std::string Game::getGameCenterAccountId() { return stage::gamesServicePlugin().playerId(); }

std::string Game::getGameCenterAccountInfo(const std::string& field) {
    return stage::gamesServicePlugin().playerAccountField(field);
}

void Game::submitScore(const std::string& board, int64_t score) {
    stage::gamesServicePlugin().submitScore(board, score);
}

void Game::postLeaderboardScore(const std::string& board, int64_t score) { submitScore(board, score); }

void Game::retrieveScore(const std::string& board, int timeSpan, int collection) {
    stage::GamesServicePlugin& service = stage::gamesServicePlugin();
    if (service.isSignedIn()) {
        service.requestOwnScore(board, timeSpan, collection);
    } else {
        service.signIn(true);
    }
}

void Game::getLeaderboardScore(const std::string& board, int timeSpan, int collection) {
    retrieveScore(board, timeSpan, collection);
}

void Game::showLeaderboard(const std::string& board, bool all) {
    stage::GamesServicePlugin& service = stage::gamesServicePlugin();
    if (service.isSignedIn()) {
        service.showLeaderboard(all ? std::string() : board);
    } else {
        service.signIn(true);
    }
}

void Game::unlockAchievement(const std::string& name) { stage::gamesServicePlugin().unlockAchievement(name); }

void Game::incrementAchievement(const std::string& name, int steps) {
    stage::gamesServicePlugin().incrementAchievement(name, steps);
}

void Game::showAchievements() {
    stage::GamesServicePlugin& service = stage::gamesServicePlugin();
    if (service.isSignedIn()) {
        service.showAchievements();
    } else {
        service.signIn(true);
    }
}

void Game::retrieveRanking(const std::string& board) {
    stage::gamesServicePlugin().requestPlayerCenteredScores(board, kRankingTimeSpan, kRankingCollection, kRankingCount);
}

void Game::getLeaderboardRanking(const std::string& board) { retrieveRanking(board); }

bool Game::grantPurchase(const std::string& name) {
    const bool newbiePack = name == kNewbiePackProduct;
    if (!newbiePack && name != kRemoveAdsProduct) return false;
    const bool granted = gamekeys::load(gamekeys::kRemoveAds) && (!newbiePack || gamekeys::load(gamekeys::kNewbiePack));
    {
        // Both flags of the starter pack, or neither, survive a crash.
        DataManager::SaveGroup group;
        gamekeys::save(gamekeys::kRemoveAds, true);
        if (newbiePack) gamekeys::save(gamekeys::kNewbiePack, true);
    }
    AdsManager::getInstance()->removeAds();
    if (newbiePack) newbiePackBought = true;
    return !granted;
}

// Purchase plug-in callbacks. Failures, cancels and the end of a restore are
// not reported to the player here, and nothing is stored for them. A product
// is granted here and not by the screen that asked for it: the store may
// report a purchase before the main scene exists (one left pending at the
// last launch), and a report with no listener would otherwise unlock nothing
// until a restore.

void Game::onSuccess(const stage::PurchaseProduct& product) {
    const bool known = product.name == kNewbiePackProduct || product.name == kRemoveAdsProduct;
    const bool granted = grantPurchase(product.name);
    if (inAppPurchaseListener != nullptr) inAppPurchaseListener->onInAppPurchaseSuccess(product);
    if (known && !granted) {
        // The store reports a purchase again until it is acknowledged; it was counted the first time.
        stage::log("Game: %s was reported bought again; it was granted and tracked before", product.name.c_str());
        return;
    }
    // Reported twice on purpose: the short form first, then with the product's details.
    trackAttributionEvent(kPurchaseEvent);
    stage::attributionPlugin().trackEvent(kPurchaseEvent, {{"af_content_id", product.id},
                                                           {"af_revenue", revenueText(product.priceValue)},
                                                           {"af_currency", product.currencyCode},
                                                           {"af_quantity", "1"}});
}

void Game::onRestored(const stage::PurchaseProduct& product) {
    grantPurchase(product.name);
    if (inAppPurchaseListener != nullptr) inAppPurchaseListener->onInAppPurchaseRestored(product);
}

void Game::onProductRequestSuccess(const std::vector<stage::PurchaseProduct>& products) {
    if (inAppPurchaseListener != nullptr) inAppPurchaseListener->onInAppPurchaseProductRequestSuccess(products);
}

void Game::onProductRequestFailure(const std::string& message) {
    if (inAppPurchaseListener != nullptr) inAppPurchaseListener->onInAppPurchaseProductRequestFailed(message);
}

// Games-service callbacks. Errors, the achievement list, step counts and
// reveals are not handed on.

void Game::onConnectionStatusChanged(stage::GamesServiceConnection status, const std::string& message) {
    if (gameCenterListener != nullptr) {
        gameCenterListener->onGameCenterConnectionStatusChanged(static_cast<int>(status), message);
    }
}

void Game::onScoreSubmitted(const std::string& board, int64_t score, bool dailyBest, bool weeklyBest,
                            bool allTimeBest) {
    if (gameCenterListener != nullptr) {
        gameCenterListener->onGameCenterScoreSubmitted(board, score, dailyBest, weeklyBest, allTimeBest);
    }
}

void Game::onOwnScore(const std::string& board, int64_t score, int timeSpan, int collection) {
    if (gameCenterListener != nullptr) gameCenterListener->onGameCenterOwnScore(board, score, timeSpan, collection);
}

void Game::onPlayerCenteredScores(const std::string& board, const std::string& json, int, int) {
    if (gameCenterListener == nullptr) return;
    // The text comes from the games service: parsed without recursion, so no nesting can exhaust the stack.
    rapidjson::Document reply;
    if (!serverreply::parseObject(json, reply)) {
        stage::log("Game: the player-centred scores of %s are not a JSON object", board.c_str());
        return;
    }
    auto rank = reply.FindMember("rank");
    if (rank == reply.MemberEnd() || !rank->value.IsInt()) {
        stage::log("Game: the player-centred scores of %s carry no integer rank", board.c_str());
        return;
    }
    gameCenterListener->onGameCenterRank(board, rank->value.GetInt());
}

void Game::onAchievementUnlocked(const std::string& name, bool newly) {
    if (gameCenterListener != nullptr) gameCenterListener->onGameCenterAchievementUnlocked(name, newly);
}

void Game::onIncrementalAchievementUnlocked(const std::string& name) {
    if (gameCenterListener != nullptr) gameCenterListener->onGameCenterIncrementalAchievementUnlocked(name);
}

void Game::onIncrementalAchievementStep(const std::string& name, double steps) {
    if (gameCenterListener != nullptr) gameCenterListener->onGameCenterIncrementalAchievementStep(name, steps);
}

void Game::onGameDataSaved(bool ok, const std::string&) { DataManager::getInstance()->onSaveGameData(ok); }

void Game::onGameDataLoaded(const stage::SavedGame& game, const std::string& error) {
    if (!error.empty()) {
        stage::log("Game: saved game not loaded: %s", error.c_str());
        return;
    }
    DataManager::getInstance()->onLoadGameData(game.data);
}

// Store-review callbacks. The prompt being shown is not handed on.

void Game::onDeclineToRate() {
    if (storeReviewListener != nullptr) storeReviewListener->onStoreReviewDecline();
}

void Game::onRate() {
    if (storeReviewListener != nullptr) storeReviewListener->onStoreReviewRate();
}

void Game::onRemindLater() {
    if (storeReviewListener != nullptr) storeReviewListener->onStoreReviewRemindLater();
}

// The store page of this app, from the settings' page template and the host's package name.
void Game::review() {
    const std::string packageName = CommonFunction::getInstance()->getPackageName();
    if (packageName.empty()) {
        // Without the host's package name the page would be the store's error page.
        stage::log("Game: no package name from the host; the store page is not opened");
    } else {
        stage::openURL(BuildSettings::getInstance()->storePageAddress(packageName));
    }
    if (storeReviewListener != nullptr) storeReviewListener->onStoreReviewRate();
}
