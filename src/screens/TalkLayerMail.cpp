// The mail view of the conversation screen, opened from a mail notice of the
// timeline. Until it is built a notice only says which mail it would open.
#include "screens/TalkLayer.h"
#include "stage/Log.h"

void TalkLayer::mailBtnCallback(stage::Ref*, int tag) {
    stage::log("TalkLayer: mail %d of contact %d asked for; no mail view yet", tag, contactTag - 1);
}

void TalkLayer::slipSView() { stage::log("TalkLayer: slipSView with no mail view"); }

void TalkLayer::readedMail() { stage::log("TalkLayer: readedMail with no mail view"); }
