#pragma once
#include "stage/Layer.h"
#include "stage/Scene.h"

// The first-run form: language, name and gender.
class OpeningScene : public stage::Layer {
public:
    // A scene holding a fresh OpeningScene; null when it cannot be built.
    static stage::Scene* scene();
    // A new, initialised layer (autoreleased), or null.
    static OpeningScene* create();

    const char* className() const override { return "OpeningScene"; }

protected:
    OpeningScene() = default;
    // Builds the form; false leaves it unusable.
    virtual bool init();
};
