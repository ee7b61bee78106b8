// A save that cannot be written is shown to the player, on the main scene and
// on the conversation screen, until saving works again.
#include <gtest/gtest.h>

#include <string>

#include "OverlayFixture.h"
#include "StoreFaults.h"
#include "TalkLayerSupport.h"
#include "screens/SaveFailedNotice.h"
#include "services/LocaleManager.h"
#include "services/SaveWatch.h"
#include "stage/Log.h"

namespace {

class SaveFailedNoticeTest : public talkscreen::TalkLayerTest {
protected:
    void SetUp() override {
        support::installStoreFaults();
        TalkLayerTest::SetUp();
    }
    void TearDown() override {
        support::disarmStoreFaults();
        TalkLayerTest::TearDown();
    }

    // The notice of the conversation screen while one is open, else the main scene's.
    stage::Node* notice() { return find(SaveFailedNotice::kName); }
    bool noticeShown() {
        stage::Node* node = notice();
        return node != nullptr && node->isVisible();
    }
    std::string noticeText() {
        for (stage::Node* child : notice()->children())
            if (auto* label = dynamic_cast<stage::Label*>(child)) return label->string();
        return {};
    }
};

TEST_F(SaveFailedNoticeTest, AFullDiskIsShownOnBothScreensInEveryLanguageUntilSavesWorkAgain) {
    for (int language : {0, 1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "language " << language);
        begin({}, language);
        open(1, 1);
        app().step(1, 0.0f);
        EXPECT_FALSE(noticeShown()) << "nothing to tell while saves work";

        stage::LogCapture log;
        support::armStoreFault(support::StoreFault::DiskFull, 1);
        saveInt("probe", language + 1);
        app().step(3, 0.0f);
        EXPECT_TRUE(noticeShown());
        const std::string text = noticeText();
        EXPECT_EQ(text, localText("SAVE_FAILED_MSG"));
        EXPECT_NE(text, "SAVE_FAILED_MSG") << "every language file has the notice";
        EXPECT_EQ(log.count("SaveWatch: progress is not being saved"), 1) << log.text();

        support::disarmStoreFaults();
        app().step(SaveWatch::kRetryFrames + 1, 0.0f);
        EXPECT_FALSE(noticeShown()) << "saving works again with no new save";
        EXPECT_EQ(support::storeRows(stage::SettingsStore::instance().filePath()).count("probe"), 1u)
            << "the save kept in memory reached the file";
        EXPECT_EQ(log.count("SaveWatch: progress is being saved again"), 1) << log.text();
    }
}

TEST_F(SaveFailedNoticeTest, TheConversationScreenShowsItsOwnNoticeOverTheMainScenes) {
    TalkLayer& talk = openTalk();
    support::armStoreFault(support::StoreFault::DiskFull, 1);
    saveInt("probe", 1);
    app().step(2, 0.0f);
    stage::Node* own = support::findByName(&talk, SaveFailedNotice::kName);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->isVisible());
    stage::Node* main = nullptr;
    for (stage::Node* child : scene().children())
        if (child->name() == SaveFailedNotice::kName) main = child;
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->isVisible()) << "one notice at a time";
    support::disarmStoreFaults();
    app().step(SaveWatch::kRetryFrames + 1, 0.0f);
    EXPECT_FALSE(own->isVisible());
}

// The heart meter hangs below the conversation's header: the notice starts
// under it, so neither the affection nor the notice's text is hidden.
TEST_F(SaveFailedNoticeTest, TheConversationNoticeLeavesTheHeartMeterInView) {
    for (const overlays::Screen& shape : {overlays::kPhone, overlays::kNotch}) {
        SCOPED_TRACE(shape.name);
        begin(overlays::configFor(shape));
        TalkLayer& talk = openTalk();
        support::armStoreFault(support::StoreFault::DiskFull, 1);
        saveInt("probe", 1);
        app().step(2, 0.0f);
        stage::Node* own = support::findByName(&talk, SaveFailedNotice::kName);
        stage::Node* meter = support::findByName(&talk, "heartFrame");
        ASSERT_NE(own, nullptr);
        ASSERT_NE(meter, nullptr);
        ASSERT_TRUE(own->isVisible());
        EXPECT_LE(own->worldBoundingBox().maxY(), meter->worldBoundingBox().minY() + 0.01f);
        support::disarmStoreFaults();
    }
}

// On the main scene the notice hangs under the header; the talk list, the
// friend tab, the album and the other tab start under it while it shows, so
// no row's name, badge or cell is hidden, and go back under the header once
// saves work again. The album's rows close up rather than push its last row
// under the tab bar.
TEST_F(SaveFailedNoticeTest, TheMainSceneListsStartUnderTheNoticeWhileItShows) {
    struct Case {
        int page;
        const char* firstItem;
        const char* lastItem;
    };
    const Case cases[] = {{1, "talkRow1", nullptr}, {0, "friendProfileBar", nullptr}, {2, "giftCell0", "giftName9"},
                          {3, "otherShare", nullptr}};
    for (const overlays::Screen& shape : {overlays::kPhone, overlays::kNotch}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << shape.name << " " << c.firstItem);
            begin(overlays::configFor(shape));
            open(1, c.page);
            app().step(1, 0.0f);
            const float underHeader = find(c.firstItem)->worldBoundingBox().maxY();

            support::armStoreFault(support::StoreFault::DiskFull, 1);
            saveInt("probe", 1);
            app().step(2, 0.0f);
            ASSERT_TRUE(noticeShown());
            EXPECT_LE(find(c.firstItem)->worldBoundingBox().maxY(), notice()->worldBoundingBox().minY() + 0.01f);
            if (c.lastItem != nullptr) {
                EXPECT_GE(find(c.lastItem)->worldBoundingBox().minY(), find("tabFriend")->worldBoundingBox().maxY());
            }

            support::disarmStoreFaults();
            app().step(SaveWatch::kRetryFrames + 1, 0.0f);
            ASSERT_FALSE(noticeShown());
            EXPECT_FLOAT_EQ(find(c.firstItem)->worldBoundingBox().maxY(), underHeader);
        }
    }
}

}  // namespace
