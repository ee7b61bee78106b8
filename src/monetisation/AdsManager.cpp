#include "monetisation/AdsManager.h"

#include <algorithm>
#include <memory>
#include <new>

#include <rapidjson/document.h>

#include "app/Game.h"
#include "monetisation/CommonFunction.h"
#include "services/AudioManager.h"
#include "services/BuildSettings.h"
#include "services/DataManager.h"
#include "services/GameKeys.h"
#include "services/ServerReply.h"
#include "stage/HttpClient.h"
#include "stage/Log.h"
#include "stage/WebView.h"

AdsManager* AdsManager::_instance = nullptr;

namespace {

constexpr const char* kLaunchCountKey = "KEY_ADS_CROSSPROMOTION_LC";
constexpr const char* kRatioTag = "InterstitialRatio";
constexpr const char* kReloadTimeTag = "VideoNativeAdfurikunReloadTime";
constexpr int32_t kDefaultShare = 50;
constexpr float kDefaultReloadSeconds = 420.0f;

CommonFunction& host() { return *CommonFunction::getInstance(); }

// The member as a 32-bit integer; the fallback when it is missing or of another type.
int32_t intMember(const rapidjson::Document& document, const char* name, int32_t fallback) {
    auto member = document.FindMember(name);
    if (member == document.MemberEnd()) return fallback;
    if (!member->value.IsInt()) {
        stage::log("AdsManager: reply member \"%s\" is not an integer, using %d", name, fallback);
        return fallback;
    }
    return member->value.GetInt();
}

}  // namespace

AdsManager* AdsManager::getInstance() {
    if (_instance == nullptr) {
        auto* manager = new (std::nothrow) AdsManager();
        if (manager == nullptr) return nullptr;
        _instance = manager;
        manager->init();
    }
    return _instance;
}

void AdsManager::destroyInstance() {
    AdsManager* old = _instance;
    _instance = nullptr;
    delete old;
}

AdsManager::AdsManager() {
    CommonFunction& bridge = host();
    bridge.setAdsAdmobNativeCallback(nullptr);
    bridge.setAdsInterstitialCallback(&AdsManager::onAdsInterstitialReady, &AdsManager::onAdsInterstitialStarted,
                                      &AdsManager::onAdsInterstitialReward, &AdsManager::onAdsInterstitialClosed,
                                      &AdsManager::onAdsInterstitialFailed);
    bridge.setAdsVideoCallback(&AdsManager::onAdsVideoReady, &AdsManager::onAdsVideoStarted,
                               &AdsManager::onAdsVideoReward, &AdsManager::onAdsVideoClosed,
                               &AdsManager::onAdsVideoFailed);
    launchCount_ = DataManager::getInstance()->loadData(kLaunchCountKey, -1, true);
}

AdsManager::~AdsManager() { stage::HttpClient::instance().cancelAll(this); }

void AdsManager::init() {
    if (initialized_) return;
    DataManager* data = DataManager::getInstance();
    adsRemoved_ = gamekeys::load(gamekeys::kRemoveAds);
    if (adsRemoved_) return;

    launchCount_ = launchCount_ > 5 ? 1 : launchCount_ + 1;
    data->saveData(kLaunchCountKey, launchCount_, true);

    createMoreAppPageAndIcon(Game::getLanguage(), host().getPackageName());
    initialized_ = true;
}

void AdsManager::pause() {
    if (!adsRemoved_) paused_ = true;
}

void AdsManager::resume() {
    if (!adsRemoved_) paused_ = false;
}

void AdsManager::update(float, stage::Node*) {}

bool AdsManager::isInterrupting() const { return interstitialShowing_ || videoShowing_ || clickRewardPending_; }

