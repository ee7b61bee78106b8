#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "monetisation/AdsBanner.h"
#include "monetisation/AdsClick.h"
#include "monetisation/AdsListener.h"
#include "monetisation/AdsWebView.h"
#include "monetisation/Gravity.h"
#include "stage/Geometry.h"
#include "stage/Ref.h"

class AdsCrossPromotion;

namespace stage {
class Node;
class WebView;
struct HttpResponse;
}  // namespace stage

// The one door to advertising. Owns the ad state of the process (ads removed,
// a full-screen ad on screen, paused), turns the host's ad events into
// listener calls with the audio paused around full-screen ads, answers
// readiness across the networks in a fixed order, and forwards every network
// operation to the bridge under its guard:
//   guard A: (ads present and no interstitial showing) or the force flag;
//   guard V: no rewarded video showing;
//   guard R: ads present.
// Everything runs on the main thread.
class AdsManager {
public:
    // Created (and initialised) on first use; lives for the process.
    static AdsManager* getInstance();
    // Deletes the instance so the next getInstance() builds a fresh one, as a
    // new process would (tests; the host never calls it).
    static void destroyInstance();

    void init();
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    void mayPause() {}
    void update(float dt, stage::Node* node);
    // A full-screen ad is up or a click-ad reward is pending: audio stays paused.
    bool isInterrupting() const;

    // Releases the house-ad icon, hides and destroys every web-view ad and
    // banner for good; from then on the guards refuse work. The more-app page stays.
    void removeAds();
    bool isRemovedAds() const { return adsRemoved_; }
    void setHasDialogAds(bool hasDialogAds) { hasDialogAds_ = hasDialogAds; }
    bool getHasDialogAds() const { return hasDialogAds_; }

    // Store the listener; a set listener hears at once when an ad is already ready.
    void setAdsInterstitialListener(AdsInterstitialListener* listener);
    void setAdsVideoListener(AdsVideoListener* listener);
    void setAdsClickListener(AdsClickListener* listener) { clickListener_ = listener; }

    // The game's own entry points. Neither checks removal or showing; the callers do.
    bool isInterstitialReady();
    void showInterstitial(bool unused, bool force);
    bool isVideoReady();
    void showVideo();

    // AdMob.
    void initAdmob(const std::string& appId);
    void createInterstitialAdmob(const std::string& placement, bool flag);
    bool isInterstitialAdmobReady(const std::string& placement);
    void showInterstitialAdmob(const std::string& placement, bool force);
    void createVideoAdmob(const std::string& placement);
    bool isVideoAdmobReady();
    void showVideoAdmob();
    void createNativeAdmob();

    // AdGeneration; its native ads are not supported and do nothing.
    void initAdGeneration();
    void initNativeAdGeneration() {}
    void createNativeAdGeneration(int, const std::string&, float, float, float, float, float, float, float, float,
                                  const std::string&) {}

    // nend.
    void initNend();
    void createInterstitialNend(const std::string& apiKey, const std::string& spotId);
    void showInterstitialNend() {}
    void createInterstitialVideoNend(const std::string& apiKey, const std::string& spotId, const std::string& userId,
                                     const std::string& fallbackSpot, bool flag);
    bool isInterstitialVideoNendReady(const std::string& spotId);
    void showInterstitialVideoNend(const std::string&, bool) {}
    void createFullBoardNend(const std::string& apiKey, const std::string& spotId, bool flag);
    bool isFullBoardNendReady(const std::string& spotId);
    void showFullBoardNend(const std::string& spotId, bool force);

    // i-mobile.
    void initImobile(const std::string& publisherId, const std::string& mediaId);
    // Runs when ads are present or the flag is set.
    void createInterstitialImobile(const std::string& spotId, bool flag);
    bool isInterstitialImobileReady(const std::string& spotId);
    void showInterstitialImobile(const std::string& spotId, bool force);

    // Adfurikun.
    void initAdfurikun();
    void initVideoAdfurikun(const std::string& placement);
    void createVideoAdfurikun(const std::string& placement);
    bool isVideoAdfurikunReady();
    void showVideoAdfurikun();
    void createInterstitialAdfurikun(const std::string& placement, bool flag);
    bool isInterstitialAdfurikunReady(const std::string& placement);
    void showInterstitialAdfurikun(const std::string& placement, bool force);
    void createVideoAdfurikunNative(const std::string& placement, float x, float y, float width, float height,
                                    float screenWidth, float screenHeight, float frameWidth, float frameHeight);
    void showVideoAdfurikunNative();
    void hideVideoAdfurikunNative();

    // Yomob.
    void initYomob(const std::string& appId);
    void createVideoYomob(const std::string& sceneId);
    bool isVideoYomobReady();
    void showVideoYomob();
    void createInterstitialYomob(const std::string& sceneId, const std::string& unitId, bool flag);
    bool isInterstitialYomobReady();
    void showInterstitialYomob(bool force);

