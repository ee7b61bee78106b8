// The answer chooser of the conversation screen: opened from the footer's
// message button while a question waits, three answer buttons, the answer
// flow with the heart animation, and the recovery video offered when
// affection has fallen to 20 or less.
#include <algorithm>
#include <cstdio>

#include "app/Game.h"
#include "app/Layout.h"
#include "conversation/ConversationKeys.h"
#include "conversation/ScriptTables.h"
#include "conversation/messageManager.h"
#include "monetisation/AdsManager.h"
#include "screens/TalkLayer.h"
#include "services/DataManager.h"
#include "services/LocaleManager.h"
#include "stage/Action.h"
#include "stage/Log.h"
#include "stage/Semantics.h"

namespace {

constexpr int kChooserZ = 3006;
constexpr int kHeartAnimationZ = 3007;
constexpr int kAnswerSlots = 3;
// Gaps above answer slots 0, 1 and 2.
constexpr float kAnswerGaps[kAnswerSlots] = {0.0f, 8.0f, 14.0f};
// How far the first message's timeline is moved when the chooser covers it.
constexpr float kFirstQuestionScroll = 262.0f;
constexpr int kRecoveryReward = 30;

}  // namespace

void TalkLayer::massageBtnCallback(stage::Ref*, int tag) {
    if (manager->isEnd) return;
    const stage::Vec2 scrolled = scrollView->innerContainerPosition();
    switch (tag) {
        case 0:
            if (chooseNode == nullptr) return;
            closeChooser();
            {
                float y = std::min(0.0f, std::max(scrolled.y, scrollView->minOffset()));
                if (manager->questionNumber == 0) y = 0.0f;
                scrollView->setInnerContainerPosition({scrolled.x, y});
            }
            return;
        case 1: {
            const int contact = contactTag - 1;
            const int closing = manager->questionCounts[std::clamp(contact, 0, 9)] - 1;
            if (!manager->messageReady() || manager->isAnswered || manager->questionNumber >= closing) return;
            if (chooseNode != nullptr) return;
            openChooser();
            stage::Vec2 target = scrolled;
            if (manager->questionNumber == 0) target.y -= kFirstQuestionScroll;
            scrollView->setInnerContainerPosition(target);
            return;
        }
        case 2:
        case 3:
        case 4:
            answer(tag - 2);
            return;
        default:
            stage::log("TalkLayer: no message button %d", tag);
    }
}

void TalkLayer::openChooser() {
    messageButton->setEnabled(false);
    setuptalkchooseNode();
    const float footerHeight = chooserFooter->boundingBox().size.height;
    const float height = std::max(0.0f, headerBottom - footerHeight - Game::SCREEN_SAFE_BOTTOM);
    scrollView->setContentSize({Game::SCREEN_SIZE.width, height});
    scrollView->setPosition(Game::SCREEN_CENTER.x, Game::SCREEN_SAFE_BOTTOM + footerHeight);
}

void TalkLayer::closeChooser() {
    if (chooseNode != nullptr) {
        chooseNode->removeFromParent(true);
        chooseNode = nullptr;
        chooserFooter = nullptr;
    }
    messageButton->setEnabled(true);
    restoreTimelineView();
}

void TalkLayer::setuptalkchooseNode() {
    chooseNode = stage::make<stage::Node>();
    chooseNode->setName(kChooserName);
    talkNode->addChild(chooseNode, kChooserZ);

    const std::string footerFile = localised("TL/TL_massage_footer.png");
    chooserFooter = SmartButton::create(footerFile, footerFile);
    chooserFooter->setName("talkChooserFooter");
    chooserFooter->setZoomScale(0.0f);
    chooserFooter->setClickListener([this](stage::Ref* sender) { coverBtnCallback(sender); });
    stage::hideFromReader(chooserFooter);
    chooserFooter->setAnchorPoint({0.5f, 0.0f});
    chooserFooter->setPosition(Game::SCREEN_CENTER.x, Game::SCREEN_SAFE_BOTTOM);
    chooseNode->addChild(chooserFooter, kChooserZ);
    const float footerTop = chooserFooter->position().y + chooserFooter->contentSize().height;

    for (int slot = 0; slot < kAnswerSlots; ++slot) {
        SmartButton* button = SmartButton::create("TL/TL_massage_ques.jpg", "TL/TL_massage_anser.jpg");
        button->setName(kAnswerNamePrefix + std::to_string(slot));
        const int tag = slot + 2;
        button->setTag(tag);
        button->setClickListener([this, tag](stage::Ref* sender) { massageBtnCallback(sender, tag); });
        const stage::Size size = button->contentSize();
        button->setPosition(chooserFooter->position().x,
                            footerTop - 11.0f - kAnswerGaps[slot] - (static_cast<float>(slot) + 0.5f) * size.height);
        chooseNode->addChild(button, kChooserZ);

        auto* label = stage::make<stage::Label>(manager->getA(slot), localised("TEXT_FILE"), 20.0f,
                                                stage::Size(std::max(0.0f, size.width - 50.0f), 70.0f),
                                                stage::TextHAlign::Left, stage::TextVAlign::Center);
        label->setName("talkAnswerText" + std::to_string(slot));
        layout::growText(label, 20.0f, label->dimensions());
        label->setColor(stage::Color(0, 0, 0));
        label->setAnchorPoint({0.0f, 0.5f});
        label->setPosition(button->position().x - size.width * 0.5f + 30.0f, button->position().y);
        chooseNode->addChild(label, kChooserZ);
        stage::describe(button, stage::SemanticRole::Button, label->string());
        stage::hideFromReader(label);
    }
}

