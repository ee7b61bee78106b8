// The main scene: unlocking on the schedule, the tab bar and its switch count,
// the header on different screens, the yes/no dialog and the listener slots.
#include "MainSceneSupport.h"
#include "conversation/YesNoDialog.h"
#include "stage/Log.h"
#include "stage/Transition.h"

namespace mainscene {
namespace {

// ---- Unlocks ---------------------------------------------------------------------

struct UnlockCase {
    int64_t secondsSinceFirstPlay;
    int unlocked;
};

TEST_F(MainSceneTest, UnlocksEveryPositionWhoseDelayHasPassedInOneFrame) {
    // A returning player: the scene is built, then one frame finds the time passed.
    const UnlockCase cases[] = {{59, 1}, {60, 2}, {179, 2}, {480, 4}, {18000, 7}, {43200, 9}, {86400, 10}};
    for (const UnlockCase& c : cases) {
        SCOPED_TRACE("seconds since first play " + std::to_string(c.secondsSinceFirstPlay));
        start({});
        saveText("FirstPlayTime", std::to_string(stage::Clock::now() - c.secondsSinceFirstPlay));
        GameScene& main = open(1);
        app().step(1, 0.0f);
        EXPECT_EQ(Game::getInstance()->_contectNum, c.unlocked);
        EXPECT_EQ(loadInt("_contectNum"), c.unlocked);
        for (int p = 0; p < 10; ++p) {
            if (p < c.unlocked) {
                ASSERT_NE(main.managers[p], nullptr) << "position " << p;
                EXPECT_EQ(main.managers[p]->contactNo, Game::kContactOrder[p]) << "position " << p;
                EXPECT_NE(find("talkRow" + std::to_string(p + 1)), nullptr) << "position " << p;
            } else {
                EXPECT_EQ(main.managers[p], nullptr) << "position " << p;
            }
        }
    }
}

TEST_F(MainSceneTest, SecondContactUnlocksAfterSixtySecondsOfPlay) {
    GameScene& main = open(1);
    after(59);
    EXPECT_EQ(Game::getInstance()->_contectNum, 1);
    EXPECT_EQ(find("talkRow2"), nullptr);
    after(1);
    EXPECT_EQ(Game::getInstance()->_contectNum, 2);
    ASSERT_NE(main.managers[1], nullptr);
    EXPECT_EQ(main.managers[1]->contactNo, 2);
    EXPECT_NE(find("talkRow2"), nullptr);

    // The count survives a restart, and the scene owns a manager per unlocked contact.
    GameScene& again = restart();
    EXPECT_NE(again.managers[1], nullptr);
    EXPECT_EQ(again.managers[2], nullptr);
}

TEST_F(MainSceneTest, UnreadableFirstPlayTimeUnlocksNothingMore) {
    saveText("FirstPlayTime", "not a time");
    stage::LogCapture log;
    open(1);
    app().step(3, 0.0f);
    EXPECT_EQ(Game::getInstance()->_contectNum, 1);
    EXPECT_TRUE(log.contains("FirstPlayTime")) << log.text();
}

// ---- Tabs and the switch count ------------------------------------------------

TEST_F(MainSceneTest, OpensOnTheAskedTabWithItsTitle) {
    const char* titles[] = {"Friends", "Talk", "Gifts", "Other"};
    const char* nodes[] = {"friendNode", "talkNode", "giftNode", "otherNode"};
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        start({});
        GameScene& main = open(1, page);
        EXPECT_EQ(main.currentTab, page);
        EXPECT_EQ(main.headerLabel->string(), titles[page]);
        for (int tab = 0; tab < 4; ++tab) {
            EXPECT_EQ(main.tabOn[tab]->isVisible(), tab == page) << "tab " << tab;
            EXPECT_EQ(find(nodes[tab])->isVisible(), tab == page) << "tab " << tab;
        }
    }
}

TEST_F(MainSceneTest, TabButtonsSwitchAndTheSameTabDoesNothing) {
    GameScene& main = open(1, 1);
    ASSERT_TRUE(app().tap(find("tabFriend")));
    EXPECT_EQ(main.currentTab, 0);
    EXPECT_EQ(loadInt("showNendCount", -5), 1);
    ASSERT_TRUE(app().tap(find("tabFriend")));
    EXPECT_EQ(loadInt("showNendCount"), 1) << "the selected tab again counts nothing";
    adsRecord().calls.clear();
    ASSERT_TRUE(app().tap(find("tabTalk")));
    EXPECT_EQ(main.currentTab, 1);
    EXPECT_EQ(loadInt("showNendCount"), 2);
    // Leaving hides the slots; arriving on the talk tab shows slot 0.
    EXPECT_TRUE(adsRecord().any("hideNative0"));
    EXPECT_EQ(adsRecord().calls.back(), "showNative0");
}

TEST_F(MainSceneTest, EveryFortiethSwitchAsksForAnInterstitialAcrossRestarts) {
    GameScene* main = &open(1, 1);
    EXPECT_EQ(loadInt("showNendCount", -5), -5) << "the first selection is not counted";
    for (int i = 1; i <= 38; ++i) main->ChangeNodeBtnCallback(nullptr, i % 2 == 0 ? 1 : 0);
    EXPECT_EQ(loadInt("showNendCount"), 38);
    EXPECT_EQ(adsRecord().count("showInterstitial"), 0);

    main = &restart(1);
    EXPECT_EQ(loadInt("showNendCount"), 38) << "building the scene again does not count";
    main->ChangeNodeBtnCallback(nullptr, 0);
    EXPECT_EQ(loadInt("showNendCount"), 39);
    EXPECT_EQ(adsRecord().count("showInterstitial"), 0);
    stage::LogCapture log(stage::DebugLines::Included);
    main->ChangeNodeBtnCallback(nullptr, 1);
    EXPECT_EQ(adsRecord().count("showInterstitial"), 1);
    EXPECT_EQ(loadInt("showNendCount"), 0);
    EXPECT_TRUE(log.contains("DBUG change node count: 0")) << log.text();
}

TEST_F(MainSceneTest, SwitchCountAsksForNoInterstitialOnceAdsAreRemoved) {
    saveBool("KEY_IAP_REMOVE_ADS", true);
    saveInt("showNendCount", 39);
    GameScene& main = open(1, 1);
    main.ChangeNodeBtnCallback(nullptr, 0);
    EXPECT_EQ(adsRecord().count("showInterstitial"), 0);
    EXPECT_EQ(loadInt("showNendCount"), 0) << "the count still starts over";
}

TEST_F(MainSceneTest, DamagedSwitchCountsStartOver) {
    const struct {
        int stored;
        int after;
        bool interstitial;
    } cases[] = {{-7, 1, false}, {0, 1, false}, {39, 0, true}, {500, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        start({});
        saveInt("showNendCount", c.stored);
        GameScene& main = open(1, 1);
        main.ChangeNodeBtnCallback(nullptr, 0);
        EXPECT_EQ(loadInt("showNendCount"), c.after);
        EXPECT_EQ(adsRecord().count("showInterstitial"), c.interstitial ? 1 : 0);
    }
}

TEST_F(MainSceneTest, UnknownTabHidesEverythingAndIsRemembered) {
    GameScene& main = open(1, 1);
    main.ChangeNodeBtnCallback(nullptr, 7);
    EXPECT_EQ(main.currentTab, 7);
    for (int tab = 0; tab < 4; ++tab) EXPECT_FALSE(main.tabOn[tab]->isVisible());
    EXPECT_FALSE(find("talkNode")->isVisible());
}

// ---- Header and tab bar on different screens -----------------------------------------

TEST_F(MainSceneTest, HeaderSitsUnderTheSafeTopOrCentresOnItUnderANotch) {
    const struct {
        const char* name;
        stage::Size frame;
        std::optional<stage::Rect> safe;
        bool centred;
    } cases[] = {
        {"640x960", {640, 960}, std::nullopt, false},
        {"1080x2340 with a notch", {1080, 2340}, stage::Rect(0, 40, 640, 1250), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        support::HeadlessConfig config;
        config.frameSize = c.frame;
        config.safeArea = c.safe;
        start(config);
        GameScene& main = open(1, 1);
        stage::Node* header = find("headerBg");
        const float top = Game::SCREEN_SAFE_TOP;
        EXPECT_FLOAT_EQ(header->position().y, c.centred ? top : top - 50.0f);
        EXPECT_FLOAT_EQ(main.headerBottom, header->position().y - 50.0f);
        EXPECT_FLOAT_EQ(header->boundingBox().size.width, Game::SCREEN_SIZE.width);
        // Tabs sit 100 above the safe bottom, left to right from the centre.
        stage::Node* friendTab = find("tabFriend");
        EXPECT_FLOAT_EQ(friendTab->position().x, Game::SCREEN_CENTER.x - 1.5f * 150.0f);
        EXPECT_FLOAT_EQ(friendTab->position().y, Game::SCREEN_SAFE_BOTTOM + 42.5f + 100.0f);
        EXPECT_FLOAT_EQ(find("tabOther")->position().x, Game::SCREEN_CENTER.x + 1.5f * 150.0f);
        // The list fills the space between the tab bar and the header.
        stage::Node* list = find("talkScroll");
        EXPECT_FLOAT_EQ(list->boundingBox().minY(), Game::SCREEN_SAFE_BOTTOM + 85.0f + 100.0f);
        EXPECT_FLOAT_EQ(list->boundingBox().maxY(), main.headerBottom);
    }
}

TEST_F(MainSceneTest, TabletTabsSpanTheScreen) {
    support::HeadlessConfig config;
    config.frameSize = {1536, 2048};
    config.tablet = true;
    start(config);
    GameScene& main = open(1, 1);
    EXPECT_FLOAT_EQ(main.tabScale, (640.0f - 600.0f) * 0.25f / 150.0f + 1.0f);
    EXPECT_NEAR(find("tabFriend")->boundingBox().minX(), 0.0f, 1e-3);
    EXPECT_NEAR(find("tabOther")->boundingBox().maxX(), 640.0f, 1e-3);
    EXPECT_FLOAT_EQ(find("tabTalkOn")->position().x, find("tabTalk")->position().x);
    EXPECT_FLOAT_EQ(find("tabTalkOn")->scaleX(), main.tabScale);
}

// ---- Dialog, listeners, entry and exit -------------------------------------------------
TEST_F(MainSceneTest, FooterBadgesAndTitleArePlacedFromTheirPictures) {
    GameScene& main = open(1, 1);
    stage::Node* footer = find("footerBg");
    EXPECT_FLOAT_EQ(footer->position().y, Game::SCREEN_SAFE_BOTTOM + 45.0f - 1.0f);
    EXPECT_EQ(footer->localZOrder(), GameScene::kFooterZ);
    EXPECT_EQ(main.footerNode->localZOrder(), GameScene::kFooterZ);
    EXPECT_EQ(find("tabMenu")->position(), stage::Vec2(0.0f, 0.0f));

    // The title: the bold font at 30, 8 under the header's centre.
    EXPECT_FLOAT_EQ(main.headerLabel->position().y, find("headerBg")->position().y - 8.0f);
    EXPECT_EQ(main.headerLabel->fontFile(), "DejaVuSans-Bold.ttf");
    EXPECT_FLOAT_EQ(main.headerLabel->fontSize(), 30.0f);

    // Badges sit a badge width right and 0.8 of its height above their tab, numbers centred on them.
    const struct {
        stage::Node* badge;
        stage::Node* number;
        const char* tab;
    } badges[] = {{main.talkBadge, main.talkBadgeNumber, "tabTalk"}, {main.giftBadge, main.giftBadgeNumber, "tabGift"}};
    for (const auto& b : badges) {
        SCOPED_TRACE(b.tab);
        const stage::Vec2 tab = find(b.tab)->position();
        EXPECT_EQ(b.badge->position(), tab + stage::Vec2(36.0f, 36.0f * 0.8f));
        EXPECT_EQ(b.number->position(), b.badge->position());
        EXPECT_EQ(b.badge->localZOrder(), 3011);
        EXPECT_EQ(b.number->localZOrder(), 3011);
    }
    EXPECT_EQ(main.tabOn[1]->localZOrder(), 3011);
}

TEST_F(MainSceneTest, DialogButtonsAndTextsFollowTheScaledDialogPicture) {
    GameScene& main = open(1, 1);
    main.setupDialog("Title", "Message", "Yes", "No");
    // The fixture's dialog is 600 by 300 and its button 240 by 70.
    const float k = Game::SCREEN_SIZE.width / 600.0f;
    const stage::Vec2 centre = Game::SCREEN_CENTER;
    const float inset = k * (300.0f - 10.0f - 120.0f);
    const float row = k * (150.0f - 20.0f - 35.0f);

    stage::Node* dialog = find(conversation::kDialogName);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parent(), main.footerNode);
    EXPECT_EQ(dialog->localZOrder(), GameScene::kDialogZ);
    stage::Node* yes = find(conversation::kYesButtonName);
    stage::Node* no = find(conversation::kNoButtonName);
    EXPECT_FLOAT_EQ(yes->position().x, centre.x - inset);
    EXPECT_FLOAT_EQ(no->position().x, centre.x + inset);
    EXPECT_FLOAT_EQ(yes->position().y, centre.y - row);
    EXPECT_FLOAT_EQ(no->position().y, centre.y - row);
    EXPECT_FLOAT_EQ(yes->scaleX(), k);

    auto* title = dynamic_cast<stage::Label*>(find(conversation::kTitleName));
    auto* message = dynamic_cast<stage::Label*>(find(conversation::kMessageName));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(title->position(), stage::Vec2(centre.x, centre.y + row));
    EXPECT_EQ(message->position(), centre);
    for (stage::Label* label : {title, message}) {
        EXPECT_EQ(label->color(), stage::Color(255, 255, 255));
        EXPECT_FLOAT_EQ(label->fontSize(), 25.0f);
        EXPECT_EQ(label->fontFile(), "DejaVuSans.ttf");
    }

    stage::Node* cover = find(conversation::kCoverName);
    EXPECT_EQ(cover->position(), centre);
    EXPECT_FLOAT_EQ(cover->scaleX(), Game::SCREEN_SIZE.width);
    EXPECT_FLOAT_EQ(cover->scaleY(), Game::SCREEN_SIZE.height);
    EXPECT_EQ(cover->localZOrder(), 3007);
}

// On a tall notched screen the safe top lies below the screen's top: a cover
// of that height left strips undimmed above and below the dialog.
TEST_F(MainSceneTest, DialogCoverDimsTheWholeNotchedScreen) {
    support::HeadlessConfig config;
    config.frameSize = {1080, 2340};
    config.safeArea = stage::Rect(0, 40, 640, 1250);
    start(config);
    open(1, 1);
    ASSERT_LT(Game::SCREEN_SAFE_TOP, Game::SCREEN_SIZE.height);
    scene().setupDialog("", "Message", "Yes", "No");
    const stage::Rect covered = find(conversation::kCoverName)->boundingBox();
    EXPECT_LE(covered.minY(), 0.0f);
    EXPECT_GE(covered.maxY(), Game::SCREEN_SIZE.height);
    EXPECT_LE(covered.minX(), 0.0f);
    EXPECT_GE(covered.maxX(), Game::SCREEN_SIZE.width);
}


TEST_F(MainSceneTest, NoInTheDialogRemovesItAndChangesNothing) {
    GameScene& main = open(1, 1);
    main.videoDialogPending = true;
    main.setupDialog("Title", "Message", "Yes", "No");
    ASSERT_NE(find(conversation::kDialogName), nullptr);
    EXPECT_NE(find(conversation::kYesButtonName), nullptr);
    app().tap(find(conversation::kNoButtonName));
    EXPECT_EQ(find(conversation::kDialogName), nullptr);
    EXPECT_FALSE(main.videoDialogPending);
    EXPECT_FALSE(main.doubleSpeed);
    EXPECT_EQ(adsRecord().count("showVideo"), 0);
}

TEST_F(MainSceneTest, DialogCoverTakesTouchesAroundTheDialog) {
    open(1, 1);
    scene().setupDialog("", "Message", "", "OK");
    EXPECT_EQ(find(conversation::kYesButtonName), nullptr);
    EXPECT_FLOAT_EQ(find(conversation::kNoButtonName)->position().x, Game::SCREEN_CENTER.x);
    // A tap on a tab under the cover does not switch tabs.
    app().tap(find("tabFriend"));
    EXPECT_EQ(scene().currentTab, 1);
    EXPECT_NE(find(conversation::kDialogName), nullptr);
}

TEST_F(MainSceneTest, RegistersItsListenersWhileOnScreen) {
    GameScene& main = open(1, 1);
    EXPECT_EQ(dialogManager::getInstance()->getdialogListener(), &main);
    EXPECT_EQ(Game::getInstance()->inAppPurchaseListener, &main);
    EXPECT_EQ(adsRecord().count("showBanner0"), 1);
    main.videoDialogPending = true;
    dialogManager::getInstance()->onClickNo();
    EXPECT_FALSE(main.videoDialogPending);
    app().pressBack();
    app().step(1, 0.0f);
    EXPECT_EQ(find("GameScene"), &main) << "back does nothing";
    EXPECT_EQ(main.currentTab, 1);

    stage::Director::instance().reset();
    EXPECT_EQ(dialogManager::getInstance()->getdialogListener(), nullptr);
    EXPECT_EQ(Game::getInstance()->inAppPurchaseListener, nullptr);
}

TEST_F(MainSceneTest, SceneFadingOutLeavesItsSuccessorRegistered) {
    open(1, 1);
    RecordingGameScene* next = RecordingGameScene::create();
    ASSERT_NE(next, nullptr);
    auto* scene = stage::make<stage::Scene>();
    scene->addChild(next);
    stage::Director::instance().replaceScene(stage::make<stage::FadeTransition>(0.5f, scene));
    app().run(1.0f);
    ASSERT_EQ(find("GameScene"), next);
    EXPECT_EQ(dialogManager::getInstance()->getdialogListener(), next);
    // The ad manager's video events reach the scene on screen.
    AdsManager::onAdsVideoReward();
    EXPECT_TRUE(next->doubleSpeed);
}

TEST(DialogManager, ForwardsToTheListenerAndToNobodyWithoutOne) {
    struct Listener : dialogListener {
        int yes = 0, no = 0;
        void onClickYes() override { ++yes; }
        void onClickNo() override { ++no; }
    } listener;
    dialogManager* manager = dialogManager::getInstance();
    manager->setdialogListener(nullptr);
    manager->onClickYes();
    manager->onClickNo();
    manager->setdialogListener(&listener);
    manager->onClickYes();
    manager->onClickNo();
    manager->onClickNo();
    manager->setdialogListener(nullptr);
    EXPECT_EQ(listener.yes, 1);
    EXPECT_EQ(listener.no, 2);
}

}  // namespace
}  // namespace mainscene