    // Mintegral.
    void initMintegral(const std::string& appId, const std::string& appKey);
    void createInterstitialMintegral(const std::string& placementId, const std::string& unitId, bool flag);
    bool isInterstitialMintegralReady();
    void showInterstitialMintegral(bool force);
    void createVideoMintegral(const std::string& unitId);
    bool isVideoMintegralReady();
    void showVideoMintegral();

    // AnyThink. init takes the key first; the host takes the id first.
    void initAnyThink(const std::string& appKey, const std::string& appId);
    void createInterstitialAnyThink(const std::string& placement, bool flag);
    bool isInterstitialAnyThinkReady(const std::string& placement);
    void showInterstitialAnyThink(const std::string& placement, bool force);
    void createVideoAnyThink(const std::string& placement);
    // The host's AnyThink video takes no placement; it is dropped.
    bool isVideoAnyThinkReady(const std::string& placement);
    void showVideoAnyThink(const std::string& placement);

    // Union has no host side.
    void initUnion(const std::string&) {}
    void createInterstitialUnion(const std::string&) {}
    void createInterstitialVideoUnion(const std::string&) {}
    void createVideoUnion(const std::string&) {}
    void showVideoUnion() {}
    void showInterstitialUnion() {}
    bool isInterstitialUnionReady() { return false; }
    bool isVideoUnionReady() { return false; }

    void initOtherAID(const std::string&) {}
    void showOtherAID() {}
    void showConsentForm() {}
    void onAdsAdmobNativeRecevied(const std::string&, const std::string&, const std::string&, const std::string&,
                                  const std::string&) {}

    // Banners: created once (unless ads are removed), kept in creation order.
    void createBannerAdmob(int id, const std::string& placement, float x, float y, float width, float height,
                           float screenWidth, float screenHeight, float frameWidth, float frameHeight, bool flag);
    void createBannerAdGeneration(int id, const std::string& placement, float x, float y, float width, float height,
                                  float screenWidth, float screenHeight, float frameWidth, float frameHeight,
                                  bool flag);
    void createBannerAnyThink(int id, const std::string& placement, float x, float y, float width, float height,
                              float screenWidth, float screenHeight, float frameWidth, float frameHeight, bool flag);
    void createBannerMintegral(int id, const std::string& placement, float x, float y, float width, float height,
                               float screenWidth, float screenHeight, float frameWidth, float frameHeight);
    void createBannerUnion(int id, const std::string& placement, float x, float y, float width, float height,
                           float screenWidth, float screenHeight, float frameWidth, float frameHeight);
    // show(force) / hide(force) on every banner in list order.
    void showBanner(bool force);
    void hideBanner(bool force);
    // show(true) / hide(true) on the first banner with the id.
    void showBanner(int id);
    void hideBanner(int id);
    const std::vector<std::unique_ptr<AdsBanner>>& getBanners() const { return banners_; }

    // Native ads (AnyThink): the host keeps the views; all refuse work once ads are removed.
    static constexpr int kNativeSlots = 3;
    void createNativeAnyThink(int id, const std::string& placement, float x, float y, float width, float height,
                              float screenWidth, float screenHeight, float frameWidth, float frameHeight, bool flag);
    void showNativeAnyThink(int id);
    void hideNativeAnyThink(int id);
    // Hides every native slot, for whatever must not sit under a native view.
    void hideNativeAds();
    void changeNativePosAnyThink(int id, float y);

    // The more-app page (AdsManagerWebView.cpp). init() makes it from the
    // maker's web host; without a configured host there is none.
    void createMoreApp(const std::string& url);
    // Moves the page under `parent` (z 10000) and shows it; nothing without a page.
    void showMoreApp(stage::Node* parent);
    // Hides a visible page and takes it out of its parent.
    void hideMoreApp();
    stage::WebView* getMoreApp() const { return moreApp_.get(); }

    // The house-ad icon strip: made by init(), released by removeAds().
    void createWebViewIcon(const std::string& url);
    void showWebViewIcon(stage::Node* parent, Gravity gravity);
    void hideWebViewIcon();
    stage::WebView* getWebViewIcon() const { return icon_.get(); }
    bool isWebViewIconShown() const { return iconShown_; }

    // Web-view ads; every operation does nothing once ads are removed.
    void createWebViewAds(int id, const std::string& url, stage::Size size, stage::Vec2 position);
    void showWebViewAds(stage::Node* parent, stage::Vec2 position, bool attach);
    void showWebViewAds(int id, stage::Node* parent, stage::Vec2 position, bool attach);
    void hideWebViewAds(bool detach);
    void hideWebViewAds(int id);
    bool isWebViewAdsVisible(int id) const;
    void setWebviewPos(int, float) {}
    const std::vector<std::unique_ptr<AdsWebView>>& getWebViewAds() const { return webViewAds_; }

    // Click ads, made even when ads are removed and never destroyed.
    void createClickAd(int id, const std::string& url, stage::Size size, stage::Vec2 position);
    // Sets the reward flag and shows the ad, with banners, icon and web-view
    // ads hidden for the moment; nothing while a reward is already pending.
    void showClickAd(stage::Node* parent, int id);
    // Takes the shown click ads away and brings the others back; the reward flag stays.
    void hideClickAd();
    void setClickAdReward(bool pending) { clickRewardPending_ = pending; }
    bool getClickAdReward() const { return clickRewardPending_; }
    const std::vector<std::unique_ptr<AdsClick>>& getClickAds() const { return clickAds_; }

