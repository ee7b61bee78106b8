#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "services/SingleInstance.h"
#include "stage/Geometry.h"
#include "stage/plugins/GamesServicePlugin.h"
#include "stage/plugins/PurchasePlugin.h"
#include "stage/plugins/StoreReviewPlugin.h"

class CommonListener;
class GameCenterListener;
class InAppPurchaseListener;
class SocialShareListener;
class StoreReviewListener;
class Vidiradu;

// Nothing in the game behaves differently by mode; it is kept for tools and logs.
enum class GameMode : int32_t {
    Cheat = 0,
    Debug = 1,
    DebugAndCheat = 2,
    Hint = 3,
    Release = 4,
};

// The process-wide context: screen metrics every layout reads, the player's
// gender and language, how many contacts are unlocked and when each one comes,
// and the listener slots through which the platform plug-ins report back.
// Created on first use (right after the launch sets the design resolution).
class Game : public stage::PurchasePluginListener,
             public stage::GamesServicePluginListener,
             public stage::StoreReviewPluginListener {
public:
    static constexpr int kContactSlots = 10;
    // The names the purchase plug-in knows the two products by.
    static constexpr const char* kRemoveAdsProduct = "remove-ads";
    static constexpr const char* kNewbiePackProduct = "newbie-pack";

    // The instance; the first call constructs it and runs init().
    static Game* getInstance();
    // Deletes the instance; the next getInstance() builds a fresh one.
    static void destroyInstance();
    // True while an instance exists (asking creates none).
    static bool hasInstance();

    ~Game() override;

    // The one-time start-up of the services (GameStartup.cpp); later calls return at once.
    void init();
    // Reloads gender and contact count from storage and resets both unlock tables.
    void loadData();

    void setMode(GameMode mode) { this->mode = mode; }
    GameMode getMode() const { return mode; }
    bool isDebugMode() const { return mode == GameMode::Debug || mode == GameMode::DebugAndCheat; }
    bool isCheatMode() const { return mode == GameMode::Cheat || mode == GameMode::DebugAndCheat; }
    bool isHintMode() const { return mode == GameMode::Hint; }
    // "Cheat", "Debug", "Debug & Cheat", "Hint", "Release", or "Unknown".
    static const char* getModeName(GameMode mode);

    // "cn", "ja" or "en", by the device language.
    static std::string getLanguage();
    // True when the screen is at least 16:9 tall.
    static bool isTallScreenSize();

    // The deferred interstitial, stepped every frame by the main scene and the gift viewer (GameStartup.cpp).
    void imobileWithDelate(float dt);
    // Pays the idle income for the time the app was away, in slices of an hour at most.
    void calcVidiraduAfterSleep();
    // The host's message handler (installed by init()).
    static void onCommonCallback(const std::string& key, const std::string& value);

    void setCommonListener(CommonListener* listener) { commonListener = listener; }
    void setInAppPurchaseListener(InAppPurchaseListener* listener) { inAppPurchaseListener = listener; }
    void setGameCenterListener(GameCenterListener* listener) { gameCenterListener = listener; }
    void setSocialShareListener(SocialShareListener* listener) { socialShareListener = listener; }
    void setStoreReviewListener(StoreReviewListener* listener) { storeReviewListener = listener; }

    // Kept for callers; they do nothing.
    void startProcess() {}
    void stopProcess() {}
    void logInFacebook() {}
    void logOutFacebook() {}
    bool isLoggedInFacebook() const { return false; }
    void showSocialMediaPromotion() {}

    // Store, games-service and review requests (GameStoreCallbacks.cpp). The
    // plug-in listener overrides that go with them are declared beside these.
    void purchaseProduct(const std::string& name);
    void restoreProduct();
    void refreshProducts();
    void trackAttributionEvent(const std::string& eventName);
    void review();
    void showReview(bool force);
    void showSignificantEventReview(bool canPrompt);
    void signInGameCenter();
    void signOutGameCenter();
    bool isSignedInGameCenter();
    std::string getGameCenterAccountId();
    std::string getGameCenterAccountInfo(const std::string& field);
    void submitScore(const std::string& board, int64_t score);
    void postLeaderboardScore(const std::string& board, int64_t score);
    void retrieveScore(const std::string& board, int timeSpan, int collection);
    void getLeaderboardScore(const std::string& board, int timeSpan, int collection);
    void showLeaderboard(const std::string& board, bool all);
    void unlockAchievement(const std::string& name);
    void incrementAchievement(const std::string& name, int steps);
    void showAchievements();
    void retrieveRanking(const std::string& board);
    void getLeaderboardRanking(const std::string& board);
    // Stores and unlocks what a product gives (its flags, no ads, the starter
    // pack's double speed), whether or not a screen is listening. False when
    // it was granted already or is no product of the game.
    bool grantPurchase(const std::string& name);

    // Plug-in callbacks (GameStoreCallbacks.cpp); the ones not listed do nothing.
    void onSuccess(const stage::PurchaseProduct& product) override;
    void onRestored(const stage::PurchaseProduct& product) override;
    void onProductRequestSuccess(const std::vector<stage::PurchaseProduct>& products) override;
    void onProductRequestFailure(const std::string& message) override;
    void onConnectionStatusChanged(stage::GamesServiceConnection status, const std::string& message) override;
    void onScoreSubmitted(const std::string& board, int64_t score, bool dailyBest, bool weeklyBest,
                          bool allTimeBest) override;
    void onOwnScore(const std::string& board, int64_t score, int timeSpan, int collection) override;
    void onPlayerCenteredScores(const std::string& board, const std::string& json, int timeSpan,
                                int collection) override;
    void onAchievementUnlocked(const std::string& name, bool newly) override;
    void onIncrementalAchievementUnlocked(const std::string& name) override;
    void onIncrementalAchievementStep(const std::string& name, double steps) override;
    void onGameDataSaved(bool ok, const std::string& error) override;
    void onGameDataLoaded(const stage::SavedGame& game, const std::string& error) override;
    void onDeclineToRate() override;
    void onRate() override;
    void onRemindLater() override;

    // Screen metrics in design units (SCREEN_GL_SIZE in pixels), written by the constructor.
    static stage::Size SCREEN_SIZE;
    static stage::Vec2 SCREEN_CENTER;
    static stage::Size SCREEN_GL_SIZE;
    static stage::Size SCREEN_BASE_SIZE;
    static float SCREEN_SAFE_TOP;
    static float SCREEN_SAFE_BOTTOM;
    static float SCREEN_SAFE_LEFT;
    static float SCREEN_SAFE_RIGHT;
    static float SCREEN_SAFE_WIDTH;
    static float SCREEN_SAFE_HEIGHT;

    // The idle-income engine, created by the start-up.
    std::unique_ptr<Vidiradu> idleIncome;
    // 0 selects the player keys marked M, 1 those marked F.
    int32_t gender = 1;
    // Contacts unlocked so far, 1 to 10.
    int32_t _contectNum = 1;
    // Seconds after the first play at which each unlock position sends its first message.
    std::array<int32_t, kContactSlots> contactDelays{};
    // The contact number unlocked at each position.
    std::array<int32_t, kContactSlots> contactOrder{};
    float interstitialTimer = 0.0f;
    bool interstitialPending = false;
    int32_t selectLanguage = 0;
    bool newbiePackBought = false;
    bool initialized = false;
    GameMode mode = static_cast<GameMode>(5);
    CommonListener* commonListener = nullptr;
    InAppPurchaseListener* inAppPurchaseListener = nullptr;
    GameCenterListener* gameCenterListener = nullptr;
    SocialShareListener* socialShareListener = nullptr;
    StoreReviewListener* storeReviewListener = nullptr;

    static constexpr std::array<int32_t, kContactSlots> kContactDelays{0,     60,    180,   480,   1800,
                                                                       7200,  14400, 43200, 43200, 46800};
    static constexpr std::array<int32_t, kContactSlots> kContactOrder{0, 2, 1, 9, 6, 3, 7, 8, 4, 5};

    // The safe band for a screen shape: edges of the usable area from the
    // engine's safe rectangle (rounded, made non-negative), clamped to 852
    // units across on squat screens and 1266 high on tall portrait ones.
    struct SafeEdges {
        float left = 0.0f;
        float bottom = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
    };
    static SafeEdges computeSafeEdges(stage::Size frame, stage::Size screen, stage::Rect safeArea);

private:
    friend class SingleInstance<Game>;
    Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void readScreenMetrics();
    void loadSettings();
    void fillUnlockTables();

    // Start-up steps, in order (GameStartup.cpp); each later service fills in its own.
    void startPurchasePlugin();
    void prepareHostServices();
    void startSessionLogin();
    void configureAds();
    void installHostMessageHandler();
    void startIdleIncome();
    void logAdvertisingId();
};
