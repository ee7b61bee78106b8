// The ad manager against the recording Java host: launch counter, guards,
// readiness orders, host events and listeners, removing ads.
#include <functional>
#include <string>
#include <vector>

#include "AdsTestSupport.h"
#include "services/AudioManager.h"
#include "stage/Log.h"
#include "stage/SettingsStore.h"

namespace {

using adstest::Host;
using adstest::HostTest;

constexpr const char* kFixedPlacement = "b0123456789abc";

class AdsManagerTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_TRUE(BuildSettings::getInstance()->loadFromText(
            std::string("{\"ads\":{\"fixedInterstitialPlacement\":\"") + kFixedPlacement + "\"}}", "test"));
    }
};

// Records every listener call in order.
class RecordingListener : public AdsVideoListener, public AdsInterstitialListener, public AdsClickListener {
public:
    std::vector<std::string> heard;
    void onAdsVideoReady() override { heard.push_back("videoReady"); }
    void onAdsVideoStarted() override { heard.push_back("videoStarted"); }
    void onAdsVideoReward() override { heard.push_back("videoReward"); }
    void onAdsVideoClosed() override { heard.push_back("videoClosed"); }
    void onAdsVideoFailed() override { heard.push_back("videoFailed"); }
    void onAdsInterstitialReady() override { heard.push_back("interstitialReady"); }
    void onAdsInterstitialStarted() override { heard.push_back("interstitialStarted"); }
    void onAdsInterstitialReward() override { heard.push_back("interstitialReward"); }
    void onAdsInterstitialClosed() override { heard.push_back("interstitialClosed"); }
    void onAdsInterstitialFailed() override { heard.push_back("interstitialFailed"); }
    void onAdsClickOK() override { heard.push_back("clickOK"); }
    void onAdsClickNG() override { heard.push_back("clickNG"); }
};

TEST_F(AdsManagerTest, ConstructionInstallsTheEventHandlersOnTheHost) {
    AdsManager::getInstance();
    const std::vector<std::string> calls = Host::takeCalls();
    EXPECT_EQ(adstest::callsNamed(calls, "setInterstitialCallback"), std::vector<std::string>{"setInterstitialCallback(true)"});
    EXPECT_EQ(adstest::callsNamed(calls, "setVideoCallback"), std::vector<std::string>{"setVideoCallback(true)"});
}

TEST_F(AdsManagerTest, LaunchCounterAdvancesOncePerLaunch) {
    struct Case {
        const char* stored;  // enciphered text under the key, or null for nothing stored
        int expected;
    };
    const Case cases[] = {
        {nullptr, 0}, {"-1", 0}, {"0", 1}, {"1", 2}, {"5", 6}, {"6", 1}, {"100", 1}, {"-7", -6},
    };
    for (const Case& c : cases) {
        stage::SettingsStore::instance().remove("KEY_ADS_CROSSPROMOTION_LC");
        if (c.stored != nullptr) DataManager::getInstance()->saveData("KEY_ADS_CROSSPROMOTION_LC", c.stored, true);
        AdsManager& ads = freshAds();
        const int stored = DataManager::getInstance()->loadData("KEY_ADS_CROSSPROMOTION_LC", -99, true);
        EXPECT_EQ(ads.getLaunchCount(), c.expected)
            << "stored " << (c.stored ? c.stored : "nothing") << ": expected " << c.expected << ", got "
            << ads.getLaunchCount();
        EXPECT_EQ(stored, c.expected) << "stored " << (c.stored ? c.stored : "nothing");
        EXPECT_TRUE(ads.isInitialized());
    }
}

TEST_F(AdsManagerTest, AFreshInstallCountsThroughItsLaunches) {
    std::vector<int> counts;
    for (int launch = 0; launch < 10; ++launch) counts.push_back(freshAds().getLaunchCount());
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 1, 2, 3}));
}

