// Double message speed: the offer 420 seconds after the last grant, the grant
// by video or starter pack, the end after 300 seconds, resumption after a restart.
#include "MainSceneSupport.h"
#include "conversation/YesNoDialog.h"
#include "stage/MessageBox.h"

namespace mainscene {
namespace {

class DoubleSpeedTest : public MainSceneTest {
protected:
    void expectSpeed(const GameScene& main, bool on) {
        EXPECT_EQ(main.doubleSpeed, on);
        for (int p = 0; p < 10; ++p) {
            if (main.managers[p]) {
                EXPECT_EQ(main.managers[p]->doubleSpeed, on) << "position " << p;
            }
        }
        EXPECT_EQ(main.headerLabel->string(), on ? "Talk x2" : "Talk");
    }

    std::string dialogMessage() {
        auto* label = dynamic_cast<stage::Label*>(find(conversation::kMessageName));
        return label != nullptr ? label->string() : "<no dialog>";
    }

    // The offer row is up: tap it and say yes.
    void acceptOffer() {
        ASSERT_NE(find("videoOfferRow"), nullptr);
        app().tap(find("videoOfferRow"));
        EXPECT_TRUE(scene().videoDialogPending);
        EXPECT_EQ(dialogMessage(), "Double speed for 5 minutes?");
        app().tap(find(conversation::kYesButtonName));
    }
};

TEST_F(DoubleSpeedTest, OfferAtSevenMinutesGrantForFiveThenOfferAgain) {
    adsRecord().videoReady = true;
    GameScene& main = open(1);
    after(419);
    EXPECT_EQ(find("videoOfferRow"), nullptr);
    after(1);
    EXPECT_TRUE(main.videoOfferShown);
    acceptOffer();
    EXPECT_EQ(adsRecord().count("showVideo"), 1);
    EXPECT_FALSE(main.videoDialogPending);
    EXPECT_EQ(find(conversation::kDialogName), nullptr);

    const int64_t grant = stage::Clock::now();
    main.onAdsVideoReward();
    main.onAdsVideoClosed();
    EXPECT_EQ(loadText("lastVideoTime"), std::to_string(grant));
    expectSpeed(main, true);
    EXPECT_EQ(dialogMessage(), "Double speed is on");
    EXPECT_EQ(find(conversation::kYesButtonName), nullptr);
    EXPECT_TRUE(main.videoDialogPending);

    // The list loses the offer row half a second later.
    EXPECT_NE(find("videoOfferRow"), nullptr);
    app().step(1, 0.5f);
    EXPECT_EQ(find("videoOfferRow"), nullptr);
    app().tap(find(conversation::kNoButtonName));
    EXPECT_FALSE(main.videoDialogPending);

    after(299);  // 299.5 seconds since the grant
    expectSpeed(main, true);
    after(0.5);
    expectSpeed(main, false);
    after(119);
    EXPECT_EQ(find("videoOfferRow"), nullptr);
    after(1);
    EXPECT_NE(find("videoOfferRow"), nullptr);
}

TEST_F(DoubleSpeedTest, NoOfferWithoutAVideo) {
    GameScene& main = open(1);
    after(1000);
    EXPECT_FALSE(main.videoOfferShown);
    EXPECT_EQ(find("videoOfferRow"), nullptr);
}

TEST_F(DoubleSpeedTest, StarterPackGrantsWithoutAVideo) {
    adsRecord().videoReady = true;
    GameScene& main = open(1);
    after(420);
    Game::getInstance()->newbiePackBought = true;
    acceptOffer();
    EXPECT_EQ(adsRecord().count("showVideo"), 0);
    expectSpeed(main, true);
    EXPECT_EQ(loadText("lastVideoTime"), std::to_string(stage::Clock::now()));
    // The confirmation replaced the question and stays up.
    EXPECT_EQ(dialogMessage(), "Double speed is on");
    EXPECT_FALSE(main.videoOfferShown);
}

TEST_F(DoubleSpeedTest, RestartDuringThePeriodResumesItForTheRest) {
    saveText("lastVideoTime", std::to_string(stage::Clock::now() - 100));
    saveText("FirstPlayTime", std::to_string(stage::Clock::now() - 30));
    GameScene& main = open(1);
    expectSpeed(main, true);
    // A contact unlocked during the period gets it too.
    after(30);
    ASSERT_NE(main.managers[1], nullptr);
    EXPECT_TRUE(main.managers[1]->doubleSpeed);
    after(169);
    expectSpeed(main, true);
    after(1);
    expectSpeed(main, false);
}

TEST_F(DoubleSpeedTest, RestartAfterThePeriodDoesNotResumeAndOffersAtSevenMinutes) {
    adsRecord().videoReady = true;
    saveText("lastVideoTime", std::to_string(stage::Clock::now() - 400));
    GameScene& main = open(1);
    app().step(1, 0.0f);
    expectSpeed(main, false);
    EXPECT_EQ(find("videoOfferRow"), nullptr);
    after(19);
    EXPECT_EQ(find("videoOfferRow"), nullptr);
    after(1);
    EXPECT_NE(find("videoOfferRow"), nullptr);
}

TEST_F(DoubleSpeedTest, GrantStampedInTheFutureResumesNothing) {
    saveText("lastVideoTime", std::to_string(stage::Clock::now() + 3600));
    GameScene& main = open(1);
    expectSpeed(main, false);
}

TEST_F(DoubleSpeedTest, FailedVideoShowsTheNotice) {
    GameScene& main = open(1);
    stage::clearMessageBoxHistory();
    main.onAdsVideoFailed();
    ASSERT_EQ(stage::messageBoxHistory().size(), 1u);
    EXPECT_EQ(stage::messageBoxHistory()[0].message, "The video failed");
    EXPECT_EQ(stage::messageBoxHistory()[0].title, "Notice");
    EXPECT_FALSE(main.doubleSpeed);
}

}  // namespace
}  // namespace mainscene
