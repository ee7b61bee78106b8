// The ending dialogs and the review prompt of the conversation screen. An
// ending frame asks whether to retry (bad ending) or to take the gift (good
// ending); the yes goes through the main scene to onClickYes. The review
// prompt comes once per installation, after the first gift viewing: it asks
// whether the player likes the game and leads to the store review or to a
// support mail.
#include <string>

#include "app/Game.h"
#include "app/Layout.h"
#include "conversation/ScriptTables.h"
#include "conversation/messageManager.h"
#include "screens/SupportMail.h"
#include "screens/TalkLayer.h"
#include "services/GameKeys.h"
#include "services/LocaleManager.h"
#include "stage/Log.h"
#include "stage/Semantics.h"

namespace {

constexpr int kReviewZ = 3020;
constexpr int kReviewCoverZ = 3006;
constexpr int kReviewPanelZ = 3007;
constexpr int kReviewCloseZ = 3008;
constexpr int kReviewTextZ = 3009;
constexpr int kCloseReviewTag = 2;
constexpr int kBadEndingTag = 1;
constexpr int kGoodEndingTag = 0;
// The review prompt's stored state once it was shown (see gamekeys::kReviewSee).
constexpr int kReviewShown = 2;

SmartButton* reviewButton(const char* stem) {
    const std::string base = std::string("review/") + stem;
    return SmartButton::create(localised(base + "_off.png"), localised(base + "_on.png"));
}

}  // namespace

void TalkLayer::endBtnCallback(stage::Ref* /*sender*/, int tag) {
    // Titles are the same in every language.
    if (tag == kBadEndingTag) {
        manager->setupDialog(talkNode, "BAD END..", localText("RETRY_TAG"), localText("YES_TAG"), localText("NO_TAG"));
    } else if (tag == kGoodEndingTag) {
        const std::string congratulation = std::string("CONGRAT_") + conversation::scriptLetter(game->gender) + "_MSG";
        manager->setupDialog(talkNode, "Congratulations ! ", localText(congratulation), localText("CONFIRM_TAG"),
                             localText("LEAVE_TAG"));
    } else {
        stage::log("TalkLayer: no ending frame %d", tag);
    }
}

void TalkLayer::setupReview(int step) {
    if (step < 0 || step > 2) {
        stage::log("TalkLayer: no review step %d", step);
        return;
    }
    gamekeys::save(gamekeys::kReviewSee, kReviewShown);
    if (reviewNode != nullptr) reviewNode->removeFromParent(true);
    auto* root = stage::make<stage::Node>();
    root->setName(kReviewNodeName);
    addChild(root, kReviewZ);
    reviewNode = root;

    SmartButton* cover =
        layout::coverButton("home/bg_blackout.png", [this](stage::Ref* sender) { coverBtnCallback(sender); });
    cover->setName("reviewCover");
    cover->setOpacity(127);
    root->addChild(cover, kReviewCoverZ);

    auto* panel = stage::make<stage::Sprite>("review/evaluation.jpg");
    panel->setName("reviewPanel");
    panel->setPosition(Game::SCREEN_CENTER.x, Game::SCREEN_CENTER.y + 100.0f);
    root->addChild(panel, kReviewPanelZ);
    const stage::Rect box = panel->boundingBox();

    SmartButton* close = SmartButton::create("review/prpfile_close.png");
    close->setName("reviewClose");
    close->setTag(kCloseReviewTag);
    close->setClickListener([this](stage::Ref* sender) { closeBtnCallback(sender, kCloseReviewTag); });
    close->setAnchorPoint({1.0f, 1.0f});
    close->setPosition(box.maxX() - 20.0f, box.maxY() - 20.0f);
    root->addChild(close, kReviewCloseZ);
    stage::describe(close, stage::SemanticRole::Button, localText("READER_CLOSE"));

    struct Choice {
        const char* stem;
        const char* name;
        const char* readerKey;  // what the button's picture says
        int tag;
        float side;  // -1 left of the centre line, 1 right of it, 0 on it
    };
    const Choice steps[3][2] = {
        {{"btn_valuation_yes", "reviewYes", "YES_TAG", 0, -1.0f}, {"btn_valuation_no", "reviewNo", "NO_TAG", 1, 1.0f}},
        {{"btn_valuation", "reviewValuation", "READER_REVIEW", 2, 0.0f}, {nullptr, nullptr, nullptr, 0, 0.0f}},
        {{"btn_valuation_info", "reviewInfo", "READER_WRITE_TO_US", 3, 0.0f}, {nullptr, nullptr, nullptr, 0, 0.0f}},
    };
    for (const Choice& choice : steps[step]) {
        if (choice.stem == nullptr) continue;
        SmartButton* button = reviewButton(choice.stem);
        button->setName(choice.name);
        stage::describe(button, stage::SemanticRole::Button, localText(choice.readerKey));
        button->setTag(choice.tag);
        const int tag = choice.tag;
        button->setClickListener([this, tag](stage::Ref* sender) { reviewNodeCallback(sender, tag); });
        const stage::Size size = button->contentSize();
        button->setPosition(box.midX() + choice.side * size.width * 0.5f, box.minY() - size.height * 0.5f);
        root->addChild(button, kReviewPanelZ);
    }

    auto* message =
        stage::make<stage::Label>(localText("REVIEW_MSG_" + std::to_string(step + 1)), localised("TEXT_FILE"), 23.0f);
    message->setName("reviewMessage");
    stage::describe(root, stage::SemanticRole::Dialog, message->string());
    message->setColor(stage::Color(0, 0, 0));
    // Wrapped inside the panel: a long message must not run off it.
    message->setMaxLineWidth(box.size.width - 40.0f);
    message->setHorizontalAlignment(stage::TextHAlign::Center);
    message->setAnchorPoint({0.5f, 0.0f});
    message->setPosition(box.midX(), box.minY() + 30.0f);
    root->addChild(message, kReviewTextZ);
}

void TalkLayer::reviewNodeCallback(stage::Ref* /*sender*/, int tag) {
    if (reviewNode != nullptr) {
        reviewNode->removeFromParent(true);
        reviewNode = nullptr;
    }
    switch (tag) {
        case 0:  // likes the game: the store review
        case 1:  // does not: the support mail
            setupReview(tag + 1);
            break;
        case 2:
            game->review();
            break;
        case 3:
            emailBtnCallback(nullptr);
            break;
        default:
            stage::log("TalkLayer: no review button %d", tag);
    }
}

void TalkLayer::emailBtnCallback(stage::Ref* /*sender*/) { supportmail::open(localText("EMAIL_MSG")); }