TEST_F(AdsManagerTest, RemovedAtLaunchStaysUninitialisedAndLeavesTheCounter) {
    DataManager::getInstance()->saveData("KEY_IAP_REMOVE_ADS", true, true);
    DataManager::getInstance()->saveData("KEY_ADS_CROSSPROMOTION_LC", 3, true);
    AdsManager& ads = freshAds();
    EXPECT_TRUE(ads.isRemovedAds());
    EXPECT_FALSE(ads.isInitialized());
    EXPECT_EQ(DataManager::getInstance()->loadData("KEY_ADS_CROSSPROMOTION_LC", -99, true), 3);
    ads.pause();
    EXPECT_FALSE(ads.isPaused()) << "pause is ignored once ads are removed";
}

// The guard an operation runs under.
enum class Guard {
    None,         // always forwarded
    FullScreen,   // ads present and no interstitial showing, or forced
    Forced,       // a guard-A operation with its force flag set: always
    Video,        // no rewarded video showing
    Removed,      // ads present
    Nothing,      // never reaches the host
};

enum class State { Plain, InterstitialShowing, VideoShowing, AdsRemoved };

bool runsIn(Guard guard, State state) {
    switch (guard) {
        case Guard::None:
        case Guard::Forced: return true;
        case Guard::FullScreen: return state == State::Plain || state == State::VideoShowing;
        case Guard::Video: return state != State::VideoShowing;
        case Guard::Removed: return state != State::AdsRemoved;
        case Guard::Nothing: return false;
    }
    return false;
}

const char* stateName(State state) {
    switch (state) {
        case State::Plain: return "plain";
        case State::InterstitialShowing: return "interstitial showing";
        case State::VideoShowing: return "video showing";
        case State::AdsRemoved: return "ads removed";
    }
    return "?";
}

struct GuardCase {
    const char* operation;
    std::function<void(AdsManager&)> call;
    const char* hostCalls;  // what the host records when it runs, one call a line
    Guard guard;
};

