// The main scene's side of the conversation screen: sliding it in from a talk
// row, passing it the frame, serving its requests (talk-list refresh, gift)
// and removing it once it has slid out.
#include "app/Game.h"
#include "screens/GameScene.h"
#include "screens/TalkLayer.h"
#include "stage/Action.h"
#include "stage/Log.h"

namespace {
constexpr int kTalkLayerZ = 3020;
constexpr float kConversationSlideSeconds = 0.15f;
}  // namespace

void GameScene::talkBtnCallback(stage::Ref*, int index) {
    // One conversation at a time, also while one is still sliding in.
    if (talkOpen) return;
    if (index < 1 || index > game->_contectNum || !managers[index - 1]) {
        stage::log("GameScene: no contact row %d", index);
        return;
    }
    const int contact = contactOrder[index - 1];
    TalkLayer* layer = TalkLayer::create(contact + 1, talkNames[contact], managers[index - 1].get());
    if (layer == nullptr) return;
    talkOpen = true;
    layer->showRewardedVideo = [this] { requestVideo(); };
    talkLayer = layer;
    addChild(layer, kTalkLayerZ);

    // In from the right; a swipe may close it only once it has arrived.
    const stage::Vec2 home = layer->position();
    layer->setVisible(false);
    layer->setPosition(home.x + Game::SCREEN_SIZE.width, home.y);
    layer->setVisible(true);
    layer->runAction(stage::sequence(stage::make<stage::MoveTo>(kConversationSlideSeconds, home),
                                     stage::make<stage::Call>([layer] { layer->swipeEnabled = true; })));
    hideNativeAds();
}

void GameScene::stepConversation(float dt) {
    if (talkOpen && talkLayer != nullptr) {
        talkLayer->update(dt);
        if (talkLayer->refreshRequested) {
            setupTalkSelectNode(true);
            talkLayer->refreshRequested = false;
        }
        if (talkLayer->giftRequested) {
            talkLayer->giftRequested = false;
            openGiftFromTalk(talkLayer->giftNumber, talkLayer->giftTitle);
        }
    }
    if (talkLayer != nullptr && talkLayer->closed) {
        talkOpen = false;
        // A card left open on the screen goes with it; a stale "showing" would
        // turn the next yes on a conversation screen into a retry.
        if (talkLayer->manager != nullptr) talkLayer->manager->closeProfile();
        removeChild(talkLayer, true);
        talkLayer = nullptr;
        countNendStep();
        setupGiftNode(true);
    }
}

void GameScene::openGiftFromTalk(int gift, const std::string& title) { createGiftScene(gift, title, 2); }

void GameScene::resetConversationAfterGift() {
    if (talkOpen && talkLayer != nullptr && talkLayer->isGiftSceneShowing()) talkLayer->resetFromGiftScene();
}
