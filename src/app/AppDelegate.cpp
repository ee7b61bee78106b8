#include "app/AppDelegate.h"

#include <memory>

#include "app/BackgroundNotices.h"
#include "app/Game.h"
#include "app/SplashScene.h"
#include "monetisation/AdsManager.h"
#include "monetisation/CommonFunction.h"
#include "services/AudioManager.h"
#include "services/BuildSettings.h"
#include "services/GameKeys.h"
#include "services/NotificationManager.h"
#include "services/TimeManager.h"
#include "services/Vidiradu.h"
#include "stage/Director.h"
#include "stage/FileLookup.h"
#include "stage/Log.h"
#include "stage/SettingsStore.h"
#include "stage/plugins/AttributionPlugin.h"

stage::SurfaceAttributes AppDelegate::surfaceAttributes() const {
    stage::SurfaceAttributes attributes;
    attributes.redBits = 8;
    attributes.greenBits = 8;
    attributes.blueBits = 8;
    attributes.alphaBits = 8;
    attributes.depthBits = 24;
    attributes.stencilBits = 8;
    attributes.multisamplingCount = 0;
    return attributes;
}

stage::ResolutionPolicy AppDelegate::resolutionPolicyFor(stage::Size frame) {
    const float w = frame.width;
    const float h = frame.height;
    if (w <= 0.0f || h <= 0.0f) {
        stage::log("AppDelegate: frame %gx%g has no area, using fixed width", w, h);
        return stage::ResolutionPolicy::FixedWidth;
    }
    if (w / h > 1.0f) {
        return w / h < 1.5f ? stage::ResolutionPolicy::FixedWidth : stage::ResolutionPolicy::FixedHeight;
    }
    return h / w < 1.5f ? stage::ResolutionPolicy::FixedHeight : stage::ResolutionPolicy::FixedWidth;
}

bool AppDelegate::didFinishLaunching() {
    _appLaunchCount = 0;
    // Before anything reads a resource: the context's start-up already reads
    // the idle-income table, which lives under this folder.
    stage::FileLookup::addSearchPath("artworks");

    stage::View* view = stage::View::current();
    if (view == nullptr) {
        view = stage::View::install(
            std::make_unique<stage::View>(kWindowTitle, stage::Size{kDesignWidth, kDesignHeight}));
    }
    view->setDesignResolution({kDesignWidth, kDesignHeight}, resolutionPolicyFor(view->frameSize()));

    // First use of the context: its metrics come from the design resolution just set.
    Game::getInstance()->setMode(GameMode::Debug);

    stage::Director& director = stage::Director::instance();
    director.setShowStatistics(false);
    director.setFrameInterval(1.0 / 60.0);

    if (SplashScene* splash = SplashScene::create()) director.runWithScene(splash);

    stage::AttributionPlugin& attribution = stage::attributionPlugin();
    attribution.setDeveloperKey(BuildSettings::getInstance()->attributionKey());
    attribution.appLaunched();
    return true;
}

void AppDelegate::didEnterBackground() {
    pauseTimeService();
    stage::Director::instance().stopAnimation();
    pauseAudio();
    pauseAds();
    if (gamekeys::load(gamekeys::kNoticesOn)) scheduleBackgroundNotices();
    saveIdleIncomeTime();
    stage::attributionPlugin().enteredBackground();
    checkpointStore();
}

void AppDelegate::willEnterForeground() {
    resumeTimeService();
    stage::logDebug("DBUG _appLaunchCount %d", _appLaunchCount);
    countForegroundReturn(hostAppSession());
    setHostAppSession(true);
    stage::Director::instance().startAnimation();
    if (!adIsInterrupting()) resumeAudio();
    Game* game = Game::getInstance();
    game->calcVidiraduAfterSleep();
    game->showSocialMediaPromotion();
    cancelAllNotices();
    resumeAds();
    stage::attributionPlugin().appLaunched();
}

void AppDelegate::countForegroundReturn(bool sessionActive) {
    if (sessionActive) return;
    const int32_t before = _appLaunchCount;
    ++_appLaunchCount;
    if (before >= 1 && (before + 1) % 3 == 0) {
        if (!adsRemoved()) requestInterstitial();
        stage::logDebug("showInterstitial");
    }
}

bool AppDelegate::hostAppSession() { return CommonFunction::getInstance()->getAppSession(); }

void AppDelegate::setHostAppSession(bool session) { CommonFunction::getInstance()->setAppSession(session); }

bool AppDelegate::adsRemoved() { return AdsManager::getInstance()->isRemovedAds(); }

void AppDelegate::requestInterstitial() { AdsManager::getInstance()->showInterstitial(false, false); }

void AppDelegate::pauseTimeService() { TimeManager::getInstance()->pause(); }

void AppDelegate::pauseAudio() { AudioManager::getInstance()->pauseAll(true); }

void AppDelegate::pauseAds() { AdsManager::getInstance()->pause(); }

void AppDelegate::scheduleBackgroundNotices() { BackgroundNotices::schedule(); }

void AppDelegate::saveIdleIncomeTime() {
    if (Vidiradu* idleIncome = Game::getInstance()->idleIncome.get()) idleIncome->saveLocalTime();
}

// Last, after every write of the way out: the app may be killed in the background.
void AppDelegate::checkpointStore() { stage::SettingsStore::instance().checkpoint(); }

void AppDelegate::resumeTimeService() { TimeManager::getInstance()->resume(); }

bool AppDelegate::adIsInterrupting() { return AdsManager::getInstance()->isInterrupting(); }

void AppDelegate::resumeAudio() { AudioManager::getInstance()->resumeAll(true); }

void AppDelegate::cancelAllNotices() { NotificationManager::getInstance()->cancelAllNotifications(); }

void AppDelegate::resumeAds() { AdsManager::getInstance()->resume(); }