const std::vector<GuardCase>& guardCases() {
    static const std::vector<GuardCase> cases = {
        // AdMob
        {"initAdmob", [](AdsManager& a) { a.initAdmob("app"); }, "initAdmob(\"app\")", Guard::None},
        {"createInterstitialAdmob", [](AdsManager& a) { a.createInterstitialAdmob("p", true); },
         "createAdmobInterstitial(\"p\", true)", Guard::None},
        {"isInterstitialAdmobReady", [](AdsManager& a) { a.isInterstitialAdmobReady("p"); },
         "isAdmobInterstitialReady(\"p\")", Guard::None},
        {"createVideoAdmob", [](AdsManager& a) { a.createVideoAdmob("v"); }, "createAdmobVideo(\"v\")", Guard::None},
        {"isVideoAdmobReady", [](AdsManager& a) { a.isVideoAdmobReady(); }, "isAdmobVideoReady()", Guard::None},
        {"createNativeAdmob", [](AdsManager& a) { a.createNativeAdmob(); }, "", Guard::Nothing},
        {"showInterstitialAdmob", [](AdsManager& a) { a.showInterstitialAdmob("p", false); },
         "showAdmobInterstitial(\"p\", false)", Guard::FullScreen},
        {"showInterstitialAdmob forced", [](AdsManager& a) { a.showInterstitialAdmob("p", true); },
         "showAdmobInterstitial(\"p\", true)", Guard::Forced},
        {"showVideoAdmob", [](AdsManager& a) { a.showVideoAdmob(); }, "showAdmobVideo()", Guard::Video},
        // AdGeneration
        {"initAdGeneration", [](AdsManager& a) { a.initAdGeneration(); }, "initAdGeneration()", Guard::Removed},
        {"createNativeAdGeneration",
         [](AdsManager& a) {
             a.initNativeAdGeneration();
             a.createNativeAdGeneration(1, "p", 1, 2, 3, 4, 5, 6, 7, 8, "t");
         },
         "", Guard::Nothing},
        // nend
        {"initNend", [](AdsManager& a) { a.initNend(); }, "initNend()", Guard::None},
        {"createInterstitialVideoNend", [](AdsManager& a) { a.createInterstitialVideoNend("k", "s", "u", "f", true); },
         "createNendInterstitialVideo(\"k\", \"s\", \"u\", \"f\", true)", Guard::None},
        {"isInterstitialVideoNendReady", [](AdsManager& a) { a.isInterstitialVideoNendReady("s"); },
         "isNendInterstitialVideoReady(\"s\")", Guard::None},
        {"createFullBoardNend", [](AdsManager& a) { a.createFullBoardNend("k", "s", false); },
         "createNendFullBoard(\"k\", \"s\", false)", Guard::None},
        {"isFullBoardNendReady", [](AdsManager& a) { a.isFullBoardNendReady("s"); }, "isNendFullBoardReady(\"s\")",
         Guard::None},
        {"createInterstitialNend", [](AdsManager& a) { a.createInterstitialNend("k", "s"); },
         "createNendInterstitial(\"k\", \"s\")", Guard::Removed},
        {"showFullBoardNend", [](AdsManager& a) { a.showFullBoardNend("s", false); },
         "showNendFullBoard(\"s\", false)", Guard::FullScreen},
        {"showFullBoardNend forced", [](AdsManager& a) { a.showFullBoardNend("s", true); },
         "showNendFullBoard(\"s\", true)", Guard::Forced},
        {"showInterstitialNend and video",
         [](AdsManager& a) {
             a.showInterstitialNend();
             a.showInterstitialVideoNend("s", true);
         },
         "", Guard::Nothing},
        // i-mobile
        {"initImobile", [](AdsManager& a) { a.initImobile("pub", "media"); }, "initImobile(\"pub\", \"media\")",
         Guard::None},
        {"isInterstitialImobileReady", [](AdsManager& a) { a.isInterstitialImobileReady("s"); },
         "isImobileReady(\"s\")", Guard::None},
        {"createInterstitialImobile", [](AdsManager& a) { a.createInterstitialImobile("s", false); },
         "createImobile(\"s\", false)", Guard::Removed},
        {"createInterstitialImobile flagged", [](AdsManager& a) { a.createInterstitialImobile("s", true); },
         "createImobile(\"s\", true)", Guard::None},
        {"showInterstitialImobile", [](AdsManager& a) { a.showInterstitialImobile("s", false); },
         "showImobile(\"s\", false)", Guard::FullScreen},
        {"showInterstitialImobile forced", [](AdsManager& a) { a.showInterstitialImobile("s", true); },
         "showImobile(\"s\", true)", Guard::Forced},
        // Adfurikun
        {"initAdfurikun", [](AdsManager& a) { a.initAdfurikun(); }, "initAdfurikun()", Guard::None},
        {"initVideoAdfurikun", [](AdsManager& a) { a.initVideoAdfurikun("v"); },
         "initAdfurikun()\ncreateAdfurikunVideo(\"v\")", Guard::None},
        {"createVideoAdfurikun", [](AdsManager& a) { a.createVideoAdfurikun("v"); }, "createAdfurikunVideo(\"v\")",
         Guard::None},
        {"isVideoAdfurikunReady", [](AdsManager& a) { a.isVideoAdfurikunReady(); }, "isAdfurikunVideoReady()",
         Guard::None},
        {"createInterstitialAdfurikun", [](AdsManager& a) { a.createInterstitialAdfurikun("p", true); },
         "createAdfurikunInterstitial(\"p\", true)", Guard::None},
        {"isInterstitialAdfurikunReady", [](AdsManager& a) { a.isInterstitialAdfurikunReady("p"); },
         "isAdfurikunInterstitialReady(\"p\")", Guard::None},
        {"createVideoAdfurikunNative", [](AdsManager& a) { a.createVideoAdfurikunNative("n", 1, 2, 3, 4, 5, 6, 7, 8); },
         "createAdfurikunNativeVideo(\"n\", 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0)", Guard::None},
        {"showVideoAdfurikunNative", [](AdsManager& a) { a.showVideoAdfurikunNative(); },
         "showAdfurikunNativeVideo()", Guard::None},
        {"hideVideoAdfurikunNative", [](AdsManager& a) { a.hideVideoAdfurikunNative(); },
         "hideAdfurikunNativeVideo()", Guard::None},
        {"showInterstitialAdfurikun", [](AdsManager& a) { a.showInterstitialAdfurikun("p", false); },
         "showAdfurikunInterstitial(\"p\", false)", Guard::FullScreen},
        {"showInterstitialAdfurikun forced", [](AdsManager& a) { a.showInterstitialAdfurikun("p", true); },
         "showAdfurikunInterstitial(\"p\", true)", Guard::Forced},
        {"showVideoAdfurikun", [](AdsManager& a) { a.showVideoAdfurikun(); }, "showAdfurikunVideo()", Guard::Video},
        // Yomob: no guards at all
        {"initYomob", [](AdsManager& a) { a.initYomob("y"); }, "initYomob(\"y\")", Guard::None},
        {"createVideoYomob", [](AdsManager& a) { a.createVideoYomob("s"); }, "createYomobVideo(\"s\")", Guard::None},
        {"isVideoYomobReady", [](AdsManager& a) { a.isVideoYomobReady(); }, "isYomobVideoReady()", Guard::None},
        {"showVideoYomob", [](AdsManager& a) { a.showVideoYomob(); }, "showYomobVideo()", Guard::None},
        {"createInterstitialYomob", [](AdsManager& a) { a.createInterstitialYomob("s", "u", true); },
         "createYomobInterstitial(\"s\", \"u\", true)", Guard::None},
        {"isInterstitialYomobReady", [](AdsManager& a) { a.isInterstitialYomobReady(); },
         "isYomobInterstitialReady()", Guard::None},
        {"showInterstitialYomob", [](AdsManager& a) { a.showInterstitialYomob(false); },
         "showYomobInterstitial(false)", Guard::None},
        // Mintegral
        {"initMintegral", [](AdsManager& a) { a.initMintegral("a", "k"); }, "initMintegral(\"a\", \"k\")",
         Guard::None},
        {"createInterstitialMintegral", [](AdsManager& a) { a.createInterstitialMintegral("p", "u", false); },
         "createMintegralInterstitial(\"p\", \"u\", false)", Guard::None},
        {"isInterstitialMintegralReady", [](AdsManager& a) { a.isInterstitialMintegralReady(); },
         "isMintegralInterstitialReady()", Guard::None},
        {"createVideoMintegral", [](AdsManager& a) { a.createVideoMintegral("u"); }, "createMintegralVideo(\"u\")",
         Guard::None},
        {"isVideoMintegralReady", [](AdsManager& a) { a.isVideoMintegralReady(); }, "isMintegralVideoReady()",
         Guard::None},
        {"showInterstitialMintegral", [](AdsManager& a) { a.showInterstitialMintegral(false); },
         "showMintegralInterstitial(false)", Guard::FullScreen},
        {"showInterstitialMintegral forced", [](AdsManager& a) { a.showInterstitialMintegral(true); },
         "showMintegralInterstitial(true)", Guard::Forced},
        {"showVideoMintegral", [](AdsManager& a) { a.showVideoMintegral(); }, "showMintegralVideo()", Guard::Video},
        // AnyThink: the key comes first here and second on the host
        {"initAnyThink", [](AdsManager& a) { a.initAnyThink("key", "id"); }, "initAnyThink(\"id\", \"key\")",
         Guard::None},
        {"createInterstitialAnyThink", [](AdsManager& a) { a.createInterstitialAnyThink("p", false); },
         "createAnyThinkInterstitial(\"p\", false)", Guard::None},
        {"isInterstitialAnyThinkReady", [](AdsManager& a) { a.isInterstitialAnyThinkReady("p"); },
         "isAnyThinkInterstitialReady(\"p\")", Guard::None},
        {"showInterstitialAnyThink", [](AdsManager& a) { a.showInterstitialAnyThink("p", false); },
         "showAnyThinkInterstitial(\"p\", false)", Guard::None},
        {"createVideoAnyThink", [](AdsManager& a) { a.createVideoAnyThink("v"); }, "createAnyThinkVideo(\"v\")",
         Guard::None},
        {"isVideoAnyThinkReady", [](AdsManager& a) { a.isVideoAnyThinkReady("v"); }, "isAnyThinkVideoReady()",
         Guard::None},
        {"showVideoAnyThink", [](AdsManager& a) { a.showVideoAnyThink("v"); }, "showAnyThinkVideo()", Guard::None},
        // The game's own entry points check nothing; the first flag has no effect
        {"showInterstitial(true, false)", [](AdsManager& a) { a.showInterstitial(true, false); },
         "showAnyThinkInterstitial(\"b0123456789abc\", false)", Guard::None},
        {"showInterstitial(false, false)", [](AdsManager& a) { a.showInterstitial(false, false); },
         "showAnyThinkInterstitial(\"b0123456789abc\", false)", Guard::None},
        {"showInterstitial(false, true)", [](AdsManager& a) { a.showInterstitial(false, true); },
         "showAnyThinkInterstitial(\"b0123456789abc\", true)", Guard::None},
        {"showVideo", [](AdsManager& a) { a.showVideo(); }, "showAnyThinkVideo()", Guard::None},
        // Native ads
        {"createNativeAnyThink",
         [](AdsManager& a) { a.createNativeAnyThink(1, "n", 1, 2, 3, 4, 5, 6, 7, 8, true); },
         "createAnyThinkNative(1, \"n\", 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, true)", Guard::Removed},
        {"showNativeAnyThink", [](AdsManager& a) { a.showNativeAnyThink(2); }, "showAnyThinkNative(2)",
         Guard::Removed},
        {"hideNativeAnyThink", [](AdsManager& a) { a.hideNativeAnyThink(2); }, "hideAnyThinkNative(2)",
         Guard::Removed},
        {"changeNativePosAnyThink", [](AdsManager& a) { a.changeNativePosAnyThink(1, 33.5f); },
         "changeAnyThinkPosY(1, 33.5)", Guard::Removed},
        {"createBannerAnyThink", [](AdsManager& a) { a.createBannerAnyThink(3, "b", 1, 2, 3, 4, 5, 6, 7, 8, true); },
         "createAnyThinkBanner(3, \"b\", 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, true)", Guard::Removed},
        // Networks and helpers with no host side
        {"Union and others",
         [](AdsManager& a) {
             a.initUnion("u");
             a.createInterstitialUnion("u");
             a.createInterstitialVideoUnion("u");
             a.createVideoUnion("u");
             a.showVideoUnion();
             a.showInterstitialUnion();
             EXPECT_FALSE(a.isInterstitialUnionReady());
             EXPECT_FALSE(a.isVideoUnionReady());
             a.initOtherAID("o");
             a.showOtherAID();
             a.showConsentForm();
             a.onAdsAdmobNativeRecevied("a", "b", "c", "d", "e");
             a.mayPause();
             a.update(0.016f, nullptr);
         },
         "", Guard::Nothing},
    };
    return cases;
}

