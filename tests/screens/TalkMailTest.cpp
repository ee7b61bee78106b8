// The mail view of the conversation screen with the sample content: which
// entries a mail shows, their first-time reveal one a second, and closing
// in the middle of it.
#include <vector>

#include "OverlayFixture.h"
#include "TalkLayerSupport.h"
#include "conversation/ConversationKeys.h"

namespace talkscreen {
namespace {

using conversation::keys::contactKey;

// Unlock positions of the contacts used here: contact 1 is third, 3 sixth, 9 fourth.
constexpr int kPositionOfContact1 = 2;
constexpr int kPositionOfContact3 = 5;
constexpr int kPositionOfContact9 = 3;

class TalkMailTest : public TalkLayerTest {
protected:
    // Stores a contact's story as standing at the message of its mail `tag`
    // with that mail waiting to be read (the earlier mails read), then opens
    // the conversation.
    TalkLayer& openAtMail(int position, int contact, int tag) {
        const int gender = loadInt("gender");
        const char* letter = conversation::playerLetter(gender);
        const conversation::StoryTables& tables = conversation::storyTables(gender);
        const int question = tag == 0 ? tables.mailAt[contact] : tag == 1 ? tables.mail2At : tables.mail3At;
        saveInt(contactKey(conversation::keys::kQuestionNumber, letter, contact), question);
        saveBool(contactKey(conversation::keys::kIsAnswered, letter, contact), false);
        saveBool(contactKey(conversation::keys::kMessageReady, letter, contact), false);
        saveBool(contactKey(conversation::keys::kMailFlag, letter, contact), true);
        if (tag >= 1) saveBool(conversation::keys::genderKey(conversation::keys::kMailFlag2, letter), true);
        if (tag == 2) saveBool(conversation::keys::kMailFlag3, true);
        saveText(contactKey(conversation::keys::kLastAnswerTime, letter, contact),
                 std::to_string(stage::Clock::now()));
        saveText("FirstPlayTime", std::to_string(stage::Clock::now() - 50000));
        GameScene& main = open(10, 1);
        app().step(1, 0.0f);
        main.talkBtnCallback(nullptr, position + 1);
        app().run(0.2f);
        EXPECT_NE(main.talkLayer, nullptr);
        return *main.talkLayer;
    }

