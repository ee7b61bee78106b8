#include "app/SplashScene.h"

#include "monetisation/AdsCrossPromotion.h"
#include "monetisation/AdsManager.h"
#include "monetisation/ConsentManager.h"
#include "monetisation/ConsentScene.h"
#include "screens/GameScene.h"
#include "screens/OpeningScene.h"
#include "services/BuildSettings.h"
#include "services/GameKeys.h"
#include "services/NotificationManager.h"
#include "stage/Action.h"
#include "stage/Director.h"
#include "stage/Log.h"
#include "stage/Transition.h"

namespace {

// A fade to `scene`, or nothing (with a log line) when the scene could not be built.
void fadeTo(stage::Scene* scene, const char* what) {
    if (scene == nullptr) {
        stage::log("SplashScene: %s could not be built, staying", what);
        return;
    }
    stage::Director::instance().replaceScene(stage::make<stage::FadeTransition>(SplashScene::kFadeDuration, scene));
}

}  // namespace

SplashScene* SplashScene::create() {
    auto* splash = new SplashScene();
    if (!splash->init()) {
        stage::log("SplashScene: could not be built");
        splash->release();
        return nullptr;
    }
    splash->autorelease();
    return splash;
}

bool SplashScene::init() {
    setName("SplashScene");
    requestNoticePermission();
    return true;
}

void SplashScene::onEnter() {
    stage::Scene::onEnter();
    const bool firstRun = isFirstRun();
    stage::Action* leave = stage::sequence(stage::make<stage::Delay>(kDelay),
                                           stage::make<stage::Call>(firstRun ? &SplashScene::gotoOpening
                                                                             : &SplashScene::gotoTitle));
    leave->setTag(kLeaveActionTag);
    if (needsConsentForm() && showConsentForm()) {
        // The consent scene comes back with a fresh splash, which runs its own sequence.
        return;
    }
    runAction(leave);
}

void SplashScene::onExit() {
    // An undecided consent means the form was pushed over this splash: the
    // fresh splash that follows the answer asks for the feed instead.
    const bool consentPending = ConsentManager::getInstance()->getConsent() == ConsentManager::kUndecided;
    if (!isFirstRun() && !consentPending) requestCrossPromotion();
    stage::Scene::onExit();
}

void SplashScene::gotoOpening() { fadeTo(OpeningScene::scene(), "the first-run scene"); }

void SplashScene::gotoTitle() { fadeTo(GameScene::scene(0), "the main scene"); }

bool SplashScene::isFirstRun() { return gamekeys::load(gamekeys::kFirstTime); }

void SplashScene::requestNoticePermission() { NotificationManager::getInstance()->grantPermission(); }

bool SplashScene::needsConsentForm() { return ConsentManager::getInstance()->requestUserConsent(); }

bool SplashScene::showConsentForm() {
    ConsentScene* form = ConsentScene::create();
    if (form == nullptr) {
        // Better an undecided consent than a splash that never ends.
        stage::log("SplashScene: the consent form could not be built, going on without it");
        return false;
    }
    // An answer hands over to a fresh splash, which goes on from the start.
    form->setNextScene([]() -> stage::Scene* { return SplashScene::create(); });
    stage::Director::instance().pushScene(stage::make<stage::FadeTransition>(kFadeDuration, form));
    return true;
}

void SplashScene::requestCrossPromotion() {
    AdsManager* ads = AdsManager::getInstance();
    if (ads == nullptr) return;
    ads->createCrossPromotionAd(AdsCrossPromotion::feedUrl(BuildSettings::getInstance()->crossPromotionHost()));
}