TEST_F(AdsManagerTest, EveryNetworkOperationForwardsUnderItsGuard) {
    const State states[] = {State::Plain, State::InterstitialShowing, State::VideoShowing, State::AdsRemoved};
    for (State state : states) {
        for (const GuardCase& c : guardCases()) {
            AdsManager& ads = freshAds();
            switch (state) {
                case State::Plain: break;
                case State::InterstitialShowing: Host::fireAdEvent("onAdsInterstitialStarted"); break;
                case State::VideoShowing: Host::fireAdEvent("onAdsVideoStarted"); break;
                case State::AdsRemoved: ads.removeAds(); break;
            }
            Host::takeCalls();
            c.call(ads);
            const std::string actual = adstest::joined(Host::takeCalls());
            const std::string expected = runsIn(c.guard, state) ? std::string(c.hostCalls) + "\n" : "";
            EXPECT_EQ(actual, expected) << c.operation << " while " << stateName(state) << ": expected [" << expected
                                        << "], got [" << actual << "]";
        }
    }
}

TEST_F(AdsManagerTest, ReadinessAsksTheNetworksInOrderAndStopsAtTheFirstReady) {
    const std::vector<std::string> interstitialOrder = {
        "isAdfurikunInterstitialReady(\"\")", "isAdmobInterstitialReady(\"\")", "isNendInterstitialVideoReady(\"\")",
        "isNendFullBoardReady(\"\")",         "isImobileReady(\"\")",           "isMintegralInterstitialReady()",
        "isYomobInterstitialReady()",         "isAnyThinkInterstitialReady(\"b0123456789abc\")"};
    const std::vector<std::string> videoOrder = {"isAdfurikunVideoReady()", "isAdmobVideoReady()",
                                                 "isYomobVideoReady()", "isMintegralVideoReady()",
                                                 "isAnyThinkVideoReady()"};
    struct Case {
        bool video;
        const char* readyMethod;  // the one host query answering true, or null for none
        size_t asked;             // how many queries are made
        bool expected;
    };
    const Case cases[] = {
        {false, nullptr, 8, false},
        {false, "isAdfurikunInterstitialReady", 1, true},
        {false, "isImobileReady", 5, true},
        {false, "isAnyThinkInterstitialReady", 8, true},
        {true, nullptr, 5, false},
        {true, "isAdfurikunVideoReady", 1, true},
        {true, "isMintegralVideoReady", 4, true},
        {true, "isAnyThinkVideoReady", 5, true},
    };
    for (const Case& c : cases) {
        AdsManager& ads = freshAds();
        Host::reset();
        if (c.readyMethod != nullptr) Host::setResult(c.readyMethod, "true");
        const bool ready = c.video ? ads.isVideoReady() : ads.isInterstitialReady();
        const std::vector<std::string>& order = c.video ? videoOrder : interstitialOrder;
        const std::vector<std::string> expected(order.begin(), order.begin() + static_cast<long>(c.asked));
        const char* what = c.readyMethod ? c.readyMethod : "none ready";
        EXPECT_EQ(ready, c.expected) << what;
        EXPECT_EQ(Host::takeCalls(), expected) << what;
    }
}

