#pragma once
#include "stage/Node.h"

// A strip across the screen, under the screen's header, saying that the
// player's progress is not being saved. The main scene and the conversation
// screen each hold one and refresh it once a frame; it shows while saves fail
// and goes once they work again. Named "saveFailedNotice".
class SaveFailedNotice : public stage::Node {
public:
    static constexpr const char* kName = "saveFailedNotice";
    static constexpr float kHeight = 64.0f;

    // Hidden until the first refresh finds saves failing; `top` is the y of its top edge.
    explicit SaveFailedNotice(float top);
    const char* className() const override { return "SaveFailedNotice"; }

    // Shows the strip while saves fail and `allowed` holds, else hides it.
    void refresh(bool allowed = true);
};
