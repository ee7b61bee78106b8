// The conversation screen: opening from the talk list and closing, the
// timeline's rows and bubbles, the per-frame refresh, mail notices and swipes.
#include "OverlayFixture.h"
#include "TalkLayerSupport.h"
#include "conversation/YesNoDialog.h"
#include "stage/Log.h"

namespace talkscreen {
namespace {

// Every message and answer of a manager set to one text, so rows are easy to predict.
void setTexts(messageManager& m, const std::string& message, const std::string& answer) {
    // Rows already on screen keep their old text, so tests call this before tapping the talk row.
    // With all three answers alike it no longer matters which slot is tapped.
    for (auto& q : m.questions) q = message;
    for (auto& row : m.answers) row.fill(answer);
}

// Rows are laid out downwards from this height while y grows upwards, so expected row positions
// are written as this value minus an offset.
float innerHeight(TalkLayer& layer) { return layer.scrollView->innerContainerSize().height; }

// Opens the row by hand instead of with openTalk(), because openTalk() runs the slide to its end
// and the state right after the tap has to be checked too.
TEST_F(TalkLayerTest, SlidesInFromTheTalkRowAndBackButtonClosesIt) {
    GameScene& main = open(1, 1);
    app().step(1, 0.0f);
    // Drops what the talk list recorded while it was built, so the hideNative calls found below
    // come from opening the conversation.
    adsRecord().calls.clear();
    ASSERT_TRUE(app().tap(find("talkRow1")));
    ASSERT_NE(main.talkLayer, nullptr);
    TalkLayer& layer = *main.talkLayer;
    EXPECT_TRUE(main.talkOpen);
    EXPECT_EQ(layer.localZOrder(), 3020);
    EXPECT_EQ(layer.contactTag, 1);
    EXPECT_EQ(layer.contactName, "Hana");
    // No frame has run since the tap, so the screen still waits one design width to the right, and
    // swiping stays off until it has arrived at 0.
    EXPECT_FLOAT_EQ(layer.position().x, 640.0f);
    EXPECT_FALSE(layer.swipeEnabled);
    for (int slot = 0; slot < 3; ++slot) EXPECT_TRUE(adsRecord().any("hideNative" + std::to_string(slot)));
    app().run(0.2f);
    EXPECT_FLOAT_EQ(layer.position().x, 0.0f);
    EXPECT_TRUE(layer.swipeEnabled);
    // What the player sees first: the title, the meter at 50 and the first message.
    EXPECT_EQ(static_cast<stage::Label*>(find("talkTitle"))->string(), "Hana");
    EXPECT_EQ(static_cast<stage::Label*>(find(TalkLayer::kHeartLabelName))->string(), "50%");
    EXPECT_FLOAT_EQ(layer.heartTimer->percentage(), 50.0f);
    EXPECT_EQ(layer.heartTimer->sprite()->file(), "TL/tl_hart_max.png");
    EXPECT_EQ(static_cast<stage::Label*>(find("talkText0"))->string(), layer.manager->getQ(0));
    // The notice text stored at the build.
    EXPECT_EQ(loadText("NotiText_M_0"), "Hana : " + layer.manager->getQ());

    ASSERT_TRUE(app().tap(find(TalkLayer::kBackButtonName)));
    app().run(0.3f);
    // The reference taken above must not be used once the screen has closed, so these checks go
    // through the main scene and the node tree.
    EXPECT_EQ(main.talkLayer, nullptr);
    EXPECT_FALSE(main.talkOpen);
    EXPECT_EQ(find(TalkLayer::kLayerName), nullptr);
    EXPECT_EQ(loadInt("showNendCount"), 1);
}

// The stored counter starts at 39, so this close is the 40th: it asks for the interstitial and
// sets the counter back to 0. With ads removed the counter is reset just the same, but no request
// is made.
TEST_F(TalkLayerTest, ClosingCountsTowardsTheInterstitialUnlessAdsAreRemoved) {
    for (bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "ads removed" : "ads shown");
        // Each case restarts the engine, so the counter and the purchase flag are stored after
        // this and before the screen opens.
        begin({});
        saveInt("showNendCount", 39);
        saveBool("KEY_IAP_REMOVE_ADS", removed);
        openTalk();
        adsRecord().calls.clear();
        talk()->closeBtnCallback(nullptr, 0);
        app().run(0.3f);
        EXPECT_EQ(talk(), nullptr);
        EXPECT_EQ(adsRecord().count("showInterstitial"), removed ? 0 : 1);
        // The default of -1 tells a stored 0 from a key that was never written.
        EXPECT_EQ(loadInt("showNendCount", -1), 0);
    }
}

// ---- Timeline ----------------------------------------------------------------------

TEST_F(TalkLayerTest, FirstMessageIsOneRowAtTheTopOfTheInnerHeight) {
    TalkLayer& layer = openTalk();
    ASSERT_TRUE(layer.manager->messageReady());
    EXPECT_EQ(layer.manager->questionNumber, 0);
    EXPECT_NE(find("talkBubble0"), nullptr);
    EXPECT_EQ(find("talkBubble1"), nullptr) << "no answer row yet";
    EXPECT_TRUE(layer.questionShown);
    // 100 above the row and 120 for the pending question, but never less than the view.
    const float view = layer.scrollView->contentSize().height;
    // One row needs 220. In a taller view the inner height is the view's own, which keeps the row
    // at the top with empty space below it.
    EXPECT_FLOAT_EQ(innerHeight(layer), std::max(100.0f + 120.0f, view));
    EXPECT_FLOAT_EQ(find("talkIcon0")->position().y, innerHeight(layer) - 100.0f);
    // The inner container's origin is its bottom left corner, so y = 0 lines its bottom up with
    // the bottom of the view.
    EXPECT_FLOAT_EQ(layer.scrollView->innerContainerPosition().y, 0.0f) << "scrolled to the bottom";
}

TEST_F(TalkLayerTest, BubblesOfThreeLinesAndMoreMoveDownAndGrowTheTimeline) {
    struct Case {
        const char* text;
        int lines;
        float down;
    };
    const std::string word = "Word ";
    // Each line beyond the second moves the bubble down by 20: three lines give 20, four give 40.
    // An empty text is filled by the loop below, while "Hi." fits one line and is used as it is.
    const Case cases[] = {{"Hi.", 1, 0.0f}, {"", 2, 0.0f}, {"", 3, 20.0f}, {"", 4, 40.0f}};
    TalkLayer& layer = openTalk();
    messageManager& m = *layer.manager;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // Grow the text a word at a time until it takes the lines asked for.
        std::string text = c.text;
        // An empty text is never accepted, even if its line count would match. The limit of 200
        // words ends the loop if the wanted count is never met, and the line count check further
        // down then fails.
        for (int words = 1; text.empty() || words < 200; ++words) {
            // The probe has to wrap like the bubble's own label: the same font, size 27, width 340
            // and 10 more line height. If the screen's label changes, this must change with it.
            stage::Label probe(text, LocaleManager::getInstance()->getResourceName("TEXT_FILE"), 27.0f, {340, 1000});
            probe.setLineHeight(probe.lineHeight() + 10.0f);
            if (!text.empty() && probe.lineCount() == c.lines) break;
            text += word;
        }
        m.questions[0] = text;
        stage::LogCapture log;
        // Clears what the previous case left, so the height comes from this text alone. For three
        // lines the first pass finds 40 extra and the second lays out with 220 + 40 = 260, or the
        // view's height if that is larger.
        layer.lastExtraHeight = 0;
        layer.setupScrollView(true);
        auto* bubble = static_cast<stage::Sprite*>(find("talkBubble0"));
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->file(), "TL/tl_fukidashi_" + std::to_string(c.lines) + ".png");
        EXPECT_EQ(static_cast<stage::Label*>(find("talkText0"))->lineCount(), c.lines);
        const float row = find("talkIcon0")->position().y;
        EXPECT_FLOAT_EQ(bubble->position().y, row - c.down);
        // The extra height is twice the move; a second pass took it into the inner height.
        EXPECT_EQ(layer.lastExtraHeight, static_cast<int>(2 * c.down));
        const float view = layer.scrollView->contentSize().height;
        EXPECT_FLOAT_EQ(innerHeight(layer), std::max(220.0f + 2 * c.down, view));
        EXPECT_FLOAT_EQ(row, innerHeight(layer) - 100.0f);
        // The bubble's left edge is 10 right of the icon; the name sits over it.
        const stage::Node* icon = find("talkIcon0");
        EXPECT_NEAR(bubble->boundingBox().minX(), icon->boundingBox().maxX() + 10.0f, 0.01f);
        // Written for the label's bottom edge; it means that the top of the name is 20 above the
        // top of the bubble.
        EXPECT_NEAR(find("talkSender0")->boundingBox().minY(), bubble->boundingBox().maxY() + 20.0f -
                                                                  find("talkSender0")->contentSize().height,
                    0.01f);
    }
}

