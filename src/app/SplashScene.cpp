#include "app/SplashScene.h"

#include "screens/GameScene.h"
#include "screens/OpeningScene.h"
#include "services/DataManager.h"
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
    if (needsConsentForm()) {
        // The consent scene comes back with a fresh splash, which runs its own sequence.
        showConsentForm();
        return;
    }
    runAction(leave);
}

void SplashScene::onExit() {
    if (!isFirstRun()) requestCrossPromotion();
    stage::Scene::onExit();
}

void SplashScene::gotoOpening() { fadeTo(OpeningScene::scene(), "the first-run scene"); }

void SplashScene::gotoTitle() { fadeTo(GameScene::scene(0), "the main scene"); }

bool SplashScene::isFirstRun() { return DataManager::getInstance()->loadData("isFirstTime", true, true); }

void SplashScene::requestNoticePermission() { NotificationManager::getInstance()->grantPermission(); }

bool SplashScene::needsConsentForm() {
    // User consent: ConsentManager::getInstance()->requestUserConsent() with the consent service.
    return false;
}

void SplashScene::showConsentForm() {
    // Pushes the consent scene with a fade of kFadeDuration, with the consent service.
}

void SplashScene::requestCrossPromotion() {
    // Cross-promotion feed ("/ad/top/banner.php" on the configured host): with the ad manager.
}
