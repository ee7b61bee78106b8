#pragma once
#include "services/SmartButton.h"
#include "stage/Layer.h"
#include "stage/Sprite.h"

// The one-time promotion of the sequel, shown over the main scene once every
// story of a gender has ended: a frame with the sequel's picture that opens
// the sequel (installed, or its store page), a close button, and a cover that
// keeps touches off the scene below.
class NextChapterLayer : public stage::Layer {
public:
    // An empty layer (autoreleased); setUp builds it.
    static NextChapterLayer* create();

    const char* className() const override { return "NextChapterLayer"; }

    // Builds the cover, the frame, the close and the promotion buttons.
    void setUp();
    // Makes the layer visible and fades its frame, cover and promotion in over a second.
    void show();
    // The promotion's click: the first installed sequel package, else its store page.
    void openSequel();

    SmartButton* closeButton = nullptr;
    SmartButton* promotionButton = nullptr;
    stage::Sprite* frame = nullptr;
    SmartButton* blockButton = nullptr;

private:
    NextChapterLayer() = default;
};