// A text longer than the largest bubble picture (eight lines) is shown in
// that picture, stretched to hold it, and wrapped in the bubble's column.
TEST_F(TalkLayerTest, TextLongerThanTheLargestBubbleWrapsInsideIt) {
    TalkLayer& layer = openTalk();
    messageManager& m = *layer.manager;
    std::string text;
    for (int words = 0; words < 60; ++words) text += "Word ";
    m.questions[0] = text;
    layer.setupScrollView(true);
    auto* bubble = static_cast<stage::Sprite*>(find("talkBubble0"));
    auto* label = static_cast<stage::Label*>(find("talkText0"));
    ASSERT_NE(bubble, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->lineCount(), 8);
    EXPECT_EQ(bubble->file(), "TL/tl_fukidashi_8.png");
    const stage::Rect box = bubble->worldBoundingBox();
    EXPECT_LE(box.maxX(), Game::SCREEN_SIZE.width);
    EXPECT_GE(box.size.height, label->renderedSize().height) << "the bubble holds the text";
    EXPECT_GT(label->dimensions().width, 0.0f);
    EXPECT_LE(label->worldBoundingBox().maxX(), box.maxX());
}

TEST_F(TalkLayerTest, OneLineBubblesNarrowExceptInEnglish) {
    const struct {
        int language;
        bool narrowed;
    } cases[] = {{3, false}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        begin({}, c.language);
        GameScene& main = open(1, 1);
        app().step(1, 0.0f);
        // The texts go in before the tap, since the first bubble is built as the screen opens. The
        // answer bubble follows when the slot is tapped.
        setTexts(*main.managers[0], "Hello there.", "Yes!");
        ASSERT_TRUE(app().tap(find("talkRow1")));
        app().run(0.2f);
        ASSERT_TRUE(answerSlot(0));
        auto* contact = static_cast<stage::Sprite*>(find("talkBubble0"));
        auto* player = static_cast<stage::Sprite*>(find("talkBubble1"));
        ASSERT_NE(contact, nullptr);
        ASSERT_NE(player, nullptr);
        if (c.narrowed) {
            // 12 and 4 bytes against a line of twelve wide characters (36 bytes).
            EXPECT_NEAR(contact->scaleX(), 12.0f / 36.0f + 0.1f, 1e-4f);
            // The player's text counts one byte more than it has, giving 5 / 36 + 0.1 = 0.239; the
            // contact's bubble comes to 0.433.
            EXPECT_NEAR(player->scaleX(), (4.0f + 1.0f) / 36.0f + 0.1f, 1e-4f);
        } else {
            EXPECT_FLOAT_EQ(contact->scaleX(), 1.0f);
            EXPECT_FLOAT_EQ(player->scaleX(), 1.0f);
        }
        // Narrowed or not, the contact's bubble keeps its left edge and the player's its right edge.
        EXPECT_NEAR(contact->boundingBox().minX(), find("talkIcon0")->boundingBox().maxX() + 10.0f, 0.01f);
        // 630 is 10 short of the right edge of the 640 wide screen.
        EXPECT_NEAR(player->boundingBox().maxX(), 630.0f, 0.01f);
        // The times sit outside the visible edges.
        EXPECT_NEAR(find("talkTime0")->boundingBox().minX(), contact->boundingBox().maxX(), 0.01f);
        EXPECT_NEAR(find("talkTime1")->boundingBox().maxX(), player->boundingBox().minX() - 10.0f, 0.01f);
    }
}