void TalkLayer::answer(int slot) {
    int sign = 0;
    {
        // The answer and the notice texts it changes are stored together, with
        // one sync, before the screen is rebuilt.
        DataManager::SaveGroup group;
        sign = manager->playerAnswer(slot);
        // The next question's text is what the next background notice shows,
        // unless a mail comes next.
        storeNoticeText(": ");
        manager->checkNotiMail(0);
    }
    // The view gets its full height back before the rows are laid out: laid
    // out in the chooser's smaller view they sat low until the next rebuild.
    closeChooser();
    processReply(sign);
    setHeartFill();
    showMotion();
    scrollView->setInnerContainerPosition({0.0f, 0.0f});
    questionShown = false;
    readMarkShown = false;
    // The talk list shows the answer and its time.
    refreshRequested = true;
}

void TalkLayer::playHeartFrames(const char* pattern) {
    auto* heart = stage::make<stage::Sprite>("TL/tl_hart_frame.png");
    heart->setName("heartAnimation");
    heart->setPosition(heartFrame->position());
    heart->setOpacity(200);
    stage::Animation frames;
    for (int i = 1; i <= 3; ++i) {
        char name[48];
        std::snprintf(name, sizeof name, pattern, i);
        frames.frames.push_back(name);
    }
    frames.delayPerFrame = 0.35f;
    frames.restoreOriginalFrame = true;
    heart->runAction(stage::sequence(stage::make<stage::Animate>(frames), stage::make<stage::FadeOut>(0.5f),
                                     stage::make<stage::RemoveSelf>()));
    talkNode->addChild(heart, kHeartAnimationZ);
}

void TalkLayer::processReply(int sign) {
    if (sign < 0) {
        playHeartFrames("TL/tl_hart_M_%d.png");
        heartEffect = 1;
    } else if (sign > 0) {
        playHeartFrames("TL/tl_hart_P_%d.png");
        heartEffect = 2;
    }
    if (!appendAnswer()) setupScrollView(true);
}

// ---- Recovery video ------------------------------------------------------------

void TalkLayer::videoBtnCallback(stage::Ref*) {
    videoPending = true;
    manager->setupDialog(talkNode, localText("LOSING_TAG"), localText("LOSING_MSG"), localText("PLAY_TAG"),
                         localText("NOPLAY_TAG"));
}

void TalkLayer::onClickYes() {
    if (manager->profileShowing) {
        restartStory();
        manager->closeProfile();
        return;
    }
    if (videoPending && !manager->isEnd) {
        if (game->newbiePackBought) {
            rewardCallback();
            closeCallback();
        } else if (showRewardedVideo) {
            showRewardedVideo();
        } else {
            AdsManager::getInstance()->showVideo();
        }
        videoPending = false;
        return;
    }
    if (!manager->isEnd) return;
    if (manager->motion >= 80) {
        // The good ending's gift: the main scene opens the viewer.
        giftRequested = true;
        giftNumber = contactTag - 1;
        giftTitle = contactName;
        giftSceneShowing = true;
        scrollView->setTouchEnabled(false);
        return;
    }
    restartStory();
}

// A retried story starts again on this screen: its old timeline, ending and
// mails go, and whatever the engine delivers next is drawn as new.
void TalkLayer::restartStory() {
    // The chooser holds the old message's answers; a tap on one would answer the new first message.
    if (chooseNode != nullptr) closeChooser();
    manager->retry();
    showMotion();
    setHeartFill();
    endShown = questionShown = readMarkShown = mailShown = mail2Shown = mail3Shown = false;
    extraHeight = lastExtraHeight = 0;
    setupScrollView(true);
    scrollView->setInnerContainerPosition({0.0f, 0.0f});
    refreshRequested = true;
}

void TalkLayer::onClickNo() { videoPending = false; }

void TalkLayer::rewardCallback() {
    grantVideoReward();
    showVideoReward();
}

void TalkLayer::grantVideoReward() {
    manager->motion += kRecoveryReward;
    const std::string key = conversation::keys::contactKey(conversation::keys::kMotion,
                                                           conversation::playerLetter(game->gender), contactTag - 1);
    DataManager::getInstance()->saveData(key.c_str(), manager->motion, true);
}

void TalkLayer::showVideoReward() {
    showMotion();
    setHeartFill();
    setupScrollView(true);
}

void TalkLayer::closeCallback() { playHeartFrames("TL/tl_hart_P_%d.png"); }
