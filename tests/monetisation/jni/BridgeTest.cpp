// The bridge against the Java test host in a real VM (-Xcheck:jni).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "HostOperations.h"
#include "HostProbe.h"
#include "monetisation/CommonFunction.h"
#include "services/LocaleManager.h"
#include "stage/Device.h"
#include "stage/Log.h"

namespace {

// What the callbacks received, in order.
std::vector<std::string> events;

void onPermission(int32_t code, bool granted) {
    events.push_back("permission " + std::to_string(code) + " " + (granted ? "true" : "false"));
}
void onCommon(const std::string& key, const std::string& value) { events.push_back("common " + key + "=" + value); }
void onDownloadState(int32_t state) { events.push_back("download state " + std::to_string(state)); }
void onDownloadProgress(int64_t total, int64_t progress, int64_t remaining, float speed) {
    events.push_back("download progress " + std::to_string(total) + " " + std::to_string(progress) + " " +
                     std::to_string(remaining) + " " + std::to_string(speed));
}
void onNetwork(bool connected, const std::string& message) {
    events.push_back(std::string("network ") + (connected ? "true " : "false ") + message);
}
void interstitialReady() { events.push_back("interstitial ready"); }
void interstitialStarted() { events.push_back("interstitial started"); }
void interstitialReward() { events.push_back("interstitial reward"); }
void interstitialClosed() { events.push_back("interstitial closed"); }
void interstitialFailed() { events.push_back("interstitial failed"); }
void videoReady() { events.push_back("video ready"); }
void videoStarted() { events.push_back("video started"); }
void videoReward() { events.push_back("video reward"); }
void videoClosed() { events.push_back("video closed"); }
void videoFailed() { events.push_back("video failed"); }

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += (out.empty() ? "" : "\n") + line;
    return out;
}

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(host_probe::env(), nullptr);
        host_probe::reset();
        events.clear();
    }
    CommonFunction& bridge = *CommonFunction::getInstance();
};

TEST_F(BridgeTest, EveryOperationReachesItsHostMethodWithItsArgumentsInOrder) {
    for (const HostOperation& operation : hostOperations()) {
        SCOPED_TRACE(operation.name);
        operation.call(bridge);
        EXPECT_EQ(host_probe::takeCalls(), operation.expectedHostCall);
    }
}

TEST_F(BridgeTest, OperationsWithoutAHostMethodCallNothing) {
    const std::vector<std::pair<const char*, std::function<void(CommonFunction&)>>> operations = {
        {"initHapticFeedback", [](CommonFunction& c) { c.initHapticFeedback(); }},
        {"createHapticFeedbackImpact", [](CommonFunction& c) { c.createHapticFeedbackImpact(2); }},
        {"generateHapticFeedbackImpact", [](CommonFunction& c) { c.generateHapticFeedbackImpact(); }},
        {"destroyHapticFeedbackImpact", [](CommonFunction& c) { c.destroyHapticFeedbackImpact(); }},
        {"createHapticFeedbackNotification", [](CommonFunction& c) { c.createHapticFeedbackNotification(); }},
        {"generateHapticFeedbackNotification", [](CommonFunction& c) { c.generateHapticFeedbackNotification(1); }},
        {"destroyHapticFeedbackNotification", [](CommonFunction& c) { c.destroyHapticFeedbackNotification(); }},
        {"createHapticFeedbackSelection", [](CommonFunction& c) { c.createHapticFeedbackSelection(); }},
        {"generateHapticFeedbackSelection", [](CommonFunction& c) { c.generateHapticFeedbackSelection(); }},
        {"destroyHapticFeedbackSelection", [](CommonFunction& c) { c.destroyHapticFeedbackSelection(); }},
        {"grantNotificationPermission", [](CommonFunction& c) { c.grantNotificationPermission(); }},
        {"initPurchaseValidator", [](CommonFunction& c) { c.initPurchaseValidator(); }},
        {"restorePurchase", [](CommonFunction& c) { c.restorePurchase(); }},
        {"setInAppPurchaseCallback", [](CommonFunction& c) { c.setInAppPurchaseCallback(nullptr, nullptr); }},
        {"showGameShareTwitter", [](CommonFunction& c) { c.showGameShareTwitter(); }},
        {"showGameShareFacebook", [](CommonFunction& c) { c.showGameShareFacebook(); }},
        {"showGameShareLine", [](CommonFunction& c) { c.showGameShareLine(); }},
        {"showGameShareInstagram", [](CommonFunction& c) { c.showGameShareInstagram(); }},
        {"showGameShareWeibo", [](CommonFunction& c) { c.showGameShareWeibo(); }},
        {"createAdmobNative", [](CommonFunction& c) { c.createAdmobNative(); }},
        {"setAdsAdmobNativeCallback", [](CommonFunction& c) { c.setAdsAdmobNativeCallback(nullptr); }},
        {"getStatusBar", [](CommonFunction& c) { EXPECT_EQ(c.getStatusBar(), 0.0f); }},
    };
    for (const auto& [name, call] : operations) {
        SCOPED_TRACE(name);
        call(bridge);
        EXPECT_EQ(host_probe::takeCalls(), "");
    }
}