TEST_F(TalkLayerTest, ReadMarkComesWithoutReopening) {
    TalkLayer& layer = openTalk();
    ASSERT_TRUE(answerSlot(2));
    messageManager& m = *layer.manager;
    ASSERT_FALSE(m.answerRead);
    EXPECT_EQ(find("talkReadMark1"), nullptr);
    auto* time = find("talkTime1");
    ASSERT_NE(time, nullptr);
    // Without a read mark the time is centred on its position. Once the mark is there it hangs
    // from its top edge instead, which leaves room for the mark above it.
    EXPECT_EQ(time->anchorPoint(), stage::Vec2(1.0f, 0.5f));
    int seconds = 0;
    // The wait before an answer is read is random, so the test steps second by second and checks a
    // range. The limit of 120 keeps a mark that never comes from hanging the test.
    while (!m.answerRead && seconds < 120) {
        after(1);
        ++seconds;
    }
    EXPECT_GE(seconds, 20);
    EXPECT_LE(seconds, 60);
    stage::Node* mark = find("talkReadMark1");
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(layer.readMarkShown);
    // Looked up again because the timeline may have been rebuilt for the mark, which would leave
    // the earlier pointer stale.
    time = find("talkTime1");
    EXPECT_EQ(time->anchorPoint(), stage::Vec2(1.0f, 1.0f));
    EXPECT_FLOAT_EQ(time->position().y, find("talkBubble1")->position().y - 5.0f);
    EXPECT_EQ(mark->position(), time->position() + stage::Vec2(-35.5f, 15.0f));
    // Answers before the newest one are always read.
    ASSERT_TRUE(untilQuestion());
    ASSERT_TRUE(answerSlot(2));
    // Message q is item 2q and its answer item 2q + 1, so item 1 is the older answer and item 3
    // the one just given.
    EXPECT_NE(find("talkReadMark1"), nullptr);
    EXPECT_EQ(find("talkReadMark3"), nullptr);
}