    // Click-ad answers: the reward is settled, then the click listener hears it.
    void onAdsClickOK();
    void onAdsClickNG();

    // Server configuration: a GET of the address, applied when a 200 reply with a
    // JSON object arrives. The shares need ads present; the reload time does not.
    void setInterstitialRatio(const std::string& url);
    void setVideoAdfurikunNativeReloadTime(const std::string& url);
    // The reply handlers the requests complete with.
    void onInterstitialRatioReply(const stage::HttpResponse& response);
    void onVideoNativeReloadTimeReply(const stage::HttpResponse& response);

    // The nend and i-mobile shares of a ratio reply body; none when the body
    // is not a JSON object. A member that is missing or not a 32-bit integer
    // gives its fallback of 50.
    struct InterstitialShares {
        int32_t nend = 50;
        int32_t imobile = 50;
    };
    static std::optional<InterstitialShares> parseInterstitialRatio(const std::string& body);
    // Seconds from a reload-time reply body ("adfuriInterval" minutes); none when
    // the body is not a JSON object, 420 when the member is missing or not an integer.
    static std::optional<float> parseVideoNativeReloadTime(const std::string& body);

    // Longest a configuration request may take, in milliseconds.
    void setRequestTimeout(long milliseconds) { requestTimeoutMs_ = milliseconds; }

    // Host event handlers given to the bridge; each reaches the live instance.
    static void onAdsInterstitialReady();
    static void onAdsInterstitialStarted();
    static void onAdsInterstitialReward();
    static void onAdsInterstitialClosed();
    static void onAdsInterstitialFailed();
    static void onAdsVideoReady();
    static void onAdsVideoStarted();
    static void onAdsVideoReward();
    static void onAdsVideoClosed();
    static void onAdsVideoFailed();

    // Cross-promotion (AdsManagerCrossPromotion.cpp): with the dialog-ad flag and a
    // launch counter other than 0, a GET of the feed; its reply makes the pop-up.
    void createCrossPromotionAd(const std::string& url);
    void onCrossPromotionAdsHttpRequestCompleted(const stage::HttpResponse& response);
    // The held pop-up is on screen (false when there is none).
    bool isCrossPromotionAdShowing() const;
    AdsCrossPromotion* getCrossPromotionAd() const { return crossPromotion_.get(); }

    bool isInitialized() const { return initialized_; }
    bool isInterstitialShowing() const { return interstitialShowing_; }
    bool isVideoShowing() const { return videoShowing_; }
    int32_t getNendShare() const { return nendShare_; }
    int32_t getImobileShare() const { return imobileShare_; }
    float getVideoNativeReloadTime() const { return videoNativeReloadTime_; }
    int32_t getLaunchCount() const { return launchCount_; }

    static AdsManager* _instance;

private:
    AdsManager();
    ~AdsManager();
    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;

    bool guardFullScreen(bool force) const { return (!adsRemoved_ && !interstitialShowing_) || force; }
    bool guardVideo() const { return !videoShowing_; }

    // Audio around full-screen ads.
    static void pauseAllAudio(bool permit);
    static void resumeAllAudio(bool force);

    // A GET of the maker's server, owned by the manager, its reply handed to `handler`.
    using ReplyHandler = void (AdsManager::*)(const stage::HttpResponse&);
    void sendServerRequest(const std::string& url, const char* tag, ReplyHandler handler);

    // The more-app page and the house-ad icon from the language code and the application id.
    void createMoreAppPageAndIcon(const std::string& language, const std::string& packageName);
    AdsWebView* findWebViewAd(int id) const;

    bool initialized_ = false;
    bool adsRemoved_ = false;
    bool paused_ = false;
    stage::RefPtr<stage::WebView> moreApp_;
    bool iconShown_ = false;
    stage::RefPtr<stage::WebView> icon_;
    std::vector<std::unique_ptr<AdsWebView>> webViewAds_;
    bool hasDialogAds_ = false;
    std::vector<std::unique_ptr<AdsBanner>> banners_;
    bool interstitialShowing_ = false;
    int32_t nendShare_ = 50;
    int32_t imobileShare_ = 50;
    AdsInterstitialListener* interstitialListener_ = nullptr;
    bool videoShowing_ = false;
    float videoNativeReloadTime_ = 60.0f;
    AdsVideoListener* videoListener_ = nullptr;
    bool clickRewardPending_ = false;
    std::vector<std::unique_ptr<AdsClick>> clickAds_;
    AdsClickListener* clickListener_ = nullptr;
    int32_t launchCount_ = -1;
    long requestTimeoutMs_ = 15000;
    // Shared so this header needs no complete type to destroy it.
    std::shared_ptr<AdsCrossPromotion> crossPromotion_;
};