void AdsManager::removeAds() {
    if (adsRemoved_) return;
    if (icon_) {
        iconShown_ = false;
        icon_->setVisible(false);
        icon_->removeFromParent(true);
        icon_ = nullptr;
    }
    for (auto& ad : webViewAds_) ad->hide(true);
    webViewAds_.clear();
    for (auto& banner : banners_) banner->hide(true);
    banners_.clear();
    adsRemoved_ = true;
}

void AdsManager::setAdsInterstitialListener(AdsInterstitialListener* listener) {
    interstitialListener_ = listener;
    if (listener != nullptr && isInterstitialReady()) listener->onAdsInterstitialReady();
}

void AdsManager::setAdsVideoListener(AdsVideoListener* listener) {
    videoListener_ = listener;
    if (listener != nullptr && isVideoReady()) listener->onAdsVideoReady();
}

bool AdsManager::isInterstitialReady() {
    CommonFunction& bridge = host();
    return bridge.isAdfurikunInterstitialReady("") || bridge.isAdmobInterstitialReady("") ||
           bridge.isNendInterstitialVideoReady("") || bridge.isNendFullBoardReady("") ||
           bridge.isImobileReady("") || bridge.isMintegralInterstitialReady() || bridge.isYomobInterstitialReady() ||
           bridge.isAnyThinkInterstitialReady(BuildSettings::getInstance()->fixedInterstitialPlacement());
}

void AdsManager::showInterstitial(bool, bool force) {
    host().showAnyThinkInterstitial(BuildSettings::getInstance()->fixedInterstitialPlacement(), force);
}

bool AdsManager::isVideoReady() {
    CommonFunction& bridge = host();
    return bridge.isAdfurikunVideoReady() || bridge.isAdmobVideoReady() || bridge.isYomobVideoReady() ||
           bridge.isMintegralVideoReady() || bridge.isAnyThinkVideoReady();
}

void AdsManager::showVideo() { host().showAnyThinkVideo(); }

// AdMob.
void AdsManager::initAdmob(const std::string& appId) { host().initAdmob(appId); }
void AdsManager::createInterstitialAdmob(const std::string& placement, bool flag) {
    host().createAdmobInterstitial(placement, flag);
}
bool AdsManager::isInterstitialAdmobReady(const std::string& placement) {
    return host().isAdmobInterstitialReady(placement);
}
void AdsManager::showInterstitialAdmob(const std::string& placement, bool force) {
    if (guardFullScreen(force)) host().showAdmobInterstitial(placement, force);
}
void AdsManager::createVideoAdmob(const std::string& placement) { host().createAdmobVideo(placement); }
bool AdsManager::isVideoAdmobReady() { return host().isAdmobVideoReady(); }
void AdsManager::showVideoAdmob() {
    if (guardVideo()) host().showAdmobVideo();
}
void AdsManager::createNativeAdmob() { host().createAdmobNative(); }

// AdGeneration.
void AdsManager::initAdGeneration() {
    if (!adsRemoved_) host().initAdGeneration();
}

// nend.
void AdsManager::initNend() { host().initNend(); }
void AdsManager::createInterstitialNend(const std::string& apiKey, const std::string& spotId) {
    if (!adsRemoved_) host().createNendInterstitial(apiKey, spotId);
}
void AdsManager::createInterstitialVideoNend(const std::string& apiKey, const std::string& spotId,
                                             const std::string& userId, const std::string& fallbackSpot, bool flag) {
    host().createNendInterstitialVideo(apiKey, spotId, userId, fallbackSpot, flag);
}
bool AdsManager::isInterstitialVideoNendReady(const std::string& spotId) {
    return host().isNendInterstitialVideoReady(spotId);
}
void AdsManager::createFullBoardNend(const std::string& apiKey, const std::string& spotId, bool flag) {
    host().createNendFullBoard(apiKey, spotId, flag);
}
bool AdsManager::isFullBoardNendReady(const std::string& spotId) { return host().isNendFullBoardReady(spotId); }
void AdsManager::showFullBoardNend(const std::string& spotId, bool force) {
    if (guardFullScreen(force)) host().showNendFullBoard(spotId, force);
}