TEST_F(TalkLayerTest, ContactNineShowsAllThreeMailNoticesForAMalePlayer) {
    // Contact 9 (unlock position 3) after its third mail has been read.
    const std::string c = "_M_9";
    // The stored state must be complete before open(), which brings up the managers that work from
    // it.
    saveInt("QuestionNumber" + c, 18);
    saveBool("mailFlag" + c, true);
    saveBool("mailReaded" + c, true);
    saveBool("mailFlag2_M", true);
    saveBool("mailReaded2_M", true);
    saveBool("mailFlag3_M", true);
    saveBool("mailReaded3_M", true);
    saveText("lastAnswerTime" + c, std::to_string(stage::Clock::now()));
    // Long waits counted from an answer given just now keep message 18 from arriving during the
    // test, so the timeline ends with the answer to message 17.
    saveInt("randomWait" + c, 1000);
    saveInt("randomReadWait" + c, 1000);
    GameScene& main = open(4, 1);
    app().step(1, 0.0f);
    messageManager& m = *main.managers[3];
    ASSERT_EQ(m.contactNo, 9);
    setTexts(m, "Hi.", "Ok.");
    ASSERT_TRUE(app().tap(find("talkRow4")));
    app().run(0.2f);
    TalkLayer& layer = *talk();
    EXPECT_TRUE(layer.mailShown && layer.mail2Shown && layer.mail3Shown);
    layer.setupScrollView(true);

    // 18 messages and answers, three notices of 250 each.
    const float inner = 100.0f + 240.0f * 18 + 3 * 250.0f;
    EXPECT_FLOAT_EQ(innerHeight(layer), inner);
    const int mailAt[3] = {14, 16, 18};
    for (int tag = 0; tag < 3; ++tag) {
        SCOPED_TRACE(tag);
        ASSERT_EQ(std::stoi(m.getMData(tag == 0 ? "No" : tag == 1 ? "No2" : "No3")), mailAt[tag]);
        // For the first mail, at 14, this is item 27, the answer to message 13.
        const int item = 2 * mailAt[tag] - 1;  // the answer after which the mail came
        stage::Node* notice = find(TalkLayer::kMailNoticePrefix + std::to_string(tag));
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->tag(), tag);
        // The first notice's row is 5170 - 100 - 3240 = 1830, which puts the notice at 1650. Each
        // earlier notice lowers later rows by 240, although it adds 250 to the inner height.
        const float row = inner - 100.0f - 120.0f * item - 240.0f * tag;
        EXPECT_FLOAT_EQ(find("talkBubble" + std::to_string(item))->position().y, row);
        EXPECT_FLOAT_EQ(notice->position().y, row - 180.0f);
        EXPECT_FLOAT_EQ(notice->position().x, 320.0f);
        // The item after a notice is pushed down by 240 more.
        if (tag < 2) {
            EXPECT_FLOAT_EQ(find("talkIcon" + std::to_string(item + 1))->position().y,
                            row - 120.0f - 240.0f);
        }
        EXPECT_EQ(static_cast<stage::Label*>(find("mailNoticeText" + std::to_string(tag)))->string(),
                  m.getMData(tag == 0 ? "Name" : tag == 1 ? "Name2" : "Name3") + " sent you a letter");
    }
    // Item 36 would be message 18, which has not arrived.
    EXPECT_EQ(find("talkBubble36"), nullptr);
}