TEST_F(AdsManagerTest, SettingAListenerTellsItAtOnceWhenAnAdIsReady) {
    RecordingListener listener;
    AdsManager& ads = freshAds();
    ads.setAdsVideoListener(&listener);
    ads.setAdsInterstitialListener(&listener);
    EXPECT_TRUE(listener.heard.empty()) << "nothing is ready yet";

    Host::setResult("isAnyThinkVideoReady", "true");
    Host::setResult("isAnyThinkInterstitialReady", "true");
    ads.setAdsVideoListener(&listener);
    ads.setAdsInterstitialListener(&listener);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"videoReady", "interstitialReady"}));

    Host::takeCalls();
    ads.setAdsVideoListener(nullptr);
    ads.setAdsInterstitialListener(nullptr);
    EXPECT_TRUE(Host::takeCalls().empty()) << "clearing a listener asks nothing";
    Host::fireAdEvent("onAdsVideoReward");
    EXPECT_EQ(listener.heard.size(), 2u) << "a cleared listener hears nothing";
}

TEST_F(AdsManagerTest, HostEventsMoveTheStateAndReachTheListenersInOrder) {
    RecordingListener listener;
    AdsManager& ads = freshAds();
    ads.setAdsVideoListener(&listener);
    ads.setAdsInterstitialListener(&listener);
    AudioManager* audio = AudioManager::getInstance();

    stage::LogCapture log(stage::DebugLines::Included);
    Host::fireAdEvent("onAdsInterstitialReady");
    Host::fireAdEvent("onAdsInterstitialStarted");
    EXPECT_TRUE(ads.isInterstitialShowing());
    EXPECT_TRUE(ads.isInterrupting());
    EXPECT_FALSE(audio->bgmResumePermitted()) << "audio is paused without permission to resume";
    Host::fireAdEvent("onAdsInterstitialReward");
    Host::fireAdEvent("onAdsInterstitialClosed");
    EXPECT_FALSE(ads.isInterstitialShowing());
    EXPECT_FALSE(ads.isInterrupting());
    EXPECT_TRUE(audio->bgmResumePermitted());
    EXPECT_TRUE(log.contains("Ads onAdsInterstitialStarted"));
    EXPECT_TRUE(log.contains("Ads onAdsInterstitialReward"));

    Host::fireAdEvent("onAdsInterstitialStarted");
    Host::fireAdEvent("onAdsInterstitialFailed");
    EXPECT_FALSE(ads.isInterstitialShowing()) << "a failure ends the showing too";

    Host::fireAdEvent("onAdsVideoReady");
    Host::fireAdEvent("onAdsVideoStarted");
    EXPECT_TRUE(ads.isVideoShowing());
    EXPECT_TRUE(ads.isInterrupting());
    Host::fireAdEvent("onAdsVideoReward");
    Host::fireAdEvent("onAdsVideoClosed");
    EXPECT_FALSE(ads.isVideoShowing());
    Host::fireAdEvent("onAdsVideoStarted");
    Host::fireAdEvent("onAdsVideoFailed");
    EXPECT_FALSE(ads.isVideoShowing());

    const std::vector<std::string> expected = {
        "interstitialReady", "interstitialStarted", "interstitialReward", "interstitialClosed",
        "interstitialStarted", "interstitialFailed", "videoReady", "videoStarted", "videoReward", "videoClosed",
        "videoStarted", "videoFailed"};
    EXPECT_EQ(listener.heard, expected);
}

