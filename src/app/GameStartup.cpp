// Game's one-time start-up of the services, in the order of the launch: the
// purchase plug-in, the host's loading indicator and share sheet, the login
// report, every ad placement, the host-message handler, the idle income and
// the stored settings. Kept apart from the context in Game.cpp, which every
// layout reads and which therefore knows nothing of ads or the login.
#include <memory>

#include "app/Game.h"
#include "monetisation/AdsManager.h"
#include "monetisation/CommonFunction.h"
#include "monetisation/QUILP.h"
#include "services/BuildSettings.h"
#include "services/Vidiradu.h"
#include "stage/Log.h"

void Game::init() {
    if (initialized) return;
    initialized = true;

    startPurchasePlugin();
    prepareHostServices();
    startSessionLogin();
    configureAds();
    installHostMessageHandler();
    startIdleIncome();
    loadSettings();
    logAdvertisingId();
}

void Game::startPurchasePlugin() {
    stage::purchasePlugin().init();
    stage::purchasePlugin().setListener(this);
}

void Game::prepareHostServices() {
    CommonFunction* host = CommonFunction::getInstance();
    host->initLoadingIndicator();
    host->initGameShare();
    host->setGameShareInfo("Content", BuildSettings::getInstance()->socialPage(), "#Quorvane", "share.png");
}

void Game::startSessionLogin() {
    if (QUILP* login = QUILP::getInstance()) login->logIn();
}

void Game::configureAds() {
    AdsManager* ads = AdsManager::getInstance();
    if (ads == nullptr) return;
    const bool china = CommonFunction::getInstance()->isChinaRelease();
    const AdChannelSettings& channel = BuildSettings::getInstance()->adChannel(china);
    const float screenWidth = SCREEN_SIZE.width;
    const float screenHeight = SCREEN_SIZE.height;
    const float frameWidth = SCREEN_GL_SIZE.width;
    const float frameHeight = SCREEN_GL_SIZE.height;

    ads->initAnyThink(channel.appKey, channel.appId);
    ads->createInterstitialAnyThink(channel.interstitialPlacement, false);
    ads->createVideoAnyThink(channel.videoPlacement);
    ads->createBannerAnyThink(0, channel.bannerPlacement, SCREEN_CENTER.x, SCREEN_SAFE_BOTTOM + 50.0f, 320.0f, 50.0f,
                              screenWidth, screenHeight, frameWidth, frameHeight, false);
    // Outside China the native slots wait off screen until the talk list moves them in.
    const float nativeY = china ? SCREEN_SAFE_BOTTOM : -200.0f;
    for (int slot = 0; slot < AdsManager::kNativeSlots; ++slot)
        ads->createNativeAnyThink(slot, channel.nativePlacement, SCREEN_CENTER.x, nativeY, 320.0f, 59.0f, screenWidth,
                                  screenHeight, frameWidth, frameHeight, true);
}

void Game::installHostMessageHandler() { CommonFunction::getInstance()->setCommonCallback(&Game::onCommonCallback); }

void Game::startIdleIncome() {
    idleIncome = std::make_unique<Vidiradu>();
    idleIncome->init();
    calcVidiraduAfterSleep();
}

void Game::logAdvertisingId() { stage::logDebug("IDFA:%s", CommonFunction::getInstance()->getIDFA().c_str()); }

// The deferred interstitial: the one ad the context itself shows.
void Game::imobileWithDelate(float dt) {
    if (!interstitialPending) return;
    interstitialTimer += dt;
    if (interstitialTimer > 1.0f) {
        if (AdsManager* ads = AdsManager::getInstance()) ads->showInterstitial(false, false);
        interstitialTimer = 0.0f;
        interstitialPending = false;
    }
}