// i-mobile.
void AdsManager::initImobile(const std::string& publisherId, const std::string& mediaId) {
    host().initImobile(publisherId, mediaId);
}
void AdsManager::createInterstitialImobile(const std::string& spotId, bool flag) {
    if (!adsRemoved_ || flag) host().createImobile(spotId, flag);
}
bool AdsManager::isInterstitialImobileReady(const std::string& spotId) { return host().isImobileReady(spotId); }
void AdsManager::showInterstitialImobile(const std::string& spotId, bool force) {
    if (guardFullScreen(force)) host().showImobile(spotId, force);
}

// Adfurikun.
void AdsManager::initAdfurikun() { host().initAdfurikun(); }
void AdsManager::initVideoAdfurikun(const std::string& placement) {
    host().initAdfurikun();
    host().createAdfurikunVideo(placement);
}
void AdsManager::createVideoAdfurikun(const std::string& placement) { host().createAdfurikunVideo(placement); }
bool AdsManager::isVideoAdfurikunReady() { return host().isAdfurikunVideoReady(); }
void AdsManager::showVideoAdfurikun() {
    if (guardVideo()) host().showAdfurikunVideo();
}
void AdsManager::createInterstitialAdfurikun(const std::string& placement, bool flag) {
    host().createAdfurikunInterstitial(placement, flag);
}
bool AdsManager::isInterstitialAdfurikunReady(const std::string& placement) {
    return host().isAdfurikunInterstitialReady(placement);
}
void AdsManager::showInterstitialAdfurikun(const std::string& placement, bool force) {
    if (guardFullScreen(force)) host().showAdfurikunInterstitial(placement, force);
}
void AdsManager::createVideoAdfurikunNative(const std::string& placement, float x, float y, float width,
                                            float height, float screenWidth, float screenHeight, float frameWidth,
                                            float frameHeight) {
    host().createAdfurikunNativeVideo(placement, x, y, width, height, screenWidth, screenHeight, frameWidth,
                                      frameHeight);
}
void AdsManager::showVideoAdfurikunNative() { host().showAdfurikunNativeVideo(); }
void AdsManager::hideVideoAdfurikunNative() { host().hideAdfurikunNativeVideo(); }

// Yomob.
void AdsManager::initYomob(const std::string& appId) { host().initYomob(appId); }
void AdsManager::createVideoYomob(const std::string& sceneId) { host().createYomobVideo(sceneId); }
bool AdsManager::isVideoYomobReady() { return host().isYomobVideoReady(); }
void AdsManager::showVideoYomob() { host().showYomobVideo(); }
void AdsManager::createInterstitialYomob(const std::string& sceneId, const std::string& unitId, bool flag) {
    host().createYomobInterstitial(sceneId, unitId, flag);
}
bool AdsManager::isInterstitialYomobReady() { return host().isYomobInterstitialReady(); }
void AdsManager::showInterstitialYomob(bool force) { host().showYomobInterstitial(force); }

// Mintegral.
void AdsManager::initMintegral(const std::string& appId, const std::string& appKey) {
    host().initMintegral(appId, appKey);
}
void AdsManager::createInterstitialMintegral(const std::string& placementId, const std::string& unitId, bool flag) {
    host().createMintegralInterstitial(placementId, unitId, flag);
}
bool AdsManager::isInterstitialMintegralReady() { return host().isMintegralInterstitialReady(); }
void AdsManager::showInterstitialMintegral(bool force) {
    if (guardFullScreen(force)) host().showMintegralInterstitial(force);
}
void AdsManager::createVideoMintegral(const std::string& unitId) { host().createMintegralVideo(unitId); }
bool AdsManager::isVideoMintegralReady() { return host().isMintegralVideoReady(); }
void AdsManager::showVideoMintegral() {
    if (guardVideo()) host().showMintegralVideo();
}