// A full-screen ad pauses the audio when it starts; whichever way it ends, the
// audio comes back unless another ad is still up or the ad never started.
TEST_F(AdsManagerTest, AudioComesBackWhenAStartedAdEndsEitherWay) {
    struct Case {
        const char* label;
        std::vector<const char*> events;
        bool audioResumable;
    };
    const Case cases[] = {
        {"interstitial closed", {"onAdsInterstitialStarted", "onAdsInterstitialClosed"}, true},
        {"interstitial failed after it started", {"onAdsInterstitialStarted", "onAdsInterstitialFailed"}, true},
        {"video closed", {"onAdsVideoStarted", "onAdsVideoClosed"}, true},
        {"video failed during playback", {"onAdsVideoStarted", "onAdsVideoFailed"}, true},
        {"interstitial failed while a video plays",
         {"onAdsVideoStarted", "onAdsInterstitialStarted", "onAdsInterstitialFailed"}, false},
        {"a failure to load resumes nothing", {"onAdsInterstitialFailed", "onAdsVideoFailed"}, false},
    };
    AudioManager* audio = AudioManager::getInstance();
    for (const Case& c : cases) {
        freshAds();
        // Paused by something else (the background), so only an ad's own end may resume it.
        audio->pauseAll(false);
        for (const char* event : c.events) Host::fireAdEvent(event);
        EXPECT_EQ(audio->bgmResumePermitted(), c.audioResumable) << c.label;
    }
    audio->resumeAll(true);
}

