#pragma once
#include "stage/Node.h"

namespace stage {

/// The root of a screen. Its content size is the view's visible size (the
/// design resolution when no view is installed); its anchor is (0, 0).
/// Hand it to Director::runWithScene / replaceScene / pushScene.
class Scene : public Node {
public:
    /// An empty scene the size of the visible area.
    Scene();
    const char* className() const override { return "Scene"; }
};

}  // namespace stage