// AnyThink.
void AdsManager::initAnyThink(const std::string& appKey, const std::string& appId) {
    host().initAnyThink(appId, appKey);
}
void AdsManager::createInterstitialAnyThink(const std::string& placement, bool flag) {
    host().createAnyThinkInterstitial(placement, flag);
}
bool AdsManager::isInterstitialAnyThinkReady(const std::string& placement) {
    return host().isAnyThinkInterstitialReady(placement);
}
void AdsManager::showInterstitialAnyThink(const std::string& placement, bool force) {
    host().showAnyThinkInterstitial(placement, force);
}
void AdsManager::createVideoAnyThink(const std::string& placement) { host().createAnyThinkVideo(placement); }
bool AdsManager::isVideoAnyThinkReady(const std::string&) { return host().isAnyThinkVideoReady(); }
void AdsManager::showVideoAnyThink(const std::string&) { host().showAnyThinkVideo(); }

// Banners.
void AdsManager::createBannerAdmob(int id, const std::string& placement, float x, float y, float width,
                                   float height, float screenWidth, float screenHeight, float frameWidth,
                                   float frameHeight, bool flag) {
    if (adsRemoved_) return;
    banners_.push_back(std::make_unique<AdsBannerAdmob>(id, placement, x, y, width, height, screenWidth,
                                                        screenHeight, frameWidth, frameHeight, flag));
}
void AdsManager::createBannerAdGeneration(int id, const std::string& placement, float x, float y, float width,
                                          float height, float screenWidth, float screenHeight, float frameWidth,
                                          float frameHeight, bool flag) {
    if (adsRemoved_) return;
    banners_.push_back(std::make_unique<AdsBannerAdGeneration>(id, placement, x, y, width, height, screenWidth,
                                                               screenHeight, frameWidth, frameHeight, flag));
}
void AdsManager::createBannerAnyThink(int id, const std::string& placement, float x, float y, float width,
                                      float height, float screenWidth, float screenHeight, float frameWidth,
                                      float frameHeight, bool flag) {
    if (adsRemoved_) return;
    banners_.push_back(std::make_unique<AdsBannerAnyThink>(id, placement, x, y, width, height, screenWidth,
                                                           screenHeight, frameWidth, frameHeight, flag));
}
void AdsManager::createBannerMintegral(int id, const std::string& placement, float x, float y, float width,
                                       float height, float screenWidth, float screenHeight, float frameWidth,
                                       float frameHeight) {
    if (adsRemoved_) return;
    banners_.push_back(std::make_unique<AdsBannerMintegral>(id, placement, x, y, width, height, screenWidth,
                                                            screenHeight, frameWidth, frameHeight));
}
void AdsManager::createBannerUnion(int id, const std::string& placement, float x, float y, float width,
                                   float height, float screenWidth, float screenHeight, float frameWidth,
                                   float frameHeight) {
    if (adsRemoved_) return;
    banners_.push_back(std::make_unique<AdsBannerUnion>(id, placement, x, y, width, height, screenWidth,
                                                        screenHeight, frameWidth, frameHeight));
}

void AdsManager::showBanner(bool force) {
    if (adsRemoved_) return;
    for (auto& banner : banners_) banner->show(force);
}

void AdsManager::hideBanner(bool force) {
    for (auto& banner : banners_) banner->hide(force);
}

void AdsManager::showBanner(int id) {
    if (adsRemoved_) return;
    auto found = std::find_if(banners_.begin(), banners_.end(), [id](const auto& b) { return b->getId() == id; });
    if (found != banners_.end()) (*found)->show(true);
}

void AdsManager::hideBanner(int id) {
    auto found = std::find_if(banners_.begin(), banners_.end(), [id](const auto& b) { return b->getId() == id; });
    if (found != banners_.end()) (*found)->hide(true);
}

