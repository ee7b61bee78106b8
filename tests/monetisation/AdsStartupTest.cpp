// The ad side of the start-up and of the lifecycle, checked on the calls the
// Java host receives: every placement with its geometry, the order of the
// start-up steps, and the interstitial on every third counted return.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AdsTestSupport.h"
#include "HeadlessApp.h"
#include "app/AppDelegate.h"
#include "app/Game.h"
#include "services/AudioManager.h"
#include "stage/Log.h"

namespace {

using adstest::Host;

const char* const kSettings = R"({
  "socialPage": "https://social.example/quorvane",
  "hosts": {"login": "http://127.0.0.1:1"},
  "ads": {
    "global": {"appId": "a0000000000001", "appKey": "0123456789abcdef0123456789abcdef",
               "interstitialPlacement": "b0000000000011", "videoPlacement": "b0000000000012",
               "bannerPlacement": "b0000000000013", "nativePlacement": "b0000000000014"},
    "china": {"appId": "a0000000000002", "appKey": "0123456789abcdef0123456789abcdef",
              "interstitialPlacement": "b0000000000021", "videoPlacement": "b0000000000022",
              "bannerPlacement": "b0000000000023", "nativePlacement": "b0000000000024"}
  }
})";

// Java prints a float with at least one decimal; every value here is whole.
std::string f(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return text;
}

class AdsStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(adstest::ensureJavaVM());
        adstest::dropGameState();
    }
    void TearDown() override {
        adstest::dropGameState();
        app_.reset();
    }

    // A headless engine with a safe band starting 34 units up, and the settings above.
    void start(bool withApplication) {
        support::HeadlessConfig config;
        config.safeArea = stage::Rect{{0.0f, 34.0f}, {640.0f, 892.0f}};
        if (withApplication) config.application = [] { return std::make_unique<AppDelegate>(); };
        app_ = std::make_unique<support::HeadlessApp>(std::move(config));
        ASSERT_TRUE(BuildSettings::getInstance()->loadFromText(kSettings, "test"));
    }

    std::unique_ptr<support::HeadlessApp> app_;
};

TEST_F(AdsStartupTest, StartUpCreatesEveryPlacementOfTheChannelWithItsGeometry) {
    for (bool china : {false, true}) {
        start(false);
        Host::reset();
        Host::setResult("isChinaRelease", china ? "true" : "false");
        Game::destroyInstance();
        AdsManager::destroyInstance();
        Game::getInstance();

        const char* id = china ? "a0000000000002" : "a0000000000001";
        const std::string p = china ? "b000000000002" : "b000000000001";
        const std::string screen = f(Game::SCREEN_SIZE.width) + ", " + f(Game::SCREEN_SIZE.height) + ", " +
                                   f(Game::SCREEN_GL_SIZE.width) + ", " + f(Game::SCREEN_GL_SIZE.height);
        const std::string cx = f(Game::SCREEN_CENTER.x);
        const std::string nativeY = china ? f(Game::SCREEN_SAFE_BOTTOM) : "-200.0";
        ASSERT_EQ(Game::SCREEN_SAFE_BOTTOM, 34.0f) << "the safe band of the headless view";
        const std::vector<std::string> expected = {
            std::string("initAnyThink(\"") + id + "\", \"0123456789abcdef0123456789abcdef\")",
            "createAnyThinkInterstitial(\"" + p + "1\", false)",
            "createAnyThinkVideo(\"" + p + "2\")",
            "createAnyThinkBanner(0, \"" + p + "3\", " + cx + ", " + f(Game::SCREEN_SAFE_BOTTOM + 50.0f) +
                ", 320.0, 50.0, " + screen + ", false)",
            "createAnyThinkNative(0, \"" + p + "4\", " + cx + ", " + nativeY + ", 320.0, 59.0, " + screen + ", true)",
            "createAnyThinkNative(1, \"" + p + "4\", " + cx + ", " + nativeY + ", 320.0, 59.0, " + screen + ", true)",
            "createAnyThinkNative(2, \"" + p + "4\", " + cx + ", " + nativeY + ", 320.0, 59.0, " + screen + ", true)",
        };
        const std::vector<std::string> calls = Host::takeCalls();
        std::vector<std::string> ads;
        for (const std::string& call : calls)
            if (call.find("AnyThink") != std::string::npos) ads.push_back(call);
        EXPECT_EQ(ads, expected) << (china ? "China" : "global") << " release, all calls:\n"
                                 << adstest::joined(calls);
        ASSERT_EQ(AdsManager::getInstance()->getBanners().size(), 1u);
        EXPECT_EQ(AdsManager::getInstance()->getBanners()[0]->getId(), 0);

        // The steps keep their order: share set-up, login, ads, message handler, advertising id.
        // Index of the last call starting with prefix (the context clears the message handler first).
        auto at = [&calls](const std::string& prefix) {
            auto last = std::find_if(calls.rbegin(), calls.rend(),
                                     [&prefix](const std::string& c) { return c.rfind(prefix, 0) == 0; });
            return last == calls.rend() ? static_cast<long>(calls.size()) : calls.rend() - last - 1;
        };
        EXPECT_LT(at("setGameShareInfo(\"Content\", \"https://social.example/quorvane\", \"#Quorvane\", \"share.png\")"),
                  at("getModelName"));
        EXPECT_LT(at("getModelName"), at("initAnyThink"));
        EXPECT_LT(at("createAnyThinkNative(2"), at("setCommonCallback(true)"));
        EXPECT_LT(at("setCommonCallback(true)"), at("getADID"));
        EXPECT_LT(at("getADID"), static_cast<long>(calls.size()));
        EXPECT_TRUE(QUILP::getInstance()->isRequesting()) << "the login report is on its way";
        adstest::dropGameState();
        app_.reset();
    }
}

