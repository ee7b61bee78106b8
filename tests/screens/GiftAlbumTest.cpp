// The gift tab, the gift viewer and the sequel promotion on the headless
// application: marks and badge, one or two pages, the viewer's touches, the
// completion event and the promotion's once-per-gender rule.
#include "MainSceneSupport.h"
#include "conversation/ConversationKeys.h"
#include "screens/GiftScene.h"
#include "screens/NextChapterLayer.h"
#include "screens/TalkLayer.h"
#include "services/BuildSettings.h"
#include "stage/Log.h"
#include "stage/OpenUrl.h"
#include "stage/plugins/AttributionPlugin.h"

namespace mainscene {
namespace {

using conversation::keys::contactKey;

class GiftAlbumTest : public MainSceneTest {
protected:
    void SetUp() override {
        MainSceneTest::SetUp();
        attribution_ = &stage::RecordingAttributionPlugin::install();
        BuildSettings::getInstance()->reset();
    }
    void TearDown() override {
        BuildSettings::getInstance()->reset();
        MainSceneTest::TearDown();
    }

    // A story of the male player (letter "M") that has ended with this affection.
    static void endStory(int contact, int affection, const char* letter = "M") {
        saveBool(contactKey(conversation::keys::kIsEnd, letter, contact), true);
        saveInt(contactKey(conversation::keys::kMotion, letter, contact), affection);
    }

    GiftScene* viewer() { return dynamic_cast<GiftScene*>(find("GiftScene")); }

    // Taps the back button and lets the close action run.
    void closeViewer() {
        ASSERT_NE(viewer(), nullptr);
        app().tap(find("giftBack"));
        app().step(2);
    }

    int completionEvents() const { return attribution_->recorded().count("trackEvent"); }