TEST_F(BridgeTest, ResultsAreConvertedFromTheHostsAnswers) {
    struct Case {
        const char* method;
        const char* answer;  // null: the host answers a null string
        std::function<std::string(CommonFunction&)> query;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"getPackageName", "com.tessaly.velvetine", [](CommonFunction& c) { return c.getPackageName(); },
         "com.tessaly.velvetine"},
        {"getPackageName", nullptr, [](CommonFunction& c) { return c.getPackageName(); }, ""},
        {"getPackageVersion", "1.4.2", [](CommonFunction& c) { return c.getPackageVersion(); }, "1.4.2"},
        {"getCountryCode", "JP", [](CommonFunction& c) { return c.getCountryCode(); }, "JP"},
        {"getScheduledNotifications", nullptr, [](CommonFunction& c) { return c.getScheduledNotifications(); }, ""},
        {"getADID", "38400000-8cf0-11bd-b23e-10b96e40000d", [](CommonFunction& c) { return c.getIDFA(); },
         "38400000-8cf0-11bd-b23e-10b96e40000d"},
        {"getMemorySize", "-3", [](CommonFunction& c) { return std::to_string(c.getMemorySize()); }, "-3"},
        {"getCurrentTime", "1766470000123", [](CommonFunction& c) { return std::to_string(c.getCurrentTime()); },
         "1766470000123"},
        {"isTablet", "true", [](CommonFunction& c) { return std::string(c.isTablet() ? "true" : "false"); }, "true"},
        {"isChinaRelease", "true", [](CommonFunction& c) { return std::string(c.isChinaRelease() ? "true" : "false"); },
         "true"},
        {"checkNotificationPermission", "false",
         [](CommonFunction& c) { return std::string(c.checkNotificationPermission() ? "true" : "false"); }, "false"},
        {"registerNotification", "false",
         [](CommonFunction& c) { return std::string(c.registerNotification() ? "true" : "false"); }, "false"},
        {"isAppInstalled", "true",
         [](CommonFunction& c) { return std::string(c.isAppInstalled("jp.other.app") ? "true" : "false"); }, "true"},
        {"isAnyThinkVideoReady", "true",
         [](CommonFunction& c) { return std::string(c.isAnyThinkVideoReady() ? "true" : "false"); }, "true"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.method) + " answering " + (test.answer ? test.answer : "null"));
        host_probe::setResult(test.method, test.answer);
        EXPECT_EQ(test.query(bridge), test.expected);
    }
}