// Native ads.
void AdsManager::createNativeAnyThink(int id, const std::string& placement, float x, float y, float width,
                                      float height, float screenWidth, float screenHeight, float frameWidth,
                                      float frameHeight, bool flag) {
    if (adsRemoved_) return;
    host().createAnyThinkNative(id, placement, x, y, width, height, screenWidth, screenHeight, frameWidth,
                                frameHeight, flag);
}
void AdsManager::showNativeAnyThink(int id) {
    if (!adsRemoved_) host().showAnyThinkNative(id);
}
void AdsManager::hideNativeAnyThink(int id) {
    if (!adsRemoved_) host().hideAnyThinkNative(id);
}
void AdsManager::hideNativeAds() {
    for (int slot = 0; slot < kNativeSlots; ++slot) hideNativeAnyThink(slot);
}
void AdsManager::changeNativePosAnyThink(int id, float y) {
    if (!adsRemoved_) host().changeAnyThinkPosY(id, y);
}

// Click-ad answers.
void AdsManager::onAdsClickOK() {
    clickRewardPending_ = false;
    if (clickListener_ != nullptr) clickListener_->onAdsClickOK();
}

void AdsManager::onAdsClickNG() {
    clickRewardPending_ = false;
    if (clickListener_ != nullptr) clickListener_->onAdsClickNG();
}

// Server configuration.
void AdsManager::setInterstitialRatio(const std::string& url) {
    if (adsRemoved_) return;
    sendServerRequest(url, kRatioTag, &AdsManager::onInterstitialRatioReply);
}

void AdsManager::setVideoAdfurikunNativeReloadTime(const std::string& url) {
    sendServerRequest(url, kReloadTimeTag, &AdsManager::onVideoNativeReloadTimeReply);
}

void AdsManager::sendServerRequest(const std::string& url, const char* tag, ReplyHandler handler) {
    stage::HttpRequest request;
    request.url = url;
    request.tag = tag;
    request.totalTimeoutMs = requestTimeoutMs_;
    request.maxBodyBytes = serverreply::kMaxBodyBytes;
    request.owner = this;
    stage::HttpClient::instance().send(std::move(request), [this, handler](const stage::HttpResponse& r) { (this->*handler)(r); });
}

std::optional<AdsManager::InterstitialShares> AdsManager::parseInterstitialRatio(const std::string& body) {
    rapidjson::Document document;
    if (!serverreply::parseObject(body, document)) return std::nullopt;
    InterstitialShares shares;
    shares.nend = intMember(document, "nend", kDefaultShare);
    shares.imobile = intMember(document, "imobile", kDefaultShare);
    return shares;
}

std::optional<float> AdsManager::parseVideoNativeReloadTime(const std::string& body) {
    rapidjson::Document document;
    if (!serverreply::parseObject(body, document)) return std::nullopt;
    auto member = document.FindMember("adfuriInterval");
    if (member == document.MemberEnd()) return kDefaultReloadSeconds;
    if (!member->value.IsInt()) {
        stage::log("AdsManager: reply member \"adfuriInterval\" is not an integer, using %g", kDefaultReloadSeconds);
        return kDefaultReloadSeconds;
    }
    // Minutes to seconds in floating point: a large interval must not overflow an int.
    return static_cast<float>(static_cast<double>(member->value.GetInt()) * 60.0);
}

namespace {
// True when the reply is an answer worth parsing; logs why not otherwise.
bool usableReply(const stage::HttpResponse& response, const char* what) {
    const bool answer = serverreply::isAnswer(response);
    if (!answer) stage::log("AdsManager: %s request failed: %s", what, response.failure().c_str());
    return answer;
}
}  // namespace

void AdsManager::onInterstitialRatioReply(const stage::HttpResponse& response) {
    if (!usableReply(response, kRatioTag)) return;
    std::optional<InterstitialShares> shares = parseInterstitialRatio(response.body);
    if (!shares) {
        stage::log("AdsManager: %s reply is not a JSON object, ignored", kRatioTag);
        return;
    }
    nendShare_ = shares->nend;
    imobileShare_ = shares->imobile;
}

