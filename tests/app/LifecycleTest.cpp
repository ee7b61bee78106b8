// Going to the background and coming back: the order of the steps and the
// count of returns that decides when an interstitial is asked for.
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "services/DataManager.h"
#include "services/Vidiradu.h"
#include "stage/Clock.h"
#include "stage/Director.h"
#include "stage/Log.h"
#include "stage/SettingsStore.h"
#include "../engine/StoreTestFiles.h"

#include <unistd.h>

namespace {

using apptest::AppTest;

// The application with its host and service seams recorded instead of called.
class ProbeDelegate : public AppDelegate {
public:
    bool session = false;
    bool removed = false;
    bool interrupting = false;
    int interstitials = 0;
    std::vector<std::string> steps;

protected:
    bool hostAppSession() override { return session; }
    void setHostAppSession(bool on) override { steps.push_back(on ? "session on" : "session off"); }
    bool adsRemoved() override { return removed; }
    void requestInterstitial() override {
        ++interstitials;
        steps.push_back("interstitial");
    }
    void pauseTimeService() override { record("pause time"); }
    void pauseAudio() override { record("pause audio"); }
    void pauseAds() override { record("pause ads"); }
    void scheduleBackgroundNotices() override { record("schedule notices"); }
    void saveIdleIncomeTime() override {
        record("save idle time");
        AppDelegate::saveIdleIncomeTime();
    }
    void resumeTimeService() override { record("resume time"); }
    bool adIsInterrupting() override { return interrupting; }
    void resumeAudio() override { record("resume audio"); }
    void cancelAllNotices() override { record("cancel notices"); }
    void resumeAds() override { record("resume ads"); }

private:
    // Each step notes whether the frame loop was running when it came.
    void record(const std::string& step) {
        steps.push_back(step + (stage::Director::instance().isAnimating() ? "" : " (stopped)"));
    }
};

class LifecycleTest : public AppTest {
protected:
    ProbeDelegate& launchProbe() {
        start();
        ProbeDelegate& probe = launch<ProbeDelegate>();
        probe.steps.clear();
        attribution().recorded().clear();
        return probe;
    }
};

TEST_F(LifecycleTest, EveryThirdCountedReturnAsksForAnInterstitial) {
    struct Case {
        bool session;
        bool interstitial;
        int countAfter;
    };
    // Returns while the host session is still on do not count.
    const Case cases[] = {
        {false, false, 1}, {false, false, 2}, {false, true, 3},  {true, false, 3},  {false, false, 4},
        {true, false, 4},  {false, false, 5}, {false, true, 6},  {false, false, 7}, {false, false, 8},
        {false, true, 9},
    };
    ProbeDelegate& probe = launchProbe();
    int index = 0;
    for (const Case& c : cases) {
        ++index;
        probe.session = c.session;
        const int before = probe.interstitials;
        stage::LogCapture log(stage::DebugLines::Included);
        probe.willEnterForeground();
        const bool asked = probe.interstitials > before;
        EXPECT_EQ(asked, c.interstitial) << "return " << index << " (session " << c.session << "): expected "
                                         << c.interstitial << ", got " << asked;
        EXPECT_EQ(log.contains("showInterstitial"), c.interstitial) << "return " << index;
        EXPECT_EQ(probe.appLaunchCount(), c.countAfter) << "return " << index;
        EXPECT_TRUE(log.contains("DBUG _appLaunchCount " + std::to_string(c.countAfter - (c.session ? 0 : 1))))
            << "return " << index << " logs the count before it: " << log.text();
    }
}

TEST_F(LifecycleTest, WithAdsRemovedTheThirdReturnOnlyLogs) {
    ProbeDelegate& probe = launchProbe();
    probe.removed = true;
    stage::LogCapture log(stage::DebugLines::Included);
    for (int i = 0; i < 3; ++i) probe.willEnterForeground();
    EXPECT_EQ(probe.interstitials, 0);
    EXPECT_EQ(log.count("showInterstitial"), 1);
}

TEST_F(LifecycleTest, RelaunchStartsTheCountAgain) {
    ProbeDelegate& probe = launchProbe();
    probe.willEnterForeground();
    probe.willEnterForeground();
    ASSERT_EQ(probe.appLaunchCount(), 2);
    EXPECT_TRUE(probe.didFinishLaunching());
    EXPECT_EQ(probe.appLaunchCount(), 0);
    probe.willEnterForeground();
    EXPECT_EQ(probe.interstitials, 0) << "the first return after a launch never shows one";
}

TEST_F(LifecycleTest, BackgroundStepsRunInOrder) {
    ProbeDelegate& probe = launchProbe();
    probe.didEnterBackground();
    const std::vector<std::string> expected{"pause time", "pause audio (stopped)", "pause ads (stopped)",
                                            "schedule notices (stopped)", "save idle time (stopped)"};
    EXPECT_EQ(probe.steps, expected);
    EXPECT_FALSE(stage::Director::instance().isAnimating());
    EXPECT_EQ(attribution().recorded().names(), std::vector<std::string>{"enteredBackground"});
}

TEST_F(LifecycleTest, NoticeSwitchOffSchedulesNothingButSavesTheIdleTime) {
    ProbeDelegate& probe = launchProbe();
    DataManager::getInstance()->saveData("isPushUpOn", false, true);
    stage::Clock::advance(1234.0);
    probe.didEnterBackground();
    const std::vector<std::string> expected{"pause time", "pause audio (stopped)", "pause ads (stopped)",
                                            "save idle time (stopped)"};
    EXPECT_EQ(probe.steps, expected);
    EXPECT_EQ(DataManager::getInstance()->loadData("VIDIRADU_KEY_LOCAL_TIME", 0, true),
              static_cast<int>(stage::Clock::now()));
}

// The journal is folded into the file on the way out, and a store file
// deleted while the game ran is written again from what it held.
TEST_F(LifecycleTest, GoingToTheBackgroundLeavesTheFileHoldingEverything) {
    ProbeDelegate& probe = launchProbe();
    DataManager::getInstance()->saveData("kept", 41, true);
    const std::string path = stage::SettingsStore::instance().filePath();
    ASSERT_GT(store_test::fileSize(path + "-wal"), 0);
    probe.didEnterBackground();
    EXPECT_EQ(store_test::fileSize(path + "-wal"), 0);

    ASSERT_EQ(::unlink(path.c_str()), 0);
    DataManager::getInstance()->saveData("kept", 42, true);
    stage::LogCapture log;
    probe.didEnterBackground();
    EXPECT_TRUE(log.contains("deleted")) << log.text();
    stage::SettingsStore::closeInstance();
    EXPECT_EQ(DataManager::getInstance()->loadData("kept", 0, true), 42);
}

TEST_F(LifecycleTest, ForegroundStepsRunInOrder) {
    ProbeDelegate& probe = launchProbe();
    probe.didEnterBackground();
    probe.steps.clear();
    attribution().recorded().clear();

    probe.willEnterForeground();
    const std::vector<std::string> expected{"resume time (stopped)", "session on", "resume audio", "cancel notices",
                                            "resume ads"};
    EXPECT_EQ(probe.steps, expected);
    EXPECT_TRUE(stage::Director::instance().isAnimating());
    EXPECT_EQ(attribution().recorded().names(), std::vector<std::string>{"appLaunched"});
}

TEST_F(LifecycleTest, AnInterruptingAdKeepsTheAudioPaused) {
    ProbeDelegate& probe = launchProbe();
    probe.interrupting = true;
    probe.willEnterForeground();
    for (const std::string& step : probe.steps) EXPECT_NE(step, "resume audio");
}

}  // namespace
