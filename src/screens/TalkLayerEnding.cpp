// The ending dialogs and the review prompt of the conversation screen. Until
// they are built an ending frame and the prompt only log what they would do.
#include "screens/TalkLayer.h"
#include "services/DataManager.h"
#include "stage/Log.h"

void TalkLayer::endBtnCallback(stage::Ref*, int tag) {
    stage::log("TalkLayer: ending frame %d of contact %d tapped; no ending dialog yet", tag, contactTag - 1);
}

void TalkLayer::setupReview(int step) {
    // Shown once: the per-frame check must not ask again.
    DataManager::getInstance()->saveData("reviewSee", 2, true);
    stage::log("TalkLayer: review prompt step %d asked for; no prompt yet", step);
}

void TalkLayer::reviewNodeCallback(stage::Ref*, int tag) {
    stage::log("TalkLayer: review button %d with no prompt", tag);
}

void TalkLayer::emailBtnCallback(stage::Ref*) { stage::log("TalkLayer: support mail asked for; not built yet"); }
