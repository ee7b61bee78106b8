// Endings of a conversation with the sample content: the frame a story
// closes with, its dialog, the gift request of a good ending and the retry
// of a bad one, played through the screens.
#include <vector>

#include "OverlayFixture.h"
#include "TalkLayerSupport.h"
#include "conversation/ConversationKeys.h"
#include "conversation/YesNoDialog.h"

namespace talkscreen {
namespace {

using conversation::keys::contactKey;

class TalkEndingTest : public TalkLayerTest {
protected:
    // Plays the open conversation through the screens: every question gets the
    // answer with script index `answer` (0 up, 1 down) from the chooser, and
    // every mail is opened, read to its end and closed, until the story ends.
    // Returns false when it has not ended after `limit` steps.
    bool playToEnd(int answer, int limit = 3000) {
        for (int stepCount = 0; stepCount < limit; ++stepCount) {
            TalkLayer* layer = talk();
            if (layer == nullptr) return false;
            messageManager& m = *layer->manager;
            if (m.isEnd) {
                app().step(2, 0.0f);
                return true;
            }
            if (m.messageReady() && !m.isAnswered) {
                if (!app().tap(find(TalkLayer::kMessageButtonName))) return false;
                int slot = 0;
                while (slot < 3 && m.answerOrder[slot] != answer) ++slot;
                if (!app().tap(find(TalkLayer::kAnswerNamePrefix + std::to_string(slot)))) return false;
                app().run(2.0f);
                continue;
            }
            if (!m.isAnswered && !m.messageReady()) {
                // A mail waits: its notice is the newest one on the timeline.
                stage::Node* notice = nullptr;
                for (int tag = 2; tag >= 0 && notice == nullptr; --tag)
                    notice = find(TalkLayer::kMailNoticePrefix + std::to_string(tag));
                if (notice == nullptr || !app().tap(notice)) return false;
                app().run(12.0f);
                if (!app().tap(find(TalkLayer::kMailCloseName))) return false;
                continue;
            }
            after(5);
        }
        return false;
    }

    // Stores contact 0 of a male player as ended at its closing message with `motion`.
    void storeEnded(int motion) {
        const int last = conversation::storyTables(0).questionCounts[0] - 1;
        saveInt(contactKey(conversation::keys::kQuestionNumber, "M", 0), last);
        saveInt(contactKey(conversation::keys::kMotion, "M", 0), motion);
        saveBool(contactKey(conversation::keys::kIsEnd, "M", 0), true);
        saveBool(contactKey(conversation::keys::kIsAnswered, "M", 0), false);
        saveBool(contactKey(conversation::keys::kMessageReady, "M", 0), true);
        saveBool(contactKey(conversation::keys::kMailFlag, "M", 0), true);
        saveText(contactKey(conversation::keys::kLastAnswerTime, "M", 0), std::to_string(stage::Clock::now()));
    }

