// The answer chooser and heart meter of the conversation screen: when the
// message button opens it, the answer flow with its heart animations, the
// recovery video (by video, by the starter pack, refused), endings and
// retries confirmed through the main scene, and the timeline's place on
// every screen shape.
#include <algorithm>
#include <cmath>

#include "StoreFaults.h"
#include "TalkLayerSupport.h"
#include "conversation/YesNoDialog.h"
#include "stage/Log.h"
#include "stage/Renderer.h"

namespace talkscreen {
namespace {

stage::Label* label(stage::Node* node) { return static_cast<stage::Label*>(node); }

class TalkLayerChooserTest : public TalkLayerTest {
protected:
    // The screen after the answer to message 0 with message 1 waiting, affection at `motion`.
    TalkLayer& atSecondQuestion(int motion) {
        TalkLayer& layer = openTalk();
        EXPECT_TRUE(answerSlot(2));
        EXPECT_TRUE(untilQuestion());
        layer.manager->motion = motion;
        saveInt("motion_M_0", motion);
        layer.setupScrollView(true);
        return layer;
    }

    float viewBottom(TalkLayer& layer) { return layer.scrollView->worldBoundingBox().minY(); }
};

TEST_F(TalkLayerChooserTest, MessageButtonOpensTheChooserOnlyForAnOpenQuestion) {
    const struct {
        const char* name;
        // Stored state of contact 0 before the screen opens (empty: the first message).
        int question;
        bool ended;
        bool opens;
    } cases[] = {
        {"first message", -1, false, true},
        {"waiting after an answer", 3, false, false},
        {"closing message", 19, false, false},
        {"ended", 19, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        begin({});
        if (c.question >= 0) {
            saveInt("QuestionNumber_M_0", c.question);
            saveText("lastAnswerTime_M_0", std::to_string(stage::Clock::now()));
            saveInt("randomWait_M_0", 1000);
            saveInt("randomReadWait_M_0", 1000);
        }
        if (c.question == 19) {
            saveBool("isAnswered_M_0", false);
            saveBool("MessageReady_M_0", true);
        }
        saveBool("isEnd_M_0", c.ended);
        TalkLayer& layer = openTalk();
        ASSERT_TRUE(app().tap(find(TalkLayer::kMessageButtonName)));
        app().step(1, 0.0f);
        EXPECT_EQ(find(TalkLayer::kChooserName) != nullptr, c.opens);
        EXPECT_EQ(layer.messageButton->isEnabled(), !c.opens);
    }
}

TEST_F(TalkLayerChooserTest, ChooserShowsTheThreeAnswersAndTheBackgroundClosesIt) {
    TalkLayer& layer = openTalk();
    messageManager& m = *layer.manager;
    const stage::Rect normal = layer.scrollView->worldBoundingBox();
    ASSERT_TRUE(app().tap(find(TalkLayer::kMessageButtonName)));
    app().step(1, 0.0f);
    ASSERT_NE(find(TalkLayer::kChooserName), nullptr);
    EXPECT_FALSE(layer.messageButton->isEnabled());

    stage::Node* footer = find("talkChooserFooter");
    ASSERT_NE(footer, nullptr);
    const float footerTop = footer->boundingBox().maxY();
    const float gaps[3] = {0.0f, 8.0f, 14.0f};
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        stage::Node* button = find(TalkLayer::kAnswerNamePrefix + std::to_string(slot));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->tag(), slot + 2);
        const float h = button->contentSize().height;
        EXPECT_FLOAT_EQ(button->position().y, footerTop - 11.0f - gaps[slot] - (slot + 0.5f) * h);
        stage::Label* text = label(find("talkAnswerText" + std::to_string(slot)));
        EXPECT_EQ(text->string(), m.getA(slot));
        EXPECT_FLOAT_EQ(text->boundingBox().minX(), button->boundingBox().minX() + 30.0f);
    }
    // The timeline ends above the chooser and its first message stays in view.
    const stage::Rect shrunk = layer.scrollView->worldBoundingBox();
    EXPECT_FLOAT_EQ(shrunk.minY(), footerTop);
    EXPECT_FLOAT_EQ(shrunk.size.height, layer.headerBottom - footer->contentSize().height - Game::SCREEN_SAFE_BOTTOM);
    const stage::Rect bubble = find("talkBubble0")->worldBoundingBox();
    EXPECT_GE(bubble.minY(), shrunk.minY());