    // The texts of the shown entries, top to bottom, and which of them are replies.
    std::vector<std::string> entryTexts() {
        std::vector<std::string> texts;
        for (int j = 0;; ++j) {
            auto* label = dynamic_cast<stage::Label*>(find("mailText" + std::to_string(j)));
            if (label == nullptr) return texts;
            texts.push_back(label->string());
        }
    }
    bool shown(int entry) { return find("mailBubble" + std::to_string(entry))->isVisibleInTree(); }
    float innerY() { return dynamic_cast<stage::ScrollView*>(find("mailScroll"))->innerContainerPosition().y; }
};

TEST_F(TalkMailTest, FirstMailOfAMalePlayersContactOneRevealsAnEntryASecond) {
    TalkLayer& talk = openAtMail(kPositionOfContact1, 1, 0);
    messageManager& m = *talk.manager;
    ASSERT_EQ(m.getMData("Mailed"), "3");
    ASSERT_EQ(m.getMData("Qend"), "0");
    ASSERT_NE(find("mailNotice0"), nullptr);
    ASSERT_TRUE(app().tap(find("mailNotice0")));
    ASSERT_NE(find(TalkLayer::kMailViewName), nullptr);

    const std::vector<std::string> expected = {m.mailLines[0], m.mailReplies[0], m.mailLines[1], m.mailReplies[1],
                                               m.mailLines[2]};
    EXPECT_EQ(entryTexts(), expected);
    // Lines sit right of their sender icon, replies against the right edge, 140 apart.
    for (int j = 0; j < 5; ++j) {
        const bool reply = j % 2 == 1;
        EXPECT_EQ(find("mailIcon" + std::to_string(j)) != nullptr, !reply) << j;
        if (j > 0) {
            EXPECT_FLOAT_EQ(find("mailBubble" + std::to_string(j - 1))->position().y -
                                find("mailBubble" + std::to_string(j))->position().y,
                            140.0f);
        }
    }
    // 280 x 3, less 140 for a mail whose last word is the sender's.
    auto* view = dynamic_cast<stage::ScrollView*>(find("mailScroll"));
    EXPECT_FLOAT_EQ(view->innerContainerSize().height, std::max(700.0f, view->contentSize().height));
    EXPECT_FALSE(view->isTouchEnabled());
    EXPECT_FALSE(find(TalkLayer::kMailCloseName)->isVisible());
    // Opening it is what lets the story go on.
    EXPECT_TRUE(m.isAnswered);
    EXPECT_TRUE(loadBool("mailReaded_M_1"));
    EXPECT_EQ(loadText("NotiText_M_1"), talk.contactName + " : " + m.getQ());

    // Frame by frame: when each entry appears and when the view scrolls.
    std::vector<int> appeared(5, -1);
    std::vector<int> scrolled;
    const float topY = innerY();
    float lastY = topY;
    for (int frame = 0; frame <= 300; ++frame) {
        for (int j = 0; j < 5; ++j)
            if (appeared[j] < 0 && shown(j)) appeared[j] = frame;
        if (innerY() != lastY) {
            scrolled.push_back(frame);
            lastY = innerY();
        }
        if (frame == 180) {
            EXPECT_FLOAT_EQ(innerY(), topY + 140.0f);
        }
        app().step(1);
    }
    EXPECT_EQ(appeared, (std::vector<int>{0, 60, 120, 180, 240}));
    // Each step scrolls by 140 at most: the second stops at the bottom of this view.
    EXPECT_EQ(scrolled, (std::vector<int>{180, 240}));
    EXPECT_FLOAT_EQ(innerY(), std::min(topY + 280.0f, 0.0f));
    EXPECT_TRUE(view->isTouchEnabled());
    EXPECT_TRUE(find(TalkLayer::kMailCloseName)->isVisible());

    // Read once, it opens whole.
    ASSERT_TRUE(app().tap(find(TalkLayer::kMailCloseName)));
    EXPECT_EQ(find(TalkLayer::kMailViewName), nullptr);
    talk.mailBtnCallback(nullptr, 0);
    for (int j = 0; j < 5; ++j) EXPECT_TRUE(shown(j)) << j;
    EXPECT_TRUE(find(TalkLayer::kMailCloseName)->isVisible());
    EXPECT_TRUE(dynamic_cast<stage::ScrollView*>(find("mailScroll"))->isTouchEnabled());
}

TEST_F(TalkMailTest, ThirdMailOfContactNineShowsItsLastLineAndReply) {
    TalkLayer& talk = openAtMail(kPositionOfContact9, 9, 2);
    messageManager& m = *talk.manager;
    ASSERT_NE(find("mailNotice2"), nullptr);
    ASSERT_EQ(m.getMData("Mailed3"), "1");
    ASSERT_EQ(m.getMData("Qend3"), "1");
    ASSERT_TRUE(app().tap(find("mailNotice2")));
    EXPECT_EQ(entryTexts(), (std::vector<std::string>{m.mailLines[4], m.mailReplies[4]}));
    EXPECT_TRUE(loadBool("mailReaded3_M"));
}

TEST_F(TalkMailTest, FemalePlayersContactThreeLeavesTheFirstReplyOut) {
    begin({}, 3, 1);
    TalkLayer& talk = openAtMail(kPositionOfContact3, 3, 0);
    messageManager& m = *talk.manager;
    ASSERT_TRUE(app().tap(find("mailNotice0")));
    EXPECT_EQ(entryTexts(),
              (std::vector<std::string>{m.mailLines[0], m.mailLines[1], m.mailReplies[1], m.mailLines[2]}));
    // The rows close up over the missing entry, and its reveal starts a second sooner.
    EXPECT_FLOAT_EQ(find("mailBubble0")->position().y - find("mailBubble1")->position().y, 140.0f);
    std::vector<int> appeared(4, -1);
    for (int frame = 0; frame <= 200; ++frame) {
        for (int j = 0; j < 4; ++j)
            if (appeared[j] < 0 && shown(j)) appeared[j] = frame;
        app().step(1);
    }
    EXPECT_EQ(appeared, (std::vector<int>{0, 60, 120, 180}));
}

TEST_F(TalkMailTest, ClosingDuringTheRevealTakesThePendingStepsAlong) {
    TalkLayer& talk = openAtMail(kPositionOfContact1, 1, 0);
    ASSERT_TRUE(app().tap(find("mailNotice0")));
    app().run(1.5f);
    // The close button is hidden until the reveal ends; the back of the screen can still close it.
    talk.closeBtnCallback(nullptr, 1);
    EXPECT_EQ(find(TalkLayer::kMailViewName), nullptr);
    EXPECT_EQ(talk.mailScroll, nullptr);
    // The steps that were due at 2, 3 and 4 seconds must find nothing to touch.
    app().run(5.0f);
    EXPECT_EQ(find(TalkLayer::kMailViewName), nullptr);
    // A mail opened again afterwards is whole at once.
    talk.mailBtnCallback(nullptr, 0);
    EXPECT_TRUE(find(TalkLayer::kMailCloseName)->isVisible());
}

TEST_F(TalkMailTest, MailScreenshotsDuringAndAfterTheReveal) {
    for (const overlays::Screen& screen : {overlays::kPhone, overlays::kNotch}) {
        SCOPED_TRACE(screen.name);
        begin(overlays::configFor(screen));
        openAtMail(kPositionOfContact1, 1, 0);
        ASSERT_TRUE(app().tap(find("mailNotice0")));
        app().run(2.5f);
        overlays::shootScene("mail_reveal", screen);
        app().run(2.0f);
        overlays::shootScene("mail_complete", screen);
    }
}

}  // namespace
}  // namespace talkscreen