TEST_F(AdsStartupTest, ASecondStartUpCreatesNothing) {
    start(false);
    Game* game = Game::getInstance();
    Host::takeCalls();
    game->init();
    EXPECT_TRUE(Host::takeCalls().empty());
    EXPECT_EQ(AdsManager::getInstance()->getBanners().size(), 1u);
}

TEST_F(AdsStartupTest, EveryThirdCountedReturnShowsAnInterstitialUnlessAdsAreRemoved) {
    struct Case {
        bool session;
        bool removed;
        bool shown;
        bool logged;
    };
    // Returns while the host's session flag is on do not count.
    const Case cases[] = {
        {false, false, false, false}, {false, false, false, false}, {false, false, true, true},
        {true, false, false, false},  {true, false, false, false},  {false, false, false, false},
        {false, false, false, false}, {false, false, true, true},   {false, true, false, false},
        {false, true, false, false},  {false, true, false, true},   {true, true, false, false},
    };
    start(true);
    ASSERT_TRUE(app_->launched());
    int index = 0;
    for (const Case& c : cases) {
        ++index;
        if (c.removed) AdsManager::getInstance()->removeAds();
        Host::setResult("getAppSession", c.session ? "true" : "false");
        Host::takeCalls();
        stage::LogCapture log(stage::DebugLines::Included);
        app_->enterForeground();
        const std::vector<std::string> calls = Host::takeCalls();
        const std::vector<std::string> shown = adstest::callsNamed(calls, "showAnyThinkInterstitial");
        const std::vector<std::string> expected =
            c.shown ? std::vector<std::string>{"showAnyThinkInterstitial(\"b0000000000011\", false)"}
                    : std::vector<std::string>{};
        EXPECT_EQ(shown, expected) << "return " << index << " (session " << c.session << ", removed " << c.removed
                                   << "): expected " << c.shown << ", got [" << adstest::joined(shown) << "]";
        EXPECT_EQ(log.contains("showInterstitial"), c.logged) << "return " << index;
        EXPECT_EQ(adstest::callsNamed(calls, "setAppSession"), std::vector<std::string>{"setAppSession(true)"})
            << "return " << index;
    }
}

TEST_F(AdsStartupTest, BackgroundPausesTheAdsAndAnAdOnScreenKeepsTheAudioPaused) {
    start(true);
    AdsManager* ads = AdsManager::getInstance();
    AudioManager* audio = AudioManager::getInstance();

    app_->enterBackground();
    EXPECT_TRUE(ads->isPaused());
    app_->enterForeground();
    EXPECT_FALSE(ads->isPaused());
    EXPECT_TRUE(audio->bgmResumePermitted());

    // A video that started while away is still up on return: no resume.
    Host::fireAdEvent("onAdsVideoStarted");
    EXPECT_FALSE(audio->bgmResumePermitted());
    app_->enterForeground();
    EXPECT_FALSE(audio->bgmResumePermitted()) << "the video still runs: audio stays paused";
    Host::fireAdEvent("onAdsVideoClosed");
    EXPECT_TRUE(audio->bgmResumePermitted());
}

}  // namespace