TEST_F(TalkLayerTest, MailNoticeAppearsWhenTheMailArrivesWhileTheScreenIsOpen) {
    // Contact 1 (unlock position 2) has answered message 9; its mail comes at 10.
    saveInt("QuestionNumber_M_1", 10);
    saveText("lastAnswerTime_M_1", std::to_string(stage::Clock::now()));
    // The mail comes with message 10, 30 seconds after the last answer, so the 31 seconds below
    // are enough to bring it.
    saveInt("randomWait_M_1", 30);
    saveInt("randomReadWait_M_1", 20);
    GameScene& main = open(3, 1);
    app().step(1, 0.0f);
    ASSERT_TRUE(app().tap(find("talkRow3")));
    app().run(0.2f);
    ASSERT_EQ(main.managers[2]->contactNo, 1);
    EXPECT_EQ(find("mailNotice0"), nullptr);
    after(31);
    ASSERT_TRUE(main.managers[2]->mailFlag);
    EXPECT_TRUE(talk()->mailShown);
    stage::Node* notice = find("mailNotice0");
    ASSERT_NE(notice, nullptr);
    // Item 19 is the answer to message 9, the last row before the mail.
    EXPECT_FLOAT_EQ(notice->position().y, find("talkBubble19")->position().y - 180.0f);
    stage::LogCapture log;
    ASSERT_TRUE(app().tap(notice));
    // Either sign counts as the tap having reached the notice: a log line for mail 0 or an open
    // mail view.
    EXPECT_TRUE(log.contains("mail 0") || find(TalkLayer::kMailViewName) != nullptr) << log.text();
}

// The boxes of the timeline's items (bubbles, mail notices, the recovery
// offer, the ending frame) that overlap another one, as "a / b" lines.
std::string overlappingItems(TalkLayer& layer) {
    const auto items = support::findAll(layer.scrollView, [](stage::Node* n) {
        const std::string& name = n->name();
        const std::string notice = TalkLayer::kMailNoticePrefix;
        return name.rfind("talkBubble", 0) == 0 || (name.rfind(notice, 0) == 0 && name.size() == notice.size() + 1) ||
               name == TalkLayer::kVideoOfferName || name == TalkLayer::kEndFrameName;
    });
    std::string out;
    for (size_t a = 0; a < items.size(); ++a)
        for (size_t b = a + 1; b < items.size(); ++b)
            if (items[a]->worldBoundingBox().intersects(items[b]->worldBoundingBox()))
                out += items[a]->name() + " / " + items[b]->name() + "\n";
    return out;
}

// Contact 1's mail comes after the answer to message 9; read with affection
// at 20, the recovery offer follows it below the notice and takes the tap.
TEST_F(TalkLayerTest, RecoveryOfferAfterAMailSitsBelowTheNotice) {
    storeMailReadAtLowAffection();
    TalkLayer& layer = openTalk(2, 3);
    ASSERT_EQ(layer.manager->contactNo, 1);
    after(21);
    ASSERT_TRUE(layer.manager->answerRead);
    ASSERT_NE(find("mailNotice0"), nullptr);
    stage::Node* offer = find(TalkLayer::kVideoOfferName);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(overlappingItems(layer), "");
    EXPECT_LT(offer->worldBoundingBox().maxY(), find("mailNotice0")->worldBoundingBox().minY());

    layer.scrollView->setInnerContainerPosition({0.0f, 0.0f});
    ASSERT_TRUE(app().tap(offer));
    EXPECT_TRUE(layer.videoPending);
    EXPECT_NE(find(conversation::kDialogName), nullptr);
    EXPECT_EQ(find(TalkLayer::kMailViewName), nullptr);
}

