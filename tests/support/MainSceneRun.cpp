#include "MainSceneRun.h"

#include "StoredValues.h"

#include "app/Game.h"
#include "monetisation/AdsManager.h"
#include "services/LocaleManager.h"
#include "stage/Director.h"
#include "stage/Scene.h"

namespace support {

int AdsRecord::count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call ? 1 : 0;
    return n;
}

bool AdsRecord::any(const std::string& prefix) const {
    for (const std::string& c : calls)
        if (c.rfind(prefix, 0) == 0) return true;
    return false;
}

AdsRecord& adsRecord() {
    static AdsRecord record;
    return record;
}

RecordingGameScene* RecordingGameScene::create() {
    auto* scene = new RecordingGameScene();
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool RecordingGameScene::videoReady() { return adsRecord().videoReady; }
void RecordingGameScene::requestVideo() { adsRecord().calls.push_back("showVideo"); }
void RecordingGameScene::requestInterstitial() { adsRecord().calls.push_back("showInterstitial"); }
void RecordingGameScene::showNativeSlot(int slot) { adsRecord().calls.push_back("showNative" + std::to_string(slot)); }
void RecordingGameScene::hideNativeSlot(int slot) { adsRecord().calls.push_back("hideNative" + std::to_string(slot)); }
void RecordingGameScene::moveNativeSlot(int slot, float y) {
    adsRecord().calls.push_back("moveNative" + std::to_string(slot) + "@" + std::to_string(static_cast<int>(y)));
}
void RecordingGameScene::showBanner() { adsRecord().calls.push_back("showBanner0"); }
bool RecordingGameScene::crossPromotionShowing() { return adsRecord().crossPromotion; }
void RecordingGameScene::hideBanner() { adsRecord().calls.push_back("hideBanner"); }
bool RecordingGameScene::hostIsChinaRelease() { return adsRecord().chinaRelease; }

RecordingGameScene* openMainScene(int contacts, int page) {
    StoredValues::saveInt("_contectNum", contacts);
    Game::destroyInstance();
    AdsManager::destroyInstance();
    LocaleManager::destroyInstance();
    Game::getInstance();
    checkPage = page;
    RecordingGameScene* layer = RecordingGameScene::create();
    if (layer == nullptr) return nullptr;
    auto* scene = stage::make<stage::Scene>();
    scene->addChild(layer);
    stage::Director::instance().runWithScene(scene);
    return layer;
}

}  // namespace support