TEST_F(AdsManagerTest, EventsWithoutAListenerOrWithoutAManagerDoNothing) {
    AdsManager& ads = freshAds();
    const char* events[] = {"onAdsInterstitialReady", "onAdsInterstitialStarted", "onAdsInterstitialReward",
                            "onAdsInterstitialClosed", "onAdsInterstitialFailed", "onAdsVideoReady",
                            "onAdsVideoStarted", "onAdsVideoReward", "onAdsVideoClosed", "onAdsVideoFailed"};
    for (const char* event : events) Host::fireAdEvent(event);
    EXPECT_FALSE(ads.isInterrupting());
    AdsManager::destroyInstance();
    for (const char* event : events) Host::fireAdEvent(event);
    EXPECT_EQ(AdsManager::_instance, nullptr) << "an event does not build a manager";
}

TEST_F(AdsManagerTest, ClickAnswersSettleTheRewardThenTellTheListener) {
    RecordingListener listener;
    AdsManager& ads = freshAds();
    ads.onAdsClickOK();  // no listener: only the flag
    ads.setAdsClickListener(&listener);
    ads.setClickAdReward(true);
    EXPECT_TRUE(ads.isInterrupting());
    ads.onAdsClickOK();
    EXPECT_FALSE(ads.isInterrupting());
    ads.setClickAdReward(true);
    ads.onAdsClickNG();
    EXPECT_FALSE(ads.isInterrupting());
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"clickOK", "clickNG"}));
}