void AdsManager::onVideoNativeReloadTimeReply(const stage::HttpResponse& response) {
    if (!usableReply(response, kReloadTimeTag)) return;
    std::optional<float> seconds = parseVideoNativeReloadTime(response.body);
    if (!seconds) {
        stage::log("AdsManager: %s reply is not a JSON object, ignored", kReloadTimeTag);
        return;
    }
    videoNativeReloadTime_ = *seconds;
}

// Host events.
void AdsManager::onAdsInterstitialReady() {
    AdsManager* self = _instance;
    if (self != nullptr && self->interstitialListener_ != nullptr) self->interstitialListener_->onAdsInterstitialReady();
}

void AdsManager::onAdsInterstitialStarted() {
    stage::logDebug("Ads onAdsInterstitialStarted");
    AdsManager* self = _instance;
    if (self == nullptr) return;
    self->interstitialShowing_ = true;
    pauseAllAudio(false);
    if (self->interstitialListener_ != nullptr) self->interstitialListener_->onAdsInterstitialStarted();
}

void AdsManager::onAdsInterstitialReward() {
    stage::logDebug("Ads onAdsInterstitialReward");
    AdsManager* self = _instance;
    if (self != nullptr && self->interstitialListener_ != nullptr)
        self->interstitialListener_->onAdsInterstitialReward();
}

void AdsManager::onAdsInterstitialClosed() {
    AdsManager* self = _instance;
    if (self == nullptr) return;
    self->interstitialShowing_ = false;
    resumeAllAudio(true);
    if (self->interstitialListener_ != nullptr) self->interstitialListener_->onAdsInterstitialClosed();
}

void AdsManager::onAdsInterstitialFailed() {
    AdsManager* self = _instance;
    if (self == nullptr) return;
    const bool wasShowing = self->interstitialShowing_;
    self->interstitialShowing_ = false;
    // An ad that failed after it started had paused the audio; nothing else would bring it back.
    if (wasShowing && !self->isInterrupting()) resumeAllAudio(true);
    if (self->interstitialListener_ != nullptr) self->interstitialListener_->onAdsInterstitialFailed();
}

void AdsManager::onAdsVideoReady() {
    AdsManager* self = _instance;
    if (self != nullptr && self->videoListener_ != nullptr) self->videoListener_->onAdsVideoReady();
}

void AdsManager::onAdsVideoStarted() {
    AdsManager* self = _instance;
    if (self == nullptr) return;
    self->videoShowing_ = true;
    pauseAllAudio(false);
    if (self->videoListener_ != nullptr) self->videoListener_->onAdsVideoStarted();
}

void AdsManager::onAdsVideoReward() {
    AdsManager* self = _instance;
    if (self != nullptr && self->videoListener_ != nullptr) self->videoListener_->onAdsVideoReward();
}

void AdsManager::onAdsVideoClosed() {
    AdsManager* self = _instance;
    if (self == nullptr) return;
    self->videoShowing_ = false;
    resumeAllAudio(true);
    if (self->videoListener_ != nullptr) self->videoListener_->onAdsVideoClosed();
}

void AdsManager::onAdsVideoFailed() {
    AdsManager* self = _instance;
    if (self == nullptr) return;
    const bool wasShowing = self->videoShowing_;
    self->videoShowing_ = false;
    // The same for a video whose playback failed.
    if (wasShowing && !self->isInterrupting()) resumeAllAudio(true);
    if (self->videoListener_ != nullptr) self->videoListener_->onAdsVideoFailed();
}

void AdsManager::pauseAllAudio(bool permit) { AudioManager::getInstance()->pauseAll(permit); }

void AdsManager::resumeAllAudio(bool force) { AudioManager::getInstance()->resumeAll(force); }
