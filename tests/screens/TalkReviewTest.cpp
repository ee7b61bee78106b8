// The review prompt of the conversation screen: shown once after the first
// gift viewing, its three steps, the store review and the support mail,
// checked on what the Java test host receives.
#include "AdsTestSupport.h"
#include "OverlayFixture.h"
#include "TalkLayerSupport.h"
#include "services/BuildSettings.h"
#include "stage/OpenUrl.h"

namespace talkscreen {
namespace {

class TalkReviewTest : public TalkLayerTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(adstest::ensureJavaVM()) << "no Java VM";
        adstest::Host::reset();
        TalkLayerTest::SetUp();
        ASSERT_TRUE(BuildSettings::getInstance()->loadFromText(
            R"({"supportEmail": "help@velvetine.example.test",
                "store": {"pageTemplate": "https://store.example.test/details?id=%s"}})",
            "review test"));
        adstest::Host::setResult("getPackageVersion", "1.4.2");
        adstest::Host::setResult("getPackageName", "com.tessaly.velvetine");
        stage::clearOpenedUrls();
    }
    void TearDown() override {
        TalkLayerTest::TearDown();
        BuildSettings::getInstance()->reset();
        adstest::Host::reset();
    }

    // The conversation screen with the prompt due: it comes on the next frame.
    TalkLayer& openWithPromptDue() {
        TalkLayer& layer = openTalk();
        saveInt("reviewSee", 1);
        app().step(1, 0.0f);
        adstest::Host::takeCalls();
        return layer;
    }

    std::string message() {
        auto* label = dynamic_cast<stage::Label*>(find("reviewMessage"));
        return label ? label->string() : "<none>";
    }
    static std::string text(const std::string& key) { return LocaleManager::getInstance()->getString(key, ""); }
    static std::string mailCalls() {
        return adstest::joined(adstest::callsNamed(adstest::Host::takeCalls(), "showGameShareMail"));
    }
};

TEST_F(TalkReviewTest, ComesOnceAndNoLeadsToTheSupportMailWithTheVersion) {
    EXPECT_EQ(loadInt("reviewSee"), 0);
    TalkLayer& layer = openWithPromptDue();
    ASSERT_NE(find(TalkLayer::kReviewNodeName), nullptr);
    EXPECT_EQ(find(TalkLayer::kReviewNodeName)->parent(), &layer);
    EXPECT_EQ(find(TalkLayer::kReviewNodeName)->localZOrder(), 3020);
    EXPECT_EQ(loadInt("reviewSee"), 2);
    EXPECT_EQ(message(), text("REVIEW_MSG_1"));
    // Yes and no sit side by side under the panel, meeting on its centre line.
    const stage::Rect panel = find("reviewPanel")->boundingBox();
    const stage::Rect yes = find("reviewYes")->boundingBox();
    const stage::Rect no = find("reviewNo")->boundingBox();
    EXPECT_FLOAT_EQ(yes.maxX(), panel.midX());
    EXPECT_FLOAT_EQ(no.minX(), panel.midX());
    EXPECT_FLOAT_EQ(yes.maxY(), panel.minY());
    EXPECT_FLOAT_EQ(find("reviewMessage")->boundingBox().minY(), panel.minY() + 30);
    EXPECT_FLOAT_EQ(find("reviewClose")->boundingBox().maxX(), panel.maxX() - 20);

    app().step(3, 0.0f);
    EXPECT_EQ(support::findAll(app().scene(), [](stage::Node* n) { return n->name() == "reviewNode"; }).size(), 1u);

    ASSERT_TRUE(app().tap(find("reviewNo")));
    EXPECT_EQ(find("reviewYes"), nullptr);
    EXPECT_EQ(message(), text("REVIEW_MSG_3"));
    ASSERT_TRUE(app().tap(find("reviewInfo")));
    EXPECT_EQ(find(TalkLayer::kReviewNodeName), nullptr);
    EXPECT_EQ(mailCalls(), "showGameShareMail(\"help@velvetine.example.test\", \"Velvetine Android v1.4.2\", \"" +
                               text("EMAIL_MSG") + "\")\n");
    EXPECT_EQ(loadInt("reviewSee"), 2);
}

TEST_F(TalkReviewTest, YesLeadsToTheStoreReview) {
    openWithPromptDue();
    ASSERT_TRUE(app().tap(find("reviewYes")));
    EXPECT_EQ(message(), text("REVIEW_MSG_2"));
    ASSERT_TRUE(app().tap(find("reviewValuation")));
    EXPECT_EQ(find(TalkLayer::kReviewNodeName), nullptr);
    EXPECT_EQ(stage::openedUrls(), std::vector<std::string>{"https://store.example.test/details?id=com.tessaly.velvetine"});
}

TEST_F(TalkReviewTest, ClosingAtAnyStepLeavesItShown) {
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        TalkLayer& layer = openTalk();
        saveInt("reviewSee", 1);
        layer.setupReview(step);
        ASSERT_TRUE(app().tap(find("reviewClose")));
        EXPECT_EQ(find(TalkLayer::kReviewNodeName), nullptr);
        app().step(2, 0.0f);
        EXPECT_EQ(loadInt("reviewSee"), 2);
        EXPECT_EQ(find(TalkLayer::kReviewNodeName), nullptr);
        ASSERT_TRUE(app().tap(find(TalkLayer::kBackButtonName)));
        app().run(0.3f);
    }
}

// The prompt is never shown again: without a configured address the composer
// still opens, as the other tab's does, and the player types one.
TEST_F(TalkReviewTest, SupportMailWithoutARecipientStillOpensTheComposer) {
    BuildSettings::getInstance()->reset();
    TalkLayer& layer = openTalk();
    adstest::Host::takeCalls();
    layer.emailBtnCallback(nullptr);
    EXPECT_EQ(mailCalls(), "showGameShareMail(\"\", \"Velvetine Android v1.4.2\", \"" + text("EMAIL_MSG") + "\")\n");
}

TEST_F(TalkReviewTest, PromptScreenshots) {
    for (const overlays::Screen& screen : {overlays::kPhone, overlays::kNotch}) {
        SCOPED_TRACE(screen.name);
        begin(overlays::configFor(screen));
        TalkLayer& layer = openTalk();
        for (int step = 0; step < 3; ++step) {
            layer.setupReview(step);
            app().step(1, 0.0f);
            overlays::shootScene("review_step" + std::to_string(step), screen);
        }
    }
}

}  // namespace
}  // namespace talkscreen
