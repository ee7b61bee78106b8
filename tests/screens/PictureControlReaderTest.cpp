// Controls drawn as pictures carry their words only in pixels: a screen
// reader must be told what each one says, in the player's language.
#include "TalkLayerSupport.h"

namespace talkscreen {
namespace {

using PictureControlReaderTest = TalkLayerTest;

// Step 0 of the prompt asks yes or no, step 1 offers the review and step 2 the mail, so each
// button is looked up only in the step that shows it. The expected text is the control's role
// followed by its words in quotes.
TEST_F(PictureControlReaderTest, ReviewPromptButtonsAreReadAsTheirPicturesSay) {
    const struct {
        int language;
        int step;
        const char* node;
        const char* reads;
    } cases[] = {
        {3, 0, "reviewYes", "button \"Yes\""},
        {3, 0, "reviewNo", "button \"No\""},
        {3, 1, "reviewValuation", "button \"Review\""},
        {3, 2, "reviewInfo", "button \"Write to us\""},
        {0, 1, "reviewValuation", "button \"レビューする\""},
        {0, 2, "reviewInfo", "button \"メールする\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.node) + " in language " + std::to_string(c.language));
        begin({}, c.language);
        TalkLayer& layer = openTalk();
        layer.setupReview(c.step);
        app().step(1, 0.0f);
        EXPECT_EQ(readAs(find(c.node)), c.reads);
    }
}

// The offer is a picture without a touch action, so it must be read as "text" and not as a button.
// The starter pack has to name both things it gives, matching the two products its purchase marks.
TEST_F(PictureControlReaderTest, PurchaseDialogReadsWhatItsTextPictureOffers) {
    const struct {
        int language;
        bool starterPack;
        const char* reads;
    } cases[] = {
        {3, false, "text \"No more ads\""},
        {3, true, "text \"No ads + double speed\""},
        {0, false, "text \"広告をすべて消します\""},
        {0, true, "text \"広告なし＋メッセージ2倍速\""},
    };
    // Each case begins afresh, so the words must come from the language just set and not from an
    // earlier dialog.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.reads) + " in language " + std::to_string(c.language));
        begin({}, c.language);
        GameScene& main = open(1, 1);
        main.setupIapDialog(c.starterPack);
        app().step(1, 0.0f);
        EXPECT_EQ(readAs(find("iapText")), c.reads);
    }
}

}  // namespace
}  // namespace talkscreen