TEST_F(BridgeTest, NonAsciiTextCrossesUnchangedBothWays) {
    bridge.setGameShareInfo(kSampleText, "https://example.invalid/", "m", "/tmp/a.png");
    EXPECT_TRUE(host_probe::lastCallHadSampleText());
    host_probe::setSampleResult("getModelName");
    EXPECT_EQ(bridge.getModelName(), kSampleText);
}

TEST_F(BridgeTest, MissingHostObjectGivesDefaultsAndCallsNothing) {
    host_probe::setInstanceAvailable(false);
    host_probe::setResult("getPackageName", "x");
    host_probe::setResult("isTablet", "true");
    EXPECT_EQ(bridge.getPackageName(), "");
    EXPECT_FALSE(bridge.isTablet());
    EXPECT_TRUE(bridge.checkNotificationPermission());
    EXPECT_TRUE(bridge.registerNotification());
    bridge.showGameShare();
    EXPECT_EQ(host_probe::takeCalls(), "");
}

TEST_F(BridgeTest, AHostExceptionIsClearedLoggedAndGivesTheDefault) {
    host_probe::setResult("getCountryCode", "FR");
    host_probe::setFailingMethod("getCountryCode");
    {
        stage::LogCapture log;
        EXPECT_EQ(bridge.getCountryCode(), "");
        EXPECT_TRUE(
            log.contains("getCountryCode raised java.lang.IllegalStateException: host failure in getCountryCode"))
            << log.text();
    }
    host_probe::setFailingMethod("cancelAllNotifications");
    bridge.cancelAllNotifications();
    // Nothing is left pending: the next calls work.
    host_probe::setFailingMethod(nullptr);
    EXPECT_EQ(bridge.getCountryCode(), "FR");
}

