#include "screens/OpeningScene.h"

#include "stage/Log.h"

stage::Scene* OpeningScene::scene() {
    stage::Scene* scene = stage::make<stage::Scene>();
    OpeningScene* layer = create();
    if (layer == nullptr) return nullptr;
    scene->addChild(layer);
    return scene;
}

OpeningScene* OpeningScene::create() {
    auto* layer = new OpeningScene();
    if (!layer->init()) {
        stage::log("OpeningScene: could not be built");
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool OpeningScene::init() {
    setName("OpeningScene");
    return true;
}
