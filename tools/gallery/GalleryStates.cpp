#include "GalleryStates.h"

#include "app/Game.h"
#include "conversation/ConversationKeys.h"
#include "monetisation/AdsManager.h"
#include "screens/GameScene.h"
#include "services/DataManager.h"
#include "services/LocaleManager.h"
#include "stage/Clock.h"
#include "stage/Director.h"
#include "stage/Scene.h"

namespace gallery {
namespace {

// The main scene with a recovery video ready and every ad and host request
// dropped: the gallery shows what the player sees, nothing leaves the process.
class GalleryGameScene : public GameScene {
public:
    static GalleryGameScene* create() {
        auto* scene = new GalleryGameScene();
        if (!scene->init()) {
            scene->release();
            return nullptr;
        }
        scene->autorelease();
        return scene;
    }

protected:
    bool videoReady() override { return true; }
    void requestVideo() override {}
    void requestInterstitial() override {}
    void showNativeSlot(int) override {}
    void hideNativeSlot(int) override {}
    void moveNativeSlot(int, float) override {}
    void showBanner() override {}
    void hideBanner() override {}
    bool crossPromotionShowing() override { return false; }
    bool hostIsChinaRelease() override { return false; }
};

void saveInt(const std::string& key, int value) { DataManager::getInstance()->saveData(key.c_str(), value, true); }
void saveBool(const std::string& key, bool value) { DataManager::getInstance()->saveData(key.c_str(), value, true); }
void saveText(const std::string& key, const std::string& value) { DataManager::getInstance()->saveData(key, value, true); }

// A male player eight thousand seconds in, with `contacts` unlocked; the
// first story has ended well and two gifts have been opened.
GameScene& openMain(int contacts, int page, int language) {
    saveInt("gender", 0);
    saveText("myname", language == 0 ? "ゆう" : "Robin");
    saveText("startTime", "20260101000000");
    saveText("FirstPlayTime", std::to_string(stage::Clock::now() - 8000));
    saveBool(conversation::keys::contactKey(conversation::keys::kIsEnd, "M", 0), true);
    saveInt(conversation::keys::contactKey(conversation::keys::kMotion, "M", 0), 90);
    for (int contact : {0, 2}) saveBool(conversation::keys::contactKey(conversation::keys::kGiftSee, "M", contact), true);
    saveInt("_contectNum", contacts);
    Game::destroyInstance();
    AdsManager::destroyInstance();
    LocaleManager::destroyInstance();
    Game::getInstance();
    checkPage = page;
    GalleryGameScene* layer = GalleryGameScene::create();
    auto* scene = stage::make<stage::Scene>();
    scene->addChild(layer);
    stage::Director::instance().runWithScene(scene);
    return *layer;
}

}  // namespace

const std::vector<State>& states() {
    static const std::vector<State> list = {
        {"talk-1", [](int language) { openMain(1, 1, language); }},
        {"talk-3", [](int language) { openMain(3, 1, language); }},
        {"talk-10", [](int language) { openMain(10, 1, language); }},
        {"talk-video-dialog", [](int language) { openMain(6, 1, language).videoBtnCallback(nullptr); }},
        {"friend-tab", [](int language) { openMain(6, 0, language); }},
        {"gift-tab", [](int language) { openMain(6, 2, language); }},
        {"other-tab", [](int language) { openMain(6, 3, language); }},
    };
    return list;
}

}  // namespace gallery
