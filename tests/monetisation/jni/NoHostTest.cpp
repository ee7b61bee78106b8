// The bridge with no host: run once with a VM whose class path lacks the
// host class, and once with no VM at all (desktop play).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "HostOperations.h"
#include "monetisation/CommonFunction.h"
#include "stage/Log.h"

namespace {

// Shared by both callback shapes below, so one check can show that no callback ran at all.
int calls = 0;
void countCall() { ++calls; }
void countCommon(const std::string&, const std::string&) { ++calls; }

// The defaults are false, zero or empty text, except for the two notification queries,
// checkNotificationPermission and registerNotification, which answer true when there is no host to
// ask.
TEST(NoHost, EveryQueryReturnsItsDefault) {
    // The native bridge object must exist even without a host, so getInstance is dereferenced
    // unchecked. Its Java counterpart is what is missing, as the last check of this test shows.
    CommonFunction& bridge = *CommonFunction::getInstance();
    auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
    struct Case {
        const char* name;
        // Each query turns its answer into text so that bool, number and string results fit one
        // table. The lambdas hold references to bridge and flag, so the table must not outlive
        // this test.
        std::function<std::string()> query;
        std::string expected;
    };
    // std::to_string prints a floating-point zero with six decimals, which is why getStatusBar
    // expects "0.000000" while the integer queries expect "0". Nothing is asked while the table is
    // built; the queries run one by one in the loop below.
    const Case cases[] = {
        {"getAppSession", [&] { return flag(bridge.getAppSession()); }, "false"},
        {"checkPermissionReadExternal", [&] { return flag(bridge.checkPermissionReadExternal()); }, "false"},
        {"checkExpansionFiles", [&] { return flag(bridge.checkExpansionFiles()); }, "false"},
        {"getPackageName", [&] { return bridge.getPackageName(); }, ""},
        {"getPackageVersion", [&] { return bridge.getPackageVersion(); }, ""},
        {"getOSVersion", [&] { return bridge.getOSVersion(); }, ""},
        {"getModelName", [&] { return bridge.getModelName(); }, ""},
        {"getMemorySize", [&] { return std::to_string(bridge.getMemorySize()); }, "0"},
        {"getIDFA", [&] { return bridge.getIDFA(); }, ""},
        {"getADID", [&] { return bridge.getADID(); }, ""},
        {"getCountryCode", [&] { return bridge.getCountryCode(); }, ""},
        {"getCurrentTime", [&] { return std::to_string(bridge.getCurrentTime()); }, "0"},
        {"isAppInstalled", [&] { return flag(bridge.isAppInstalled("jp.other")); }, "false"},
        {"isTablet", [&] { return flag(bridge.isTablet()); }, "false"},
        {"isGoogleApiAvailable", [&] { return flag(bridge.isGoogleApiAvailable()); }, "false"},
        {"isChinaRelease", [&] { return flag(bridge.isChinaRelease()); }, "false"},
        {"getStatusBar", [&] { return std::to_string(bridge.getStatusBar()); }, "0.000000"},
        {"checkNotificationPermission", [&] { return flag(bridge.checkNotificationPermission()); }, "true"},
        {"registerNotification", [&] { return flag(bridge.registerNotification()); }, "true"},
        {"isNotificationScheduled", [&] { return flag(bridge.isNotificationScheduled("n")); }, "false"},
        {"getScheduledNotifications", [&] { return bridge.getScheduledNotifications(); }, ""},
        {"getSavedDataJsonString", [&] { return bridge.getSavedDataJsonString(); }, ""},
        {"isAdfurikunInterstitialReady", [&] { return flag(bridge.isAdfurikunInterstitialReady("p")); }, "false"},
        {"isAdfurikunVideoReady", [&] { return flag(bridge.isAdfurikunVideoReady()); }, "false"},
        {"isAdmobInterstitialReady", [&] { return flag(bridge.isAdmobInterstitialReady("p")); }, "false"},
        {"isAdmobVideoReady", [&] { return flag(bridge.isAdmobVideoReady()); }, "false"},
        {"isAnyThinkInterstitialReady", [&] { return flag(bridge.isAnyThinkInterstitialReady("p")); }, "false"},
        {"isAnyThinkVideoReady", [&] { return flag(bridge.isAnyThinkVideoReady()); }, "false"},
        {"isAppLovinInterstitialReady", [&] { return flag(bridge.isAppLovinInterstitialReady()); }, "false"},
        {"isAppLovinVideoReady", [&] { return flag(bridge.isAppLovinVideoReady()); }, "false"},
        {"isFluctInterstitialReady", [&] { return flag(bridge.isFluctInterstitialReady("p")); }, "false"},
        {"isFluctVideoReady", [&] { return flag(bridge.isFluctVideoReady()); }, "false"},
        {"isImobileReady", [&] { return flag(bridge.isImobileReady("p")); }, "false"},
        {"isIronSourceInterstitialReady", [&] { return flag(bridge.isIronSourceInterstitialReady()); }, "false"},
        {"isIronSourceVideoReady", [&] { return flag(bridge.isIronSourceVideoReady()); }, "false"},
        {"isMintegralInterstitialReady", [&] { return flag(bridge.isMintegralInterstitialReady()); }, "false"},
        {"isMintegralVideoReady", [&] { return flag(bridge.isMintegralVideoReady()); }, "false"},
        {"isNendInterstitialVideoReady", [&] { return flag(bridge.isNendInterstitialVideoReady("p")); }, "false"},
        {"isNendFullBoardReady", [&] { return flag(bridge.isNendFullBoardReady("p")); }, "false"},
        {"isYomobInterstitialReady", [&] { return flag(bridge.isYomobInterstitialReady()); }, "false"},
        {"isYomobVideoReady", [&] { return flag(bridge.isYomobVideoReady()); }, "false"},
    };
    for (const Case& test : cases) {
        // EXPECT rather than ASSERT, so one wrong default does not hide the others; the name tells
        // which row failed.
        EXPECT_EQ(test.query(), test.expected) << test.name;
    }
    EXPECT_EQ(bridge.getJavaInstance(), nullptr);
}

// The operations come from the shared list, so one added there is covered here as well. Its
// expectedHostCall is not looked at, since no host exists to record a call; what is tested is that
// each operation returns without crashing.
TEST(NoHost, EveryOperationAndRegistrationIsHarmless) {
    CommonFunction& bridge = *CommonFunction::getInstance();
    for (const HostOperation& operation : hostOperations()) {
        SCOPED_TRACE(operation.name);
        operation.call(bridge);
    }
    // Registration fails quietly; the slots are still kept.
    bridge.setCommonCallback(&countCommon);
    // All five slots get the counting function, so a call through any one of them would show in
    // calls.
    bridge.setAdsVideoCallback(&countCall, &countCall, &countCall, &countCall, &countCall);
    // Null callbacks must be accepted too, here and in the three registrations that follow.
    bridge.setAdsInterstitialCallback(nullptr, nullptr, nullptr, nullptr, nullptr);
    bridge.setPermissionCallback(nullptr);
    bridge.setDownloadCallback(nullptr, nullptr);
    bridge.setNetworkCallback(nullptr);
    EXPECT_EQ(bridge.commonCallback, &countCommon);
    EXPECT_EQ(bridge.videoRewardCallback, &countCall);
    // Neither the operations nor the registrations may invoke a callback by themselves, so the
    // counter must still be zero.
    EXPECT_EQ(calls, 0);
    // The bridge is a single object shared by the tests in this process, so the slots filled above
    // are emptied again before the next test.
    bridge.setCommonCallback(nullptr);
    bridge.setAdsVideoCallback(nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST(NoHost, TheMissingHostIsLoggedOnceNotEveryFrame) {
    CommonFunction& bridge = *CommonFunction::getInstance();
    bridge.getPackageName();  // whatever the first use logs is done
    // The capture must start after the warm-up call, or a first message about the missing host
    // would be counted against the loop.
    stage::LogCapture log;
    // The loop makes 300 calls over two queries and one void operation. Only getPackageName was
    // warmed up, so when this test runs alone the other two must stay silent even on their first
    // use: the message belongs to the missing host, not to each method.
    for (int frame = 0; frame < 100; ++frame) {
        bridge.getPackageName();
        bridge.isAnyThinkVideoReady();
        bridge.showAnyThinkBanner(0);
    }
    // Comparing the whole text, rather than searching for one message, makes any logged line fail
    // the test and appear in its output.
    EXPECT_EQ(log.text(), "");
}

}  // namespace