TEST_F(AdsManagerTest, PauseAndResumeUntilAdsAreRemoved) {
    AdsManager& ads = freshAds();
    ads.pause();
    EXPECT_TRUE(ads.isPaused());
    ads.resume();
    EXPECT_FALSE(ads.isPaused());
    ads.pause();
    ads.removeAds();
    ads.resume();
    EXPECT_TRUE(ads.isPaused()) << "a pause in effect when ads go stays in effect";
}

TEST_F(AdsManagerTest, RemovingAdsHidesEveryBannerForGoodAndThenTheHostHearsNothing) {
    AdsManager& ads = freshAds();
    ads.createBannerAnyThink(0, "b", 1, 2, 3, 4, 5, 6, 7, 8, false);
    ads.createBannerAdmob(1, "a", 1, 2, 3, 4, 5, 6, 7, 8, false);
    ads.showBanner(true);
    ads.setHasDialogAds(true);
    Host::takeCalls();

    ads.removeAds();
    EXPECT_EQ(Host::takeCalls(), (std::vector<std::string>{"hideAnyThinkBanner(0)", "hideAdmobBanner(1)"}));
    EXPECT_TRUE(ads.isRemovedAds());
    EXPECT_TRUE(ads.getBanners().empty());
    EXPECT_TRUE(ads.isInitialized()) << "removing does not undo the initialisation";
    EXPECT_TRUE(ads.getHasDialogAds());
    EXPECT_FALSE(DataManager::getInstance()->loadData("KEY_IAP_REMOVE_ADS", false, true))
        << "the purchase handlers store the removal, not the manager";

    ads.removeAds();
    ads.showBanner(0);
    ads.showBanner(true);
    ads.showBanner(false);
    ads.hideBanner(0);
    ads.hideBanner(true);
    ads.createBannerAnyThink(0, "b", 1, 2, 3, 4, 5, 6, 7, 8, false);
    ads.createBannerMintegral(0, "m", 1, 2, 3, 4, 5, 6, 7, 8);
    ads.showNativeAnyThink(0);
    ads.setInterstitialRatio("http://127.0.0.1:1/ratio");
    EXPECT_TRUE(Host::takeCalls().empty());
    EXPECT_TRUE(ads.getBanners().empty());
    EXPECT_EQ(stage::HttpClient::instance().pendingCount(), 0u) << "no ratio request once ads are removed";
}

}  // namespace