TEST_F(BridgeTest, RegistrationsTellTheHostAndRouteItsCallsToTheSlots) {
    struct Case {
        const char* name;
        std::function<void(CommonFunction&)> install;
        std::function<void(CommonFunction&)> clear;
        const char* report;
        std::function<void()> fire;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"permission",
         [](CommonFunction& c) { c.setPermissionCallback(&onPermission); },
         [](CommonFunction& c) { c.setPermissionCallback(nullptr); },
         "setPermissionCallback(true)",
         [] {
             host_probe::firePermission(7, true);
             host_probe::firePermission(-1, false);
         },
         {"permission 7 true", "permission -1 false"}},
        {"common",
         [](CommonFunction& c) { c.setCommonCallback(&onCommon); },
         [](CommonFunction& c) { c.setCommonCallback(nullptr); },
         "setCommonCallback(true)",
         [] {
             host_probe::fireCommon("GameShare", "1");
             host_probe::fireCommon("empty", nullptr);
             host_probe::fireCommonWithSample();
         },
         {"common GameShare=1", "common empty=", std::string("common ") + kSampleText + "=" + kSampleText}},
        {"download",
         [](CommonFunction& c) { c.setDownloadCallback(&onDownloadState, &onDownloadProgress); },
         [](CommonFunction& c) { c.setDownloadCallback(nullptr, nullptr); },
         "setDownloadCallback(true)",
         [] {
             host_probe::fireDownloadState(4);
             host_probe::fireDownloadProgress(5000000000LL, 2500000000LL, -1, 0.25f);
         },
         {"download state 4", "download progress 5000000000 2500000000 -1 0.250000"}},
        {"interstitial",
         [](CommonFunction& c) {
             c.setAdsInterstitialCallback(&interstitialReady, &interstitialStarted, &interstitialReward,
                                          &interstitialClosed, &interstitialFailed);
         },
         [](CommonFunction& c) { c.setAdsInterstitialCallback(nullptr, nullptr, nullptr, nullptr, nullptr); },
         "setInterstitialCallback(true)",
         [] {
             for (const char* event : {"onAdsInterstitialReady", "onAdsInterstitialStarted", "onAdsInterstitialReward",
                                       "onAdsInterstitialClosed", "onAdsInterstitialFailed"}) {
                 host_probe::fireAdEvent(event);
             }
         },
         {"interstitial ready", "interstitial started", "interstitial reward", "interstitial closed",
          "interstitial failed"}},
        {"video",
         [](CommonFunction& c) {
             c.setAdsVideoCallback(&videoReady, &videoStarted, &videoReward, &videoClosed, &videoFailed);
         },
         [](CommonFunction& c) { c.setAdsVideoCallback(nullptr, nullptr, nullptr, nullptr, nullptr); },
         "setVideoCallback(true)",
         [] {
             for (const char* event : {"onAdsVideoReady", "onAdsVideoStarted", "onAdsVideoReward", "onAdsVideoClosed",
                                       "onAdsVideoFailed"}) {
                 host_probe::fireAdEvent(event);
             }
         },
         {"video ready", "video started", "video reward", "video closed", "video failed"}},
        {"network",
         [](CommonFunction& c) { c.setNetworkCallback(&onNetwork); },
         [](CommonFunction& c) { c.setNetworkCallback(nullptr); },
         "setNetworkCallback(true)",
         [] { host_probe::fireNetwork(true, "wifi"); },
         {"network true wifi"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        events.clear();
        test.install(bridge);
        EXPECT_EQ(host_probe::takeCalls(), test.report);
        test.fire();
        EXPECT_EQ(joined(events), joined(test.expected));

        // A cleared slot still registers and reports success; host calls then do nothing.
        events.clear();
        test.clear(bridge);
        EXPECT_EQ(host_probe::takeCalls(), test.report);
        test.fire();
        EXPECT_EQ(joined(events), "");
    }
}

TEST_F(BridgeTest, CallsFromAThreadTheVmDidNotStartWorkAndLeaveNoThreadBehind) {
    host_probe::setResult("getCountryCode", "CN");
    const int threadsBefore = host_probe::javaThreadCount();
    std::string country;
    std::string calls;
    int threadsDuring = 0;
    std::thread worker([&] {
        country = bridge.getCountryCode();
        bridge.scheduleNotification(kSampleText, "note_1", 3, 30, false, 0);
        threadsDuring = host_probe::javaThreadCount();
    });
    worker.join();
    EXPECT_EQ(country, "CN");
    EXPECT_EQ(host_probe::takeCalls(), std::string("getCountryCode()\nscheduleNotification(\"") + kSampleText +
                                           "\", \"note_1\", 3, 30, false, 0)");
    EXPECT_EQ(threadsDuring, threadsBefore + 1);
    EXPECT_EQ(host_probe::javaThreadCount(), threadsBefore);
}

TEST_F(BridgeTest, RepeatedCallsKeepNoLocalReferences) {
    // -Xcheck:jni reports a frame that outgrows its capacity; the run fails on that report.
    host_probe::setResult("getPackageName", "com.tessaly.velvetine");
    for (int i = 0; i < 2000; ++i) {
        bridge.setGameShareInfo("t", "l", "m", "i");
        ASSERT_EQ(bridge.getPackageName(), "com.tessaly.velvetine");
    }
    host_probe::takeCalls();
}

}  // namespace

namespace {

// The localisation asks the host, not the engine, for the country of a Chinese device.
TEST_F(BridgeTest, TheChineseVariantFollowsTheHostsCountry) {
    struct Case {
        const char* hostCountry;
        const char* deviceCountry;
        const char* expected;
    };
    const Case cases[] = {
        {"CN", "TW", "localized_sh.json"},
        {"TW", "CN", "localized_zh.json"},
        {"MY", "", "localized_sh.json"},
    };
    stage::Device::setLanguage(stage::Language::Chinese);
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string("host ") + test.hostCountry + ", device " + test.deviceCountry);
        host_probe::setResult("getCountryCode", test.hostCountry);
        stage::Device::setCountry(test.deviceCountry);
        EXPECT_EQ(LocaleManager::fileForChoice(-1, true), test.expected);
    }
    stage::Device::reset();
}

}  // namespace
