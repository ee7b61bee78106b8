// The profile card's screenshot share, checked on what the Java test host receives.
#include <filesystem>

#include "AdsTestSupport.h"
#include "OverlayFixture.h"
#include "stage/Random.h"

namespace overlays {
namespace {

class ProfileShareTest : public OverlayTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(adstest::ensureJavaVM()) << "no Java VM";
        OverlayTest::SetUp();
        adstest::Host::reset();
    }
    void TearDown() override {
        OverlayTest::TearDown();
        adstest::Host::reset();
    }

    // The host calls since the last take, one a line (the description's own line feed included).
    static std::string hostCalls() { return adstest::joined(adstest::Host::takeCalls()); }
};

TEST_F(ProfileShareTest, CardShareCapturesTheScreenAndHandsTheHostItsTexts) {
    manager(0).ShowProfileNode(&layer(), false);
    adstest::Host::takeCalls();
    stage::Random::seed(7);
    ASSERT_TRUE(app().tap(find("profileShare")));

    const std::string picture = app().writablePath() + "capscreen.png";
    ASSERT_TRUE(std::filesystem::exists(picture));
    stage::Random::seed(7);
    const int drawn = stage::Random::range(1, 4);
    const std::string description = text("TEXT_SHARE_DESC_" + std::to_string(drawn)) + text("TEXT_SHARE_DESC_end") +
                                    "\n" + text("TEXT_SHARE_HASHTAG");
    const std::string expected = "setGameShareInfo(\"Velvetine\", \"" + text("URL_SHARE_ANDROID") + "\", \"" +
                                 description + "\", \"" + picture + "\")\nshowGameShare()\n";
    EXPECT_EQ(hostCalls(), expected);

    // The same seed draws the same text again: seeded runs repeat.
    manager(0).seeProfileBtnCallback(nullptr, 1);
    adstest::Host::takeCalls();
    stage::Random::seed(7);
    ASSERT_TRUE(app().tap(find("largePictureShare")));
    EXPECT_EQ(hostCalls(), expected);
}

TEST_F(ProfileShareTest, FailedCaptureSharesNothing) {
    // A folder where the picture should go: the capture cannot be written.
    std::filesystem::create_directories(app().writablePath() + "capscreen.png");
    manager(0).ShowProfileNode(&layer(), true);
    adstest::Host::takeCalls();
    ASSERT_TRUE(app().tap(find("profileShare")));
    EXPECT_EQ(hostCalls(), "");
}

}  // namespace
}  // namespace overlays
