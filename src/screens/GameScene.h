#pragma once
#include <cstdint>

#include "stage/Layer.h"
#include "stage/Scene.h"

// The tab the next main scene opens on: 0 friend, 1 talk, 2 gift, 3 other.
extern int32_t checkPage;

// The main screen after the first run: header, four tabs and the tab bar.
class GameScene : public stage::Layer {
public:
    // A scene holding a fresh GameScene that opens on `page` (stored in checkPage); null when it cannot be built.
    static stage::Scene* scene(int page);
    // A new, initialised layer (autoreleased), or null.
    static GameScene* create();

    const char* className() const override { return "GameScene"; }

    // The tab this scene opened on.
    int32_t openedPage() const { return openedPage_; }

protected:
    GameScene() = default;
    // Builds the screen; false leaves it unusable.
    virtual bool init();

private:
    int32_t openedPage_ = 0;
};
