#pragma once
#include <jni.h>

#include <cstdint>
#include <string>

// The single door from the game to the Java host activity. Every operation is
// one synchronous call of an instance method of the host's singleton object;
// with no host (no VM, no class, no object or no method) it does nothing and
// returns its default. Host events come back through native methods that the
// registration operations install, each forwarding to one callback slot.
class CommonFunction final {
public:
    // Slash path of the host class.
    static constexpr const char* kHostClass = "com/tessaly/gameengine/CommonFunction";

    using PermissionCallback = void (*)(int32_t code, bool granted);
    using CommonCallback = void (*)(const std::string& key, const std::string& value);
    using DownloadStateCallback = void (*)(int32_t state);
    using DownloadProgressCallback = void (*)(int64_t overallTotal, int64_t overallProgress, int64_t timeRemaining,
                                              float speed);
    using AdsCallback = void (*)();
    using NetworkCallback = void (*)(bool connected, const std::string& message);
    using PurchaseSuccessCallback = void (*)(const std::string& product, const std::string& receipt);
    using PurchaseFailureCallback = void (*)(const std::string& product);
    using NativeAdCallback = void (*)(const std::string& title, const std::string& text, const std::string& icon,
                                      const std::string& image, const std::string& action);

    // The one instance, created on first use and kept for the process.
    static CommonFunction* getInstance();
    // Deletes the instance and the callbacks handed to it; the next getInstance() makes a fresh one.
    static void destroyInstance();

    virtual void setAppSession(bool session);
    virtual bool getAppSession();
    virtual bool checkPermissionReadExternal();
    virtual void grantPermissionReadExternal();
    virtual bool checkExpansionFiles();
    virtual void downloadExpansionFiles();
    virtual void showAdMobTestSuite(const std::string& appId);
    virtual std::string getPackageName();
    virtual std::string getPackageVersion();
    virtual std::string getOSVersion();
    virtual std::string getModelName();
    virtual int getMemorySize();
    virtual std::string getIDFA();
    virtual std::string getADID();
    virtual std::string getCountryCode();
    virtual long long getCurrentTime();
    virtual bool isAppInstalled(const std::string& applicationId);
    virtual bool isTablet();
    virtual void initLoadingIndicator();
    virtual void showLoadingIndicator(const std::string& text);
    virtual void hideLoadingIndicator();
    virtual bool isGoogleApiAvailable();
    virtual bool isChinaRelease();
    // Told once each time saving the player's progress starts or stops failing.
    virtual void setSavesFailing(bool failing);
    virtual void setPermissionCallback(PermissionCallback callback);
    virtual void setCommonCallback(CommonCallback callback);
    virtual void setDownloadCallback(DownloadStateCallback stateCallback, DownloadProgressCallback progressCallback);
    virtual void setAdsInterstitialCallback(AdsCallback ready, AdsCallback started, AdsCallback reward,
                                            AdsCallback closed, AdsCallback failed);
    virtual void setAdsVideoCallback(AdsCallback ready, AdsCallback started, AdsCallback reward, AdsCallback closed,
                                     AdsCallback failed);

    // Haptic feedback does nothing on this platform.
    virtual void initHapticFeedback();
    virtual void createHapticFeedbackImpact(int style);
    virtual void generateHapticFeedbackImpact();
    virtual void destroyHapticFeedbackImpact();
    virtual void createHapticFeedbackNotification();
    virtual void generateHapticFeedbackNotification(int type);
    virtual void destroyHapticFeedbackNotification();
    virtual void createHapticFeedbackSelection();
    virtual void generateHapticFeedbackSelection();
    virtual void destroyHapticFeedbackSelection();

    virtual void initNetworkTools();
    virtual void checkNetworkConnection(const std::string& address);
    virtual void setNetworkCallback(NetworkCallback callback);

    virtual bool checkNotificationPermission();
    virtual void grantNotificationPermission();
    virtual bool registerNotification();
    virtual void unregisterNotification();
    virtual void scheduleNotification(const std::string& message, const std::string& identifier, int minutes,
                                      int seconds, bool flag, int number);
    virtual bool isNotificationScheduled(const std::string& identifier);
    virtual std::string getScheduledNotifications();
    virtual void cancelNotification(const std::string& identifier);
    virtual void cancelAllNotifications();

    virtual void initPurchaseValidator();
    virtual void restorePurchase();
    // Purchases go through the purchase plug-in; this does nothing.
    virtual void setInAppPurchaseCallback(PurchaseSuccessCallback success, PurchaseFailureCallback failure);

    virtual void initGameShare();
    virtual void setGameShareInfo(const std::string& title, const std::string& link, const std::string& message,
                                  const std::string& imagePath);
    virtual void showGameShare();
    virtual void showGameShareMail(const std::string& recipient, const std::string& subject,
                                   const std::string& body);
    virtual void showGameShareTwitter();
    virtual void showGameShareFacebook();
    virtual void showGameShareLine();
    virtual void showGameShareInstagram();
    virtual void showGameShareWeibo();
    virtual void initUserConsent();
    virtual void setUserConsent(bool consent);
    virtual void showAlert(const std::string& title, const std::string& message, const std::string& link,
                           const std::string& positive, const std::string& negative);

