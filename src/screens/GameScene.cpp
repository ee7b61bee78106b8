#include "screens/GameScene.h"

#include "stage/Log.h"

int32_t checkPage = 0;

stage::Scene* GameScene::scene(int page) {
    checkPage = page;
    stage::Scene* scene = stage::make<stage::Scene>();
    GameScene* layer = create();
    if (layer == nullptr) return nullptr;
    scene->addChild(layer);
    return scene;
}

GameScene* GameScene::create() {
    auto* layer = new GameScene();
    if (!layer->init()) {
        stage::log("GameScene: could not be built");
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool GameScene::init() {
    setName("GameScene");
    openedPage_ = checkPage;
    return true;
}