    // A tap on the wallpaper closes it and gives the view back its place.
    ASSERT_TRUE(app().tapAt({620.0f, footerTop + 30.0f}));
    app().step(1, 0.0f);
    EXPECT_EQ(find(TalkLayer::kChooserName), nullptr);
    EXPECT_TRUE(layer.messageButton->isEnabled());
    EXPECT_EQ(layer.scrollView->worldBoundingBox(), normal);
    EXPECT_FLOAT_EQ(layer.scrollView->innerContainerPosition().y, 0.0f) << "question 0 goes back to the bottom";
}

TEST_F(TalkLayerChooserTest, AnswersMoveTheHeartAndRebuildTheTimeline) {
    const struct {
        int answer;
        int motion;
        const char* frames;  // empty: no animation
        const char* effect;
        const char* fill;
    } cases[] = {
        {0, 60, "TL/tl_hart_P_2.png", "TL/hart_p_EF_2.png", "TL/tl_hart_max.png"},
        {1, 20, "TL/tl_hart_M_2.png", "TL/hart_m_EF_2.png", "TL/tl_hart_M_max.png"},
        {2, 50, "", "", "TL/tl_hart_max.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        begin({});
        TalkLayer& layer = openTalk();
        messageManager& m = *layer.manager;
        int slot = 0;
        while (m.answerOrder[slot] != c.answer) ++slot;
        ASSERT_TRUE(answerSlot(slot));
        EXPECT_EQ(m.questionNumber, 1);
        EXPECT_EQ(m.motion, c.motion);
        EXPECT_EQ(label(find(TalkLayer::kHeartLabelName))->string(), std::to_string(c.motion) + "%");
        EXPECT_EQ(layer.heartTimer->sprite()->file(), c.fill);
        EXPECT_EQ(find(TalkLayer::kChooserName), nullptr);
        EXPECT_TRUE(layer.messageButton->isEnabled());
        EXPECT_FALSE(layer.questionShown);
        EXPECT_FALSE(layer.readMarkShown);
        EXPECT_EQ(label(find("talkText1"))->string(), m.getA(3));
        EXPECT_EQ(loadText("NotiText_M_0"), "Hana: " + m.getQ());
        // The talk list under the screen was rebuilt with the answer as its preview.
        EXPECT_EQ(scene().talkPreviews[0]->string(), m.getA(3));
        EXPECT_EQ(layer.heartEffect, 0) << "the effect is drawn once";
        stage::Node* heart = find("heartAnimation");
        stage::Node* effect = find("talkHeartEffect");
        if (*c.frames == '\0') {
            EXPECT_EQ(heart, nullptr);
            EXPECT_EQ(effect, nullptr);
            continue;
        }
        ASSERT_NE(heart, nullptr);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(heart->position(), layer.heartFrame->position());
        EXPECT_FLOAT_EQ(effect->position().y, find("talkBubble1")->position().y);
        app().run(0.5f);  // the second frame of each
        EXPECT_EQ(heart->displayImage(), c.frames);
        EXPECT_EQ(effect->displayImage(), c.effect);
        app().run(2.0f);
        EXPECT_EQ(find("heartAnimation"), nullptr);
        EXPECT_EQ(find("talkHeartEffect"), nullptr);
    }
}

TEST_F(TalkLayerChooserTest, AnswerBeforeAMailStoresTheMailAsTheNextNotice) {
    // Contact 1 (unlock position 2) waits for the answer to message 9; its mail comes next.
    saveInt("QuestionNumber_M_1", 9);
    saveBool("isAnswered_M_1", false);
    saveBool("MessageReady_M_1", true);
    TalkLayer& layer = openTalk(2, 3);
    ASSERT_EQ(layer.manager->contactNo, 1);
    ASSERT_TRUE(answerSlot(0));
    EXPECT_EQ(loadText("NotiText_M_1"), layer.manager->getMData("Name") + " sent you a letter");
}

TEST_F(TalkLayerChooserTest, LanguageChangeStoresEveryNextNoticeInTheNewLanguage) {
    begin({}, 0);
    // Contact 1 (unlock position 2) answers message 9 in Japanese: its mail is the next notice.
    saveInt("QuestionNumber_M_1", 9);
    saveBool("isAnswered_M_1", false);
    saveBool("MessageReady_M_1", true);
    saveInt("randomReadWait_M_1", 30);
    saveInt("randomWait_M_1", 120);
    ASSERT_EQ(openTalk(2, 3).manager->contactNo, 1);
    ASSERT_TRUE(answerSlot(0));
    const std::string japaneseMail = loadText("NotiText_M_1");
    ASSERT_FALSE(managerOf(2).mailFlag) << "the mail has not come yet";

    scene().languageBtnCallback(nullptr, 3);
    LocaleManager* english = LocaleManager::getInstance();
    const std::string mail = managerOf(2).getMData("Name") + " sent you a letter";
    EXPECT_EQ(loadText("NotiText_M_1"), mail);
    EXPECT_NE(mail, japaneseMail);
    // Contact 0 at its first question, and contact 9 (position 3) not yet unlocked.
    EXPECT_EQ(loadText("NotiText_M_0"), english->getString("TALK_NAME", {0, 0}, "") + " : " + managerOf(0).getQ());
    EXPECT_EQ(loadText("NotiText_M_9"), english->getString("TALK_NAME", {0, 9}, "") + " : " +
                                            english->getString("QUESTION_F_9", {0}, ""));
    EXPECT_EQ(managerOf(0).getQ(), english->getString("QUESTION_F_0", {0}, ""));
}

// The answer, the next notice's text and the mail notice it brings are one
// group with one sync: a kill at any write or sync of the tap leaves all of
// them or none.
TEST_F(TalkLayerChooserTest, AnAnswerTapIsStoredWholeOrNotAtAll) {
    saveInt("QuestionNumber_M_1", 9);
    saveBool("isAnswered_M_1", false);
    saveBool("MessageReady_M_1", true);
    openTalk(2, 3);
    ASSERT_TRUE(app().tap(find(TalkLayer::kMessageButtonName)));
    app().step(1, 0.0f);
    stage::Node* answer = find(std::string(TalkLayer::kAnswerNamePrefix) + "0");
    ASSERT_NE(answer, nullptr);
    const support::CrashPointReport report =
        support::killAtEveryStorePoint(app().writablePath() + "settings.db", [&] { app().tap(answer); });
    EXPECT_TRUE(report.mixed.empty()) << testing::PrintToString(report.mixed);
    EXPECT_GT(report.before, 0);
    EXPECT_GT(report.after, 0);
}

TEST_F(TalkLayerChooserTest, RecoveryVideoGivesThirtyAndTheOfferGoes) {
    TalkLayer& layer = atSecondQuestion(10);
    stage::Node* offer = find(TalkLayer::kVideoOfferName);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(readAs(offer), "button \"Watch a video\"");
    // The offer sits one row under the newest answer and pushes the question below it down by 200.
    EXPECT_FLOAT_EQ(find("talkVideoIcon")->position().y, find("talkBubble1")->position().y - 120.0f);
    EXPECT_FLOAT_EQ(find("talkIcon2")->position().y, find("talkBubble1")->position().y - 120.0f - 200.0f);

    adsRecord().calls.clear();
    ASSERT_TRUE(app().tap(offer));
    EXPECT_TRUE(layer.videoPending);
    ASSERT_TRUE(app().tap(find(conversation::kYesButtonName)));
    app().step(1, 0.0f);
    EXPECT_EQ(adsRecord().count("showVideo"), 1);
    EXPECT_FALSE(layer.videoPending);

    // The reward is stored when the ad manager reports it; the heart shows it half a second later.
    scene().onAdsVideoReward();
    scene().onAdsVideoClosed();
    EXPECT_EQ(layer.manager->motion, 40);
    EXPECT_EQ(loadInt("motion_M_0"), 40);
    app().run(0.4f);
    EXPECT_NE(label(find(TalkLayer::kHeartLabelName))->string(), "40%");
    app().run(0.2f);
    EXPECT_EQ(label(find(TalkLayer::kHeartLabelName))->string(), "40%");
    EXPECT_EQ(layer.heartTimer->sprite()->file(), "TL/tl_hart_M_max.png");
    EXPECT_EQ(find(TalkLayer::kVideoOfferName), nullptr);
    EXPECT_NE(find("heartAnimation"), nullptr);
    EXPECT_FALSE(scene().doubleSpeed) << "the video was the screen's, not the double speed's";
}

TEST_F(TalkLayerChooserTest, RecoveryVideoRewardSurvivesClosingTheScreenBeforeItShows) {
    TalkLayer& layer = atSecondQuestion(10);
    messageManager* manager = layer.manager;
    ASSERT_TRUE(app().tap(find(TalkLayer::kVideoOfferName)));
    ASSERT_TRUE(app().tap(find(conversation::kYesButtonName)));
    app().step(1, 0.0f);

    scene().onAdsVideoReward();
    ASSERT_TRUE(app().tap(find(TalkLayer::kBackButtonName)));
    scene().onAdsVideoClosed();
    app().run(1.0f);
    ASSERT_EQ(talk(), nullptr);
    EXPECT_EQ(manager->motion, 40);
    EXPECT_EQ(loadInt("motion_M_0"), 40);

    // Open again: the heart reads the reward and the offer is gone.
    ASSERT_TRUE(app().tap(find("talkRow1")));
    app().run(0.2f);
    ASSERT_NE(talk(), nullptr);
    EXPECT_EQ(label(find(TalkLayer::kHeartLabelName))->string(), "40%");
    EXPECT_EQ(find(TalkLayer::kVideoOfferName), nullptr);
}

TEST_F(TalkLayerChooserTest, StarterPackRewardsWithoutAVideoAndNoChangesNothing) {
    TalkLayer& layer = atSecondQuestion(10);
    ASSERT_TRUE(app().tap(find(TalkLayer::kVideoOfferName)));
    ASSERT_TRUE(app().tap(find(conversation::kNoButtonName)));
    app().step(1, 0.0f);
    EXPECT_EQ(find(conversation::kDialogName), nullptr);
    EXPECT_EQ(layer.manager->motion, 10);
    // A no reported through the dialog manager clears the screen's pending dialog.
    dialogManager::getInstance()->onClickNo();
    EXPECT_FALSE(layer.videoPending);

    Game::getInstance()->newbiePackBought = true;
    adsRecord().calls.clear();
    ASSERT_TRUE(app().tap(find(TalkLayer::kVideoOfferName)));
    ASSERT_TRUE(app().tap(find(conversation::kYesButtonName)));
    app().step(1, 0.0f);
    EXPECT_EQ(adsRecord().count("showVideo"), 0);
    EXPECT_EQ(layer.manager->motion, 40);
    EXPECT_EQ(loadInt("motion_M_0"), 40);
    EXPECT_NE(find("heartAnimation"), nullptr);
    EXPECT_EQ(find(TalkLayer::kVideoOfferName), nullptr);
}

TEST_F(TalkLayerChooserTest, AnswerThatTakesAffectionToZeroEndsWithTheEndFrame) {
    TalkLayer& layer = atSecondQuestion(30);
    EXPECT_EQ(find(TalkLayer::kVideoOfferName), nullptr) << "offered only at 20 or less";
    int slot = 0;
    while (layer.manager->answerOrder[slot] != 1) ++slot;
    ASSERT_TRUE(answerSlot(slot));
    EXPECT_TRUE(layer.manager->isEnd);
    stage::Node* frame = find(TalkLayer::kEndFrameName);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->tag(), 1);
    EXPECT_EQ(static_cast<SmartButton*>(frame)->normalImage()->file(), "TL/end_frame.png");
    // Its top one row below the last answer.
    EXPECT_FLOAT_EQ(frame->boundingBox().maxY(), find("talkBubble3")->position().y - 120.0f);
    EXPECT_EQ(label(find("talkEndText"))->string(), "She stopped writing...");
    EXPECT_EQ(find(TalkLayer::kVideoOfferName), nullptr);
}

TEST_F(TalkLayerChooserTest, ConfirmedEndingsOpenTheGiftOrRetry) {
    for (int motion : {80, 79}) {
        SCOPED_TRACE(motion);
        begin({});
        saveInt("QuestionNumber_M_0", 19);
        saveInt("motion_M_0", motion);
        saveBool("isEnd_M_0", true);
        saveBool("isAnswered_M_0", false);
        saveBool("MessageReady_M_0", true);
        TalkLayer& layer = openTalk();
        EXPECT_EQ(find(TalkLayer::kEndFrameName)->tag(), motion >= 80 ? 0 : 1);
        stage::LogCapture log;
        scene().onYes();  // a yes in the ending's dialog
        app().step(1, 0.0f);
        if (motion >= 80) {
            EXPECT_FALSE(layer.giftRequested) << "the main scene took the request";
            EXPECT_NE(scene().giftScene, nullptr) << "the gift viewer is open";
            EXPECT_TRUE(layer.isGiftSceneShowing());
            EXPECT_FALSE(layer.scrollView->isTouchEnabled());
            EXPECT_FALSE(layer.onTouchBegan({{300, 400}, {300, 400}, {300, 400}})) << "no swipe under the gift";
            layer.resetFromGiftScene();
            EXPECT_FALSE(layer.isGiftSceneShowing());
            EXPECT_TRUE(layer.scrollView->isTouchEnabled());
        } else {
            EXPECT_EQ(layer.manager->questionNumber, 0);
            EXPECT_EQ(loadInt("motion_M_0"), 50);
            EXPECT_EQ(label(find(TalkLayer::kHeartLabelName))->string(), "50%");
            EXPECT_EQ(find(TalkLayer::kEndFrameName), nullptr);
            // The retried story's first message is drawn as new.
            ASSERT_TRUE(untilQuestion());
            EXPECT_NE(find("talkBubble0"), nullptr);
            EXPECT_EQ(find("talkBubble1"), nullptr);
        }
    }
}

TEST_F(TalkLayerChooserTest, YesOnTheProfileCardRetriesAndClosesIt) {
    TalkLayer& layer = atSecondQuestion(50);
    ASSERT_TRUE(app().tap(find("talkIcon0")));
    ASSERT_TRUE(layer.manager->profileShowing);
    scene().onYes();
    EXPECT_FALSE(layer.manager->profileShowing);
    EXPECT_EQ(layer.manager->questionNumber, 0);
    EXPECT_EQ(label(find(TalkLayer::kHeartLabelName))->string(), "50%");
}

// A retry confirmed from the card while the chooser is open: the chooser with
// the old message's answers goes, and the new first message gets its own.
TEST_F(TalkLayerChooserTest, RetryFromTheCardClosesAnOpenChooser) {
    TalkLayer& layer = atSecondQuestion(50);
    messageManager& m = *layer.manager;
    ASSERT_TRUE(app().tap(find(TalkLayer::kMessageButtonName)));
    app().step(1, 0.0f);
    ASSERT_NE(find(TalkLayer::kChooserName), nullptr);
    layer.iconBtnCallback(nullptr);
    ASSERT_TRUE(app().tap(find("profileRetry")));
    ASSERT_TRUE(app().tap(find(conversation::kYesButtonName)));
    app().step(1, 0.0f);
    EXPECT_EQ(m.questionNumber, 0);
    EXPECT_FALSE(m.profileShowing);
    EXPECT_EQ(find(TalkLayer::kChooserName), nullptr);
    EXPECT_EQ(find(TalkLayer::kAnswerNamePrefix + std::string("0")), nullptr);
    EXPECT_TRUE(layer.messageButton->isEnabled());

    ASSERT_TRUE(untilQuestion());
    ASSERT_TRUE(app().tap(find(TalkLayer::kMessageButtonName)));
    app().step(1, 0.0f);
    EXPECT_EQ(label(find("talkAnswerText0"))->string(), m.getA(0));
    ASSERT_TRUE(app().tap(find(TalkLayer::kAnswerNamePrefix + std::string("0"))));
    EXPECT_EQ(m.questionNumber, 1) << "the tap answered the new first message";
}

// The rows of an answer are laid out in the view the screen keeps: they do
// not move when the next rebuild (the read mark) comes.
TEST_F(TalkLayerChooserTest, RowsAfterAnAnswerStayWhereTheNextRebuildPutsThem) {
    for (int answers : {1, 3}) {
        SCOPED_TRACE(answers);
        begin({});
        TalkLayer& layer = openTalk();
        for (int q = 0; q < answers; ++q) {
            ASSERT_TRUE(untilQuestion());
            ASSERT_TRUE(answerSlot(2));
        }
        const stage::Rect first = find("talkBubble0")->worldBoundingBox();
        const float inner = layer.scrollView->innerContainerSize().height;
        layer.setupScrollView(true);
        EXPECT_EQ(find("talkBubble0")->worldBoundingBox(), first);
        EXPECT_FLOAT_EQ(layer.scrollView->innerContainerSize().height, inner);
    }
}

// The timeline's bottom is safe bottom + 185 at the build, after the chooser
// closes and after an answer, on every screen shape, so it never runs into
// the footer nor leaves a gap that differs between the three.
// The percentage is drawn half over the frame's empty top and half over the
// fill: in both halves the text must stand out from what is under it.
// WCAG contrast ratio of two colours.
float contrast(stage::Color a, stage::Color b) {
    auto channel = [](int v) {
        const float c = v / 255.0f;
        return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    auto luminance = [&](stage::Color c) {
        return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
    };
    const float x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05f) / (std::min(x, y) + 0.05f);
}

TEST_F(TalkLayerChooserTest, HeartPercentReadsOverTheFrameAndTheFill) {
    for (int motion : {50, 20, 80, 90}) {
        SCOPED_TRACE(motion);
        begin({});
        TalkLayer& layer = atSecondQuestion(motion);
        app().run(2.0f);  // the answer's heart animation is over
        stage::Node* text = find(TalkLayer::kHeartLabelName);
        const stage::Rect box = text->worldBoundingBox();
        const float fillTop = layer.heartFrame->worldBoundingBox().minY() +
                              layer.heartFrame->worldBoundingBox().size.height * motion / 100.0f;

        stage::OffscreenRenderer with(640, 960), without(640, 960);
        with.renderScene();
        text->setVisible(false);
        without.renderScene();
        text->setVisible(true);

        auto luma = [](stage::Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
        int strokesOverFrame = 0, strokesOverFill = 0, faintStrokes = 0;
        for (int y = static_cast<int>(box.minY()); y < static_cast<int>(box.maxY()); ++y) {
            for (int x = static_cast<int>(box.minX()); x < static_cast<int>(box.maxX()); ++x) {
                const int row = 959 - y;
                if (std::fabs(luma(with.pixel(x, row)) - luma(without.pixel(x, row))) < 50.0f) continue;
                if (y > fillTop + 2) ++strokesOverFrame;
                if (y < fillTop - 2) ++strokesOverFill;
                // Small text: it needs the contrast of body text against what lies under it.
                if (contrast(text->color(), without.pixel(x, row)) < 7.0f) ++faintStrokes;
            }
        }
        EXPECT_LT(faintStrokes, (strokesOverFrame + strokesOverFill) / 10) << "strokes too faint to read";
        if (box.maxY() > fillTop + 4) {
            EXPECT_GT(strokesOverFrame, 15) << "text over the empty frame";
        }
        if (box.minY() < fillTop - 4) {
            EXPECT_GT(strokesOverFill, 15) << "text over the fill";
        }
    }
}

TEST_F(TalkLayerChooserTest, TimelineKeepsOnePlaceAboveTheFooterOnEveryShape) {
    const struct {
        const char* name;
        stage::Size frame;
        std::optional<stage::Rect> safe;
    } shapes[] = {
        {"640x960", {640, 960}, std::nullopt},
        // A notch band of 96.7 units over the top, a gesture bar of 40 under the bottom.
        {"1080x2340 notched", {1080, 2340}, stage::Rect(0, 40, 640, 1250)},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        support::HeadlessConfig config;
        config.frameSize = shape.frame;
        config.safeArea = shape.safe;
        begin(config);
        TalkLayer& layer = openTalk();
        const float bottom = Game::SCREEN_SAFE_BOTTOM + 185.0f;
        const stage::Rect built = layer.scrollView->worldBoundingBox();
        EXPECT_FLOAT_EQ(built.minY(), bottom);
        EXPECT_GE(built.minY(), layer.footer->worldBoundingBox().maxY()) << "clear of the footer";
        EXPECT_LE(built.maxY(), layer.headerBottom);

        ASSERT_TRUE(app().tap(find(TalkLayer::kMessageButtonName)));
        app().step(1, 0.0f);
        layer.massageBtnCallback(nullptr, 0);
        EXPECT_EQ(layer.scrollView->worldBoundingBox(), built) << "after the chooser closes";

        ASSERT_TRUE(answerSlot(0));
        EXPECT_EQ(layer.scrollView->worldBoundingBox(), built) << "after an answer";
    }
}

}  // namespace
}  // namespace talkscreen