    stage::RecordingAttributionPlugin* attribution_ = nullptr;
};

TEST_F(GiftAlbumTest, NewContactShowsNewAndRaisesTheBadgeUntilItsCellIsOpened) {
    GameScene& main = open(3, 2);
    for (int p = 0; p < 3; ++p) EXPECT_NE(find("giftNew" + std::to_string(p)), nullptr) << p;
    EXPECT_EQ(find("giftNew3"), nullptr) << "a locked cell is never new";
    EXPECT_TRUE(main.giftBadge->isVisible());
    EXPECT_EQ(main.giftBadgeNumber->string(), "3");
    EXPECT_EQ(dynamic_cast<stage::Label*>(find("giftName5"))->string(), "???");

    // Position 1 holds contact 2: its cell opens its viewer.
    ASSERT_TRUE(app().tap(find("giftCell1")));
    ASSERT_NE(viewer(), nullptr);
    EXPECT_EQ(GiftScene::myNo, 2);
    EXPECT_TRUE(main.giftOpen);
    EXPECT_TRUE(loadInt(contactKey(conversation::keys::kGiftSee, "M", 2)) != 0);
    // A second cell under the open viewer does nothing.
    main.presentBtnCallback(nullptr, 0);
    EXPECT_EQ(GiftScene::myNo, 2);

    closeViewer();
    EXPECT_EQ(viewer(), nullptr);
    EXPECT_FALSE(main.giftOpen);
    EXPECT_FALSE(find("giftNew1")->isVisible());
    EXPECT_TRUE(find("giftNew0")->isVisible());
    EXPECT_EQ(main.giftBadgeNumber->string(), "2");

    // The mark stays gone across a restart; a locked cell opens nothing.
    restart(2);
    EXPECT_EQ(find("giftNew1"), nullptr);
    ASSERT_TRUE(app().tap(find("giftCell5")));
    EXPECT_EQ(viewer(), nullptr);
}

TEST_F(GiftAlbumTest, AGoodEndingAddsTheGiftPageAndTheCompleteMark) {
    const struct {
        int affection;
        std::size_t pages;
        bool complete;
    } cases[] = {{79, 1, false}, {80, 2, true}, {100, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("affection " + std::to_string(c.affection));
        start({});
        endStory(0, c.affection);
        open(1, 2);
        EXPECT_EQ(find("giftComplete0") != nullptr, c.complete);
        ASSERT_TRUE(app().tap(find("giftCell0")));
        ASSERT_NE(viewer(), nullptr);
        EXPECT_EQ(viewer()->pageView()->pageCount(), c.pages);
        EXPECT_EQ(GiftScene::isFinished, c.complete ? 1 : 0);
        EXPECT_EQ(find("giftIndicator1") != nullptr, c.complete);
    }
}

TEST_F(GiftAlbumTest, PicturesAndCellsArePlacedFromTheirSizes) {
    endStory(0, 90);
    GameScene& main = open(10, 2);
    // Not a tall screen: cells at 0.8, spaced by the unscaled 140.
    const float top = main.headerBottom - 15.0f - 70.0f;
    const float dx = 210.0f;
    const float dy = 210.0f;
    const struct {
        int cell;
        float x, y;
    } cells[] = {{0, 320 - dx, top},          {2, 320 + dx, top},          {3, 320 - dx / 2, top - dy},
                 {4, 320 + dx / 2, top - dy}, {7, 320 + dx, top - 2 * dy}, {9, 320 + dx / 2, top - 3 * dy}};
    for (const auto& c : cells) {
        stage::Node* cell = find("giftCell" + std::to_string(c.cell));
        EXPECT_EQ(cell->position(), stage::Vec2(c.x, c.y)) << "cell " << c.cell;
        EXPECT_FLOAT_EQ(cell->scaleX(), 0.8f);
    }
    EXPECT_EQ(find("giftNew0")->position(), find("giftCell0")->position() + stage::Vec2(56.0f, 20.0f));
    EXPECT_EQ(find("giftComplete0")->position(), find("giftCell0")->position() + stage::Vec2(56.0f, -20.0f));
    EXPECT_EQ(find("giftName0")->position(), find("giftCell0")->position() - stage::Vec2(0.0f, 56.0f + 20.0f));

    main.createGiftScene(0, "Ann", 1);
    const float band = Game::SCREEN_SAFE_TOP - Game::SCREEN_SAFE_BOTTOM;
    // The fixture's pictures are 90 high and the footer 90.
    EXPECT_FLOAT_EQ(find("giftPicture0")->scaleY(), (band - 100.0f) / 90.0f);
    EXPECT_FLOAT_EQ(find("giftPicture1")->scaleY(), (band - 100.0f - 90.0f) / 90.0f);
    EXPECT_FLOAT_EQ(find("giftPicture0")->boundingBox().minY(), Game::SCREEN_SAFE_BOTTOM + 100.0f);
    EXPECT_EQ(find("giftIndicator0")->position(), stage::Vec2(270.0f, Game::SCREEN_SAFE_BOTTOM + 150.0f));
    EXPECT_EQ(dynamic_cast<stage::Label*>(find("giftName"))->string(), "Ann");
    EXPECT_EQ(dynamic_cast<stage::Label*>(find("giftTitle"))->string(), "Gifts");
    // The fixture's 60-unit arrow is wider than the title's 30 units from its
    // centre allow: the title moves right of it rather than under it.
    const stage::Rect arrow = find("giftBackArrow")->worldBoundingBox();
    const stage::Rect title = find("giftTitle")->worldBoundingBox();
    EXPECT_GE(title.minX(), arrow.maxX() + 5.0f);
    EXPECT_FLOAT_EQ(title.midY(), arrow.midY());
}

// The pictures (2:3, as the content's) keep the height of the band on a 2:3
// screen; on taller shapes the width limits them, so no side is cropped.
TEST_F(GiftAlbumTest, GiftPicturesStayInsideTheScreenWidthOnEveryShape) {
    auto shape = [](float width, float height, std::optional<stage::Rect> safe = std::nullopt) {
        support::HeadlessConfig config;
        config.frameSize = {width, height};
        config.safeArea = safe;
        return config;
    };
    const struct {
        const char* name;
        support::HeadlessConfig config;
    } shapes[] = {
        {"640x960", shape(640, 960)},
        {"1080x1920", shape(1080, 1920)},
        {"1080x2340 notched", shape(1080, 2340, stage::Rect(0, 40, 640, 1250))},
        {"1536x2048", shape(1536, 2048)},
    };
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.name);
        start(s.config);
        endStory(0, 90);
        open(1, 2).createGiftScene(0, "Ann", 1);
        const float band = Game::SCREEN_SAFE_TOP - Game::SCREEN_SAFE_BOTTOM;
        const float heights[] = {band - 100.0f, band - 100.0f - 90.0f};
        for (int page = 0; page < 2; ++page) {
            SCOPED_TRACE(page);
            const stage::Rect box = find("giftPicture" + std::to_string(page))->boundingBox();
            EXPECT_LE(box.size.width, Game::SCREEN_SIZE.width + 0.01f);
            EXPECT_FLOAT_EQ(box.minY(), Game::SCREEN_SAFE_BOTTOM + 100.0f);
            EXPECT_FLOAT_EQ(box.midX(), Game::SCREEN_CENTER.x);
            EXPECT_FLOAT_EQ(box.size.height, std::min(heights[page], Game::SCREEN_SIZE.width * 1.5f));
        }
    }
}

TEST_F(GiftAlbumTest, FromAConversationItOpensOnTheGiftPageWithTheFirstLightOn) {
    endStory(0, 90);
    GameScene& main = open(1, 1);
    main.createGiftScene(0, "Ann", 2);
    ASSERT_NE(viewer(), nullptr);
    EXPECT_EQ(viewer()->currentPage(), 1);
    EXPECT_EQ(viewer()->pageView()->currentPageIndex(), 1);
    EXPECT_EQ(dynamic_cast<stage::Sprite*>(find("giftIndicator0"))->file(), "present/illust/indicator_on.png");
    EXPECT_EQ(dynamic_cast<stage::Sprite*>(find("giftIndicator1"))->file(), "present/illust/indicator_off.png");

    // Turning back to the message card swaps the lights.
    viewer()->pageView()->scrollToPage(0, 0.1f);
    app().run(0.3f);
    EXPECT_EQ(viewer()->currentPage(), 0);
    EXPECT_EQ(dynamic_cast<stage::Sprite*>(find("giftIndicator0"))->file(), "present/illust/indicator_off.png");

    // Closing the first viewer seen from a conversation makes the review prompt due, once.
    closeViewer();
    EXPECT_EQ(loadInt("reviewSee"), 1);
    saveInt("reviewSee", 2);
    main.createGiftScene(0, "Ann", 2);
    closeViewer();
    EXPECT_EQ(loadInt("reviewSee"), 2);
}

TEST_F(GiftAlbumTest, ConversationsGiftRequestOpensTheViewerAndItsClosingHandsTheScreenBack) {
    endStory(0, 90);
    GameScene& main = open(1, 1);
    ASSERT_TRUE(app().tap(find("talkRow1")));
    app().run(0.3f);
    ASSERT_NE(main.talkLayer, nullptr);
    // What the conversation screen sets when its good ending's gift button is pressed.
    main.talkLayer->giftSceneShowing = true;
    main.talkLayer->giftNumber = 0;
    main.talkLayer->giftTitle = "Ann";
    main.talkLayer->giftRequested = true;
    app().step(1, 0.0f);
    EXPECT_FALSE(main.talkLayer->giftRequested);
    ASSERT_NE(viewer(), nullptr);
    EXPECT_EQ(GiftScene::isFinished, 2);
    EXPECT_EQ(GiftScene::myName, "Ann");
    EXPECT_EQ(viewer()->currentPage(), 1);
    EXPECT_EQ(viewer()->localZOrder(), 3020);

    closeViewer();
    EXPECT_FALSE(main.talkLayer->isGiftSceneShowing());
    EXPECT_TRUE(main.talkOpen);
}

TEST_F(GiftAlbumTest, AContactNumberOutsideTheAlbumIsRefusedAndLogged) {
    GameScene& main = open(10, 2);
    for (int contact : {10, 42, -1}) {
        SCOPED_TRACE("contact " + std::to_string(contact));
        stage::LogCapture log;
        main.presentBtnCallback(nullptr, contact);
        EXPECT_EQ(viewer(), nullptr);
        EXPECT_FALSE(main.giftOpen);
        EXPECT_EQ(loadText(contactKey(conversation::keys::kGiftSee, "M", contact), "unset"), "unset");
        EXPECT_TRUE(log.contains("no album cell")) << log.text();
    }
}

TEST_F(GiftAlbumTest, AlbumViewerLeavesTheReviewPromptAlone) {
    open(1, 2);
    app().tap(find("giftCell0"));
    closeViewer();
    EXPECT_EQ(loadInt("reviewSee"), 0);
}

TEST_F(GiftAlbumTest, SwipingRightOnTheFirstPageClosesTheViewer) {
    const struct {
        const char* name;
        int mode;
        float to;
        bool closes;
    } cases[] = {
        {"page 0, 120 right", 0, 220.0f, true},
        {"page 0, 60 right", 0, 160.0f, false},
        {"page 1, 120 right", 2, 220.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start({});
        endStory(0, 90);
        GameScene& main = open(1, 2);
        main.createGiftScene(0, "Ann", c.mode);
        app().touch(stage::TouchPhase::Began, {100.0f, 500.0f});
        app().touch(stage::TouchPhase::Moved, {c.to, 500.0f});
        app().touch(stage::TouchPhase::Ended, {c.to, 500.0f});
        app().run(0.3f);
        EXPECT_EQ(viewer() == nullptr, c.closes);
        EXPECT_EQ(main.giftOpen, !c.closes);
        if (!c.closes) {
            EXPECT_EQ(viewer()->position(), stage::Vec2(0.0f, 0.0f)) << "slides back";
        }
    }
}

TEST_F(GiftAlbumTest, TwoTapsWithinHalfASecondToggleTheHeaderOnce) {
    GameScene& main = open(1, 2);
    main.createGiftScene(0, "Ann", 0);
    stage::Node* header = viewer()->headerNode();
    const float hidden = Game::SCREEN_SIZE.height - Game::SCREEN_SAFE_TOP + 85.0f;
    app().tap(find("giftTapArea0"));
    app().run(0.3f);
    EXPECT_FLOAT_EQ(header->position().y, 0.0f) << "too soon after opening";

    app().run(0.3f);
    app().tap(find("giftTapArea0"));
    app().run(0.1f);
    app().tap(find("giftTapArea0"));
    app().run(0.3f);
    EXPECT_FLOAT_EQ(header->position().y, hidden);

    app().run(0.3f);
    app().tap(find("giftTapArea0"));
    app().run(0.3f);
    EXPECT_FLOAT_EQ(header->position().y, 0.0f);
}

TEST_F(GiftAlbumTest, CompletionIsReportedOncePerNewCountOverBothGenders) {
    endStory(0, 90);
    endStory(2, 10);
    endStory(1, 90, "F");
    GameScene& main = open(3, 2);
    main.createGiftScene(0, "Ann", 1);
    ASSERT_EQ(completionEvents(), 1);
    EXPECT_EQ(attribution_->events().back().name, "complete_3");
    EXPECT_EQ(loadInt("SENT_TRACKING_MESSAGE"), 3);
    closeViewer();
    main.createGiftScene(0, "Ann", 1);
    EXPECT_EQ(completionEvents(), 1) << "the same count is not sent twice";
    closeViewer();

    endStory(3, 90, "F");
    restart(2).createGiftScene(0, "Ann", 1);
    ASSERT_EQ(completionEvents(), 2);
    EXPECT_EQ(attribution_->events().back().name, "complete_4");
}

TEST_F(GiftAlbumTest, SequelPromotionComesForTheMalePlayerThenTheFemaleAndNeverAgain) {
    // The female player's stories all end first: nothing until the male one's have.
    saveInt("gender", 1);
    for (int c = 0; c < 10; ++c) endStory(c, 90, "F");
    GameScene* main = &open(10, 2);
    main->createGiftScene(0, "Ann", 1);
    closeViewer();
    EXPECT_EQ(main->nextChapterLayer, nullptr);

    saveInt("gender", 0);
    for (int c = 0; c < 10; ++c) endStory(c, 90, "M");
    main = &restart(2);
    main->createGiftScene(0, "Ann", 1);
    closeViewer();
    ASSERT_NE(main->nextChapterLayer, nullptr);
    EXPECT_TRUE(main->nextChapterLayer->isVisible());
    EXPECT_EQ(main->nextChapterLayer->localZOrder(), 8000);
    EXPECT_TRUE(loadInt("SHOW_NEXT_CHAPTER_MALE_FLAG") != 0);
    app().run(1.1f);
    EXPECT_EQ(main->nextChapterLayer->frame->opacity(), 255) << "faded in";
    app().tap(find("nextChapterClose"));
    EXPECT_FALSE(main->nextChapterLayer->isVisible());
    main->createGiftScene(0, "Ann", 1);
    closeViewer();
    EXPECT_FALSE(main->nextChapterLayer->isVisible()) << "once for the male player";

    saveInt("gender", 1);
    main = &restart(2);
    main->createGiftScene(0, "Ann", 1);
    closeViewer();
    ASSERT_NE(main->nextChapterLayer, nullptr);
    EXPECT_TRUE(loadInt("SHOW_NEXT_CHAPTER_FEMALE_FLAG") != 0);

    main = &restart(2);
    main->createGiftScene(0, "Ann", 1);
    closeViewer();
    EXPECT_EQ(main->nextChapterLayer, nullptr) << "and never again";
}

TEST_F(GiftAlbumTest, PromotionOpensTheLinkItsSettingsGiveAndNothingWithout) {
    GameScene& main = open(1, 2);
    main.showNextChapterMenu();
    NextChapterLayer& promotion = *main.nextChapterLayer;
    promotion.openSequel();
    promotion.openSequel();
    EXPECT_TRUE(stage::openedUrls().empty()) << "empty settings open nothing";

    ASSERT_TRUE(BuildSettings::getInstance()->loadFromText(
        R"({"sequel": {"packageIds": ["com.example.next"], "redirectLink": "https://example.com/next",
            "chinaStorePage": "https://example.cn/next"}})",
        "test"));
    // No host: the sequel is not installed, so its page opens; the Chinese variant gets the other store.
    promotion.openSequel();
    stage::Device::setLanguage(stage::Language::ChineseSH);
    promotion.openSequel();
    EXPECT_EQ(stage::openedUrls(), (std::vector<std::string>{"https://example.com/next", "https://example.cn/next"}));
}

}  // namespace
}  // namespace mainscene