    // Adfurikun.
    virtual void initAdfurikun();
    virtual void createAdfurikunInterstitial(const std::string& placement, bool flag);
    virtual bool isAdfurikunInterstitialReady(const std::string& placement);
    virtual void showAdfurikunInterstitial(const std::string& placement, bool force);
    virtual void createAdfurikunVideo(const std::string& placement);
    virtual bool isAdfurikunVideoReady();
    virtual void showAdfurikunVideo();
    virtual void createAdfurikunNativeVideo(const std::string& placement, float x, float y, float width,
                                            float height, float screenWidth, float screenHeight, float frameWidth,
                                            float frameHeight);
    virtual void showAdfurikunNativeVideo();
    virtual void hideAdfurikunNativeVideo();

    // AdGeneration.
    virtual void initAdGeneration();
    virtual void createAdGenerationBanner(int bannerId, const std::string& placement, float x, float y, float width,
                                          float height, float screenWidth, float screenHeight, float frameWidth,
                                          float frameHeight, bool flag);
    virtual void showAdGenerationBanner(int bannerId);
    virtual void hideAdGenerationBanner(int bannerId);

    // AdMob.
    virtual void initAdmob(const std::string& appId);
    // The trailing flag is accepted like the other networks' but not passed to the host.
    virtual void createAdmobBanner(int bannerId, const std::string& placement, float x, float y, float width,
                                   float height, float screenWidth, float screenHeight, float frameWidth,
                                   float frameHeight, bool flag);
    virtual void showAdmobBanner(int bannerId);
    virtual void hideAdmobBanner(int bannerId);
    virtual void createAdmobInterstitial(const std::string& placement, bool flag);
    virtual bool isAdmobInterstitialReady(const std::string& placement);
    virtual void showAdmobInterstitial(const std::string& placement, bool force);
    virtual void createAdmobVideo(const std::string& placement);
    virtual bool isAdmobVideoReady();
    virtual void showAdmobVideo();
    virtual void createAdmobNative();
    virtual void setAdsAdmobNativeCallback(NativeAdCallback callback);

    // AnyThink.
    virtual void initAnyThink(const std::string& appId, const std::string& appKey);
    virtual void createAnyThinkBanner(int bannerId, const std::string& placement, float x, float y, float width,
                                      float height, float screenWidth, float screenHeight, float frameWidth,
                                      float frameHeight, bool flag);
    virtual void showAnyThinkBanner(int bannerId);
    virtual void hideAnyThinkBanner(int bannerId);
    virtual void createAnyThinkInterstitial(const std::string& placement, bool flag);
    virtual bool isAnyThinkInterstitialReady(const std::string& placement);
    virtual void showAnyThinkInterstitial(const std::string& placement, bool force);
    virtual void createAnyThinkVideo(const std::string& placement);
    virtual bool isAnyThinkVideoReady();
    virtual void showAnyThinkVideo();

    // AppLovin.
    virtual void initAppLovin();
    virtual void createAppLovinBanner(int bannerId, float x, float y, float width, float height, float screenWidth,
                                      float screenHeight, float frameWidth, float frameHeight);
    virtual void showAppLovinBanner(int bannerId);
    virtual void hideAppLovinBanner(int bannerId);
    virtual void createAppLovinInterstitial(bool flag);
    virtual bool isAppLovinInterstitialReady();
    virtual void showAppLovinInterstitial(bool force);
    virtual void createAppLovinVideo();
    virtual bool isAppLovinVideoReady();
    virtual void showAppLovinVideo();

    // Fluct.
    virtual void initFluct();
    virtual void createFluctInterstitial(const std::string& mediaId, const std::string& unitId, bool flag);
    virtual bool isFluctInterstitialReady(const std::string& unitId);
    virtual void showFluctInterstitial(const std::string& unitId, bool force);
    virtual void createFluctVideo(const std::string& mediaId, const std::string& unitId);
    virtual bool isFluctVideoReady();
    virtual void showFluctVideo();

    // i-mobile.
    virtual void initImobile(const std::string& publisherId, const std::string& mediaId);
    virtual void createImobile(const std::string& spotId, bool flag);
    virtual bool isImobileReady(const std::string& spotId);
    virtual void showImobile(const std::string& spotId, bool force);