    std::string labelText(const std::string& name) {
        auto* label = dynamic_cast<stage::Label*>(find(name));
        return label ? label->string() : "<no " + name + ">";
    }
    static std::string text(const std::string& key) { return LocaleManager::getInstance()->getString(key, ""); }
};

TEST_F(TalkEndingTest, EightyIsAGoodEndingAndSeventyNineABadOne) {
    const struct {
        int motion;
        const char* picture;
        int tag;
        const char* title;
        const char* message;
        const char* yes;
        const char* no;
    } cases[] = {
        {80, "TL/clear_frame.png", 0, "Congratulations ! ", "CONGRAT_F_MSG", "CONFIRM_TAG", "LEAVE_TAG"},
        {79, "TL/end_frame.png", 1, "BAD END..", "RETRY_TAG", "YES_TAG", "NO_TAG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.motion);
        begin({});
        storeEnded(c.motion);
        TalkLayer& layer = openTalk();
        auto* frame = dynamic_cast<stage::Button*>(find(TalkLayer::kEndFrameName));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->tag(), c.tag);
        EXPECT_EQ(frame->normalImage()->contentSize(), stage::make<stage::Sprite>(c.picture)->contentSize());
        if (c.tag == 1) {
            EXPECT_EQ(labelText("talkEndText"), text("BAD_END_F_MSG"));
            EXPECT_EQ(labelText("talkRetryText"), text("RETRY_F_MSG"));
        } else {
            EXPECT_EQ(labelText("talkEndText"), layer.contactName + text("GET_GIFT_MSG"));
        }

        ASSERT_TRUE(app().tap(frame));
        ASSERT_NE(find(conversation::kDialogName), nullptr);
        EXPECT_EQ(labelText(conversation::kTitleName), c.title);
        EXPECT_EQ(labelText(conversation::kMessageName), text(c.message));
        EXPECT_EQ(dynamic_cast<stage::Label*>(find(conversation::kYesButtonName)->children().at(0))->string(),
                  text(c.yes));
        EXPECT_EQ(dynamic_cast<stage::Label*>(find(conversation::kNoButtonName)->children().at(0))->string(),
                  text(c.no));
        // No only closes the dialog.
        ASSERT_TRUE(app().tap(find(conversation::kNoButtonName)));
        app().step(2, 0.0f);
        EXPECT_EQ(find(conversation::kDialogName), nullptr);
        EXPECT_TRUE(layer.manager->isEnd);
        EXPECT_FALSE(layer.giftSceneShowing);
    }
}

TEST_F(TalkEndingTest, FemalePlayerReadsTheEndingTextsOfTheMaleScripts) {
    begin({}, 3, 1);
    const int last = conversation::storyTables(1).questionCounts[0] - 1;
    saveInt(contactKey(conversation::keys::kQuestionNumber, "F", 0), last);
    saveInt(contactKey(conversation::keys::kMotion, "F", 0), 40);
    saveBool(contactKey(conversation::keys::kIsEnd, "F", 0), true);
    saveBool(contactKey(conversation::keys::kMailFlag, "F", 0), true);
    openTalk();
    EXPECT_EQ(labelText("talkEndText"), text("BAD_END_M_MSG"));
    EXPECT_EQ(labelText("talkRetryText"), text("RETRY_M_MSG"));
    begin({}, 3, 1);
    saveInt(contactKey(conversation::keys::kQuestionNumber, "F", 0), last);
    saveInt(contactKey(conversation::keys::kMotion, "F", 0), 90);
    saveBool(contactKey(conversation::keys::kIsEnd, "F", 0), true);
    saveBool(contactKey(conversation::keys::kMailFlag, "F", 0), true);
    openTalk();
    ASSERT_TRUE(app().tap(find(TalkLayer::kEndFrameName)));
    EXPECT_EQ(labelText(conversation::kMessageName), text("CONGRAT_M_MSG"));
}

TEST_F(TalkEndingTest, StoryPlayedToItsGoodEndingAsksForTheGift) {
    // Contact 1, third to unlock, whose story has a mail half way.
    saveText("FirstPlayTime", std::to_string(stage::Clock::now() - 200));
    GameScene& main = open(3, 1);
    app().step(1, 0.0f);
    main.talkBtnCallback(nullptr, 3);
    app().run(0.2f);
    ASSERT_NE(main.talkLayer, nullptr);
    TalkLayer& layer = *main.talkLayer;
    ASSERT_EQ(layer.contactTag, 2);
    ASSERT_TRUE(playToEnd(0));
    messageManager& m = *layer.manager;
    EXPECT_GE(m.motion, 80);
    EXPECT_EQ(m.questionNumber, m.questionCounts[1] - 1);
    EXPECT_TRUE(loadBool("mailReaded_M_1"));
    // The gift is unlocked and not yet viewed.
    EXPECT_FALSE(DataManager::getInstance()->loadData("giftSee_M_1", true, true));

    ASSERT_TRUE(app().tap(find(TalkLayer::kEndFrameName)));
    ASSERT_TRUE(app().tap(find(conversation::kYesButtonName)));
    app().step(1, 0.0f);
    // The main scene took the request (and cleared it) and the screen waits for the viewer.
    EXPECT_TRUE(layer.giftSceneShowing);
    EXPECT_EQ(layer.giftNumber, 1);
    EXPECT_EQ(layer.giftTitle, layer.contactName);
    EXPECT_FALSE(layer.scrollView->isTouchEnabled());
    EXPECT_TRUE(m.isEnd);
}

TEST_F(TalkEndingTest, StoryPlayedToItsBadEndingRetriesFromTheFrameWithFreshKeys) {
    TalkLayer& layer = openTalk();
    ASSERT_TRUE(playToEnd(1));
    messageManager& m = *layer.manager;
    EXPECT_EQ(m.motion, 0);
    // Affection 0 ends it at once: the frame comes one row under the last answer.
    const int lastAnswer = 2 * m.questionNumber - 1;
    stage::Node* answer = find("talkBubble" + std::to_string(lastAnswer));
    stage::Node* frame = find(TalkLayer::kEndFrameName);
    ASSERT_NE(answer, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->tag(), 1);
    EXPECT_NEAR(frame->boundingBox().maxY(), answer->position().y - TalkLayer::kRowPitch, 0.01);
    EXPECT_EQ(find("talkBubble" + std::to_string(lastAnswer + 1)), nullptr);

    ASSERT_TRUE(app().tap(frame));
    ASSERT_TRUE(app().tap(find(conversation::kYesButtonName)));
    app().step(1, 0.0f);
    const struct {
        const char* key;
        std::string expected;
    } fresh[] = {
        {"QuestionNumber_M_0", "0"}, {"motion_M_0", "50"},   {"isAnswered_M_0", "1"}, {"MessageReady_M_0", "0"},
        {"mailFlag_M_0", "0"},       {"isEnd_M_0", "0"},     {"Readed_M_0", "0"},     {"mailReaded_M_0", "0"},
        {"giftSee_M_0", "0"},        {"lastAnswerTime_M_0", "0"},
    };
    for (const auto& key : fresh)
        EXPECT_EQ(DataManager::getInstance()->loadData(key.key, std::string("<none>"), true), key.expected)
            << key.key;
    EXPECT_FALSE(m.isEnd);
    EXPECT_EQ(find(TalkLayer::kEndFrameName), nullptr);
    // The story starts over on the same screen.
    after(1);
    EXPECT_TRUE(m.messageReady());
    EXPECT_EQ(m.questionNumber, 0);
}

TEST_F(TalkEndingTest, ContactIconOpensTheCardWhoseRetryRestartsTheStory) {
    storeEnded(40);
    TalkLayer& layer = openTalk();
    // The icon of the closing message, which the ended timeline shows.
    ASSERT_TRUE(app().tap(find(TalkLayer::kIconNamePrefix + std::to_string(2 * layer.manager->questionNumber))));
    stage::Node* card = find("profileCard");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->parent(), &layer);
    ASSERT_TRUE(app().tap(find("profileRetry")));
    ASSERT_TRUE(app().tap(find(conversation::kYesButtonName)));
    app().step(1, 0.0f);
    EXPECT_EQ(find("profileCard"), nullptr);
    EXPECT_FALSE(layer.manager->profileShowing);
    EXPECT_FALSE(layer.manager->isEnd);
    EXPECT_EQ(loadInt("motion_M_0"), 50);
    EXPECT_EQ(find(TalkLayer::kEndFrameName), nullptr);
}

TEST_F(TalkEndingTest, ClosingTheScreenUnderAnOpenCardClosesTheCard) {
    TalkLayer& layer = openTalk();
    messageManager& m = *layer.manager;
    layer.iconBtnCallback(nullptr);
    ASSERT_TRUE(m.profileShowing);
    layer.closeBtnCallback(nullptr, 0);
    app().run(0.3f);
    EXPECT_EQ(scene().talkLayer, nullptr);
    EXPECT_FALSE(m.profileShowing);
    EXPECT_EQ(find("profileCard"), nullptr);
}

// An ending flag that cannot be read is not an ending: the story goes on.
// A story stored as ended before its first message still shows its frame,
// from which it is retried.
TEST_F(TalkEndingTest, UnreadableEndingPlaysOnAndAnEndedStoryAlwaysHasItsFrame) {
    saveText(contactKey(conversation::keys::kIsEnd, "M", 0), "damaged");
    TalkLayer& layer = openTalk();
    EXPECT_FALSE(layer.manager->isEnd);
    ASSERT_TRUE(untilQuestion());
    EXPECT_TRUE(layer.manager->messageReady());
    EXPECT_EQ(find(TalkLayer::kEndFrameName), nullptr);
    ASSERT_TRUE(app().tap(find(TalkLayer::kBackButtonName)));
    app().run(0.3f);

    begin({});
    saveBool(contactKey(conversation::keys::kIsEnd, "M", 0), true);
    TalkLayer& ended = openTalk();
    ASSERT_TRUE(ended.manager->isEnd);
    ASSERT_NE(find(TalkLayer::kEndFrameName), nullptr);
    EXPECT_EQ(labelText("talkEndText"), text("BAD_END_F_MSG"));
    ASSERT_TRUE(app().tap(find(TalkLayer::kEndFrameName)));
    ASSERT_TRUE(app().tap(find(conversation::kYesButtonName)));
    app().step(1, 0.0f);
    EXPECT_FALSE(ended.manager->isEnd);
    ASSERT_TRUE(untilQuestion());
    EXPECT_NE(find("talkBubble0"), nullptr);
}

TEST_F(TalkEndingTest, EndingFrameScreenshots) {
    for (const overlays::Screen& screen : {overlays::kPhone, overlays::kNotch}) {
        for (int motion : {40, 90}) {
            SCOPED_TRACE(screen.name);
            begin(overlays::configFor(screen));
            storeEnded(motion);
            TalkLayer& layer = openTalk();
            layer.scrollView->jumpToBottom();
            app().step(1, 0.0f);
            overlays::shootScene(motion < 80 ? "ending_bad" : "ending_good", screen);
        }
    }
}

}  // namespace
}  // namespace talkscreen