// The dimming covers of the mail view, the review prompt and the profile
// card take the whole screen, also where the unsafe bands above and below
// differ: no strip of the footer stays bright or open to taps.
TEST_F(TalkLayerTest, OverlayCoversDimTheWholeScreen) {
    for (const overlays::Screen& shape : {overlays::kPhone, overlays::kNotch}) {
        begin(overlays::configFor(shape));
        TalkLayer& layer = openTalk(2, 3);
        const stage::Rect screen(0.0f, 0.0f, Game::SCREEN_SIZE.width, Game::SCREEN_SIZE.height);
        layer.mailBtnCallback(nullptr, 0);
        layer.setupReview(0);
        layer.iconBtnCallback(nullptr);
        for (const char* cover : {"mailCover", "reviewCover", "profileCover"}) {
            SCOPED_TRACE(std::string(shape.name) + " " + cover);
            stage::Node* node = find(cover);
            ASSERT_NE(node, nullptr);
            const stage::Rect box = node->worldBoundingBox();
            EXPECT_LE(box.minY(), screen.minY());
            EXPECT_GE(box.maxY(), screen.maxY());
            EXPECT_LE(box.minX(), screen.minX());
            EXPECT_GE(box.maxX(), screen.maxX());
        }
    }
}

// ---- Swipe -----------------------------------------------------------------------------

TEST_F(TalkLayerTest, SwipeClosesFromEightyOneOnlyWithoutMovingBackLeft) {
    // The finger has to end more than 80 right of its start. Coming back from 120 to 81 cancels
    // the close although 81 alone would be enough, while a first move to the left of the start
    // does not count as moving back.
    const struct {
        const char* name;
        std::vector<float> moves;
        bool closes;
    } cases[] = {
        {"right to 81", {40.0f, 81.0f}, true},
        {"right to 80", {40.0f, 80.0f}, false},
        {"to 120 and back to 81", {120.0f, 81.0f}, false},
        {"left first", {-30.0f, 81.0f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        begin({});
        openTalk();
        TalkLayer* layer = talk();
        const stage::Vec2 start(300.0f, 400.0f);
        ASSERT_TRUE(app().touch(stage::TouchPhase::Began, start));
        for (float dx : c.moves) app().touch(stage::TouchPhase::Moved, start + stage::Vec2(dx, 0.0f));
        // The screen follows the finger one to one, so 81 to the right puts it at x = 81, and it
        // never goes left of 0.
        EXPECT_FLOAT_EQ(layer->position().x, std::max(0.0f, c.moves.back()));
        app().touch(stage::TouchPhase::Ended, start + stage::Vec2(c.moves.back(), 0.0f));
        // Long enough for either outcome to finish, the slide out or the return to 0.
        app().run(0.4f);
        if (c.closes) {
            EXPECT_EQ(talk(), nullptr);
        } else {
            ASSERT_EQ(talk(), layer);
            EXPECT_FLOAT_EQ(layer->position().x, 0.0f);
        }
    }
}

TEST_F(TalkLayerTest, ASwipeDuringTheSlideInClosesNothing) {
    // Opened by hand, since openTalk() would wait until the slide is over and swiping is on.
    GameScene& main = open(1, 1);
    app().step(1, 0.0f);
    ASSERT_TRUE(app().tap(find("talkRow1")));
    TalkLayer* layer = main.talkLayer;
    ASSERT_FALSE(layer->swipeEnabled);
    app().touch(stage::TouchPhase::Began, {300, 400});
    // A move of 200 is far past the closing distance, so the screen stays open only because
    // swiping is still off.
    app().touch(stage::TouchPhase::Moved, {500, 400});
    app().touch(stage::TouchPhase::Ended, {500, 400});
    app().run(0.5f);
    ASSERT_EQ(main.talkLayer, layer);
    EXPECT_FALSE(layer->closed);
    // The touches did not disturb the slide either: it still ends at 0.
    EXPECT_FLOAT_EQ(layer->position().x, 0.0f);
}

}  // namespace
}  // namespace talkscreen