    // ironSource.
    virtual void initIronSource(const std::string& appKey);
    virtual void createIronSourceBanner(int bannerId, const std::string& placement, float x, float y, float width,
                                        float height, float screenWidth, float screenHeight, float frameWidth,
                                        float frameHeight);
    virtual void showIronSourceBanner(int bannerId);
    virtual void hideIronSourceBanner(int bannerId);
    virtual void createIronSourceInterstitial();
    virtual bool isIronSourceInterstitialReady();
    virtual void showIronSourceInterstitial(const std::string& placement, bool force);
    virtual void createIronSourceVideo();
    virtual bool isIronSourceVideoReady();
    virtual void showIronSourceVideo(const std::string& placement);

    // Mintegral.
    virtual void initMintegral(const std::string& appId, const std::string& appKey);
    virtual void createMintegralBanner(int bannerId, const std::string& placement, float x, float y, float width,
                                       float height, float screenWidth, float screenHeight, float frameWidth,
                                       float frameHeight);
    virtual void showMintegralBanner(int bannerId);
    virtual void hideMintegralBanner(int bannerId);
    virtual void createMintegralInterstitial(const std::string& placementId, const std::string& unitId, bool flag);
    virtual bool isMintegralInterstitialReady();
    virtual void showMintegralInterstitial(bool force);
    virtual void createMintegralVideo(const std::string& unitId);
    virtual bool isMintegralVideoReady();
    virtual void showMintegralVideo();

    // nend.
    virtual void initNend();
    virtual void createNendInterstitial(const std::string& apiKey, const std::string& spotId);
    virtual void showNendInterstitial(bool force);
    virtual void createNendInterstitialVideo(const std::string& apiKey, const std::string& spotId,
                                             const std::string& userId, const std::string& fallbackSpot, bool flag);
    virtual bool isNendInterstitialVideoReady(const std::string& spotId);
    virtual void showNendInterstitialVideo(const std::string& spotId, bool force);
    virtual void createNendFullBoard(const std::string& apiKey, const std::string& spotId, bool flag);
    virtual bool isNendFullBoardReady(const std::string& spotId);
    virtual void showNendFullBoard(const std::string& spotId, bool force);

    // Yomob.
    virtual void initYomob(const std::string& appId);
    virtual void createYomobBanner(int bannerId, const std::string& placement, float x, float y, float width,
                                   float height, float screenWidth, float screenHeight, float frameWidth,
                                   float frameHeight);
    virtual void showYomobBanner(int bannerId);
    virtual void hideYomobBanner(int bannerId);
    virtual void createYomobInterstitial(const std::string& sceneId, const std::string& unitId, bool flag);
    virtual bool isYomobInterstitialReady();
    virtual void showYomobInterstitial(bool force);
    virtual void createYomobVideo(const std::string& sceneId);
    virtual bool isYomobVideoReady();
    virtual void showYomobVideo();
    virtual void showYomobTestView();

    virtual void logEvent(const std::string& name);
    virtual void logIAP(const std::string& productId, const std::string& name, const std::string& currency,
                        float price, const std::string& transactionId);
    virtual void logAchieveLevelEvent(const std::string& level);
    virtual std::string getSavedDataJsonString();
    // The host's singleton object as a new local reference, or null when there is none.
    virtual jobject getJavaInstance();

    // Always 0 on this platform.
    float getStatusBar();
    void createAnyThinkNative(int nativeId, std::string placement, float x, float y, float width, float height,
                              float screenWidth, float screenHeight, float frameWidth, float frameHeight, bool flag);
    void showAnyThinkNative(int nativeId);
    void hideAnyThinkNative(int nativeId);
    void changeAnyThinkPosY(int nativeId, float y);
    void openOtherApp(const std::string& applicationId);

    // Callback slots, read by the native methods the host calls.
    PermissionCallback permissionCallback = nullptr;
    CommonCallback commonCallback = nullptr;
    DownloadStateCallback downloadStateCallback = nullptr;
    DownloadProgressCallback downloadProgressCallback = nullptr;
    AdsCallback interstitialReadyCallback = nullptr;
    AdsCallback interstitialStartedCallback = nullptr;
    AdsCallback interstitialRewardCallback = nullptr;
    AdsCallback interstitialClosedCallback = nullptr;
    AdsCallback interstitialFailedCallback = nullptr;
    AdsCallback videoReadyCallback = nullptr;
    AdsCallback videoStartedCallback = nullptr;
    AdsCallback videoRewardCallback = nullptr;
    AdsCallback videoClosedCallback = nullptr;
    AdsCallback videoFailedCallback = nullptr;
    NetworkCallback networkCallback = nullptr;
    // Kept for the host contract; nothing sets or reads them.
    NetworkCallback reservedCallback1 = nullptr;
    NetworkCallback reservedCallback2 = nullptr;
    // Stored by setAdsAdmobNativeCallback and never called.
    NativeAdCallback admobNativeCallback = nullptr;

private:
    CommonFunction() = default;
    // Only destroyInstance() deletes it; deliberately not virtual.
    ~CommonFunction() = default;
    CommonFunction(const CommonFunction&) = delete;
    CommonFunction& operator=(const CommonFunction&) = delete;
};
