package com.tessaly.gameengine;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * Stand-in for the Java host activity's bridge class. Every instance method
 * records its name and arguments and answers with a value the test set;
 * the static methods below let the test drive it.
 */
public class CommonFunction {
    /** Japanese, Chinese and a supplementary-plane character, written with escapes. */
    public static final String SAMPLE_TEXT = "\u3053\u3093\u306b\u3061\u306f\u30fb\u4f60\u597d\u00e9 \ud83d\udc8c";

    private static final CommonFunction INSTANCE = new CommonFunction();
    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, String> results = new HashMap<>();
    private static boolean instanceAvailable = true;
    private static String failingMethod = null;

    public static CommonFunction getInstance() {
        return instanceAvailable ? INSTANCE : null;
    }

    /** With false, getInstance returns null as a host does before it is ready. */
    public static synchronized void setInstanceAvailable(boolean available) {
        instanceAvailable = available;
    }

    /** The value a method returns from now on; null makes a String method return null. */
    public static synchronized void setResult(String method, String value) {
        results.put(method, value);
    }

    /** The method that throws on its next calls; null for none. */
    public static synchronized void setFailingMethod(String method) {
        failingMethod = method;
    }

    /** Forgets results, calls and failures. */
    public static synchronized void reset() {
        calls.clear();
        results.clear();
        instanceAvailable = true;
        failingMethod = null;
    }

    /** The calls recorded since the last take, one a line, and forgets them. */
    public static synchronized String takeCalls() {
        String text = String.join("\n", calls);
        calls.clear();
        return text;
    }

    /** True when the last recorded call's first text argument equals SAMPLE_TEXT. */
    public static synchronized boolean lastCallHadSampleText() {
        return lastFirstText != null && lastFirstText.equals(SAMPLE_TEXT);
    }

    private static String lastFirstText = null;

    private static synchronized void record(String name, Object... args) {
        if (name.equals(failingMethod)) {
            throw new IllegalStateException("host failure in " + name);
        }
        StringBuilder line = new StringBuilder(name).append('(');
        lastFirstText = null;
        for (int i = 0; i < args.length; i++) {
            if (i > 0) line.append(", ");
            Object arg = args[i];
            if (arg instanceof String) {
                if (lastFirstText == null) lastFirstText = (String) arg;
                line.append('"').append(arg).append('"');
            } else {
                line.append(arg);
            }
        }
        calls.add(line.append(')').toString());
    }

    private static synchronized String result(String method, String fallback) {
        if (!results.containsKey(method)) return fallback;
        return results.get(method);
    }

    // Native methods the bridge registers.
    public static native void onPermissionUpdated(int code, boolean granted);
    public static native void onCommonCallback(String key, String value);
    public static native void onDownloadStateChanged(int state);
    public static native void onDownloadProgressUpdated(long total, long progress, long remaining, float speed);
    public static native void onAdsInterstitialReady();
    public static native void onAdsInterstitialStarted();
    public static native void onAdsInterstitialReward();
    public static native void onAdsInterstitialClosed();
    public static native void onAdsInterstitialFailed();
    public static native void onAdsVideoReady();
    public static native void onAdsVideoStarted();
    public static native void onAdsVideoReward();
    public static native void onAdsVideoClosed();
    public static native void onAdsVideoFailed();
    public static native void onNetworkConnection(boolean connected, String message);

    /** Calls the named native ad event method, as the host's ad listeners do. */
    public static void fireAdEvent(String name) {
        switch (name) {
            case "onAdsInterstitialReady": onAdsInterstitialReady(); break;
            case "onAdsInterstitialStarted": onAdsInterstitialStarted(); break;
            case "onAdsInterstitialReward": onAdsInterstitialReward(); break;
            case "onAdsInterstitialClosed": onAdsInterstitialClosed(); break;
            case "onAdsInterstitialFailed": onAdsInterstitialFailed(); break;
            case "onAdsVideoReady": onAdsVideoReady(); break;
            case "onAdsVideoStarted": onAdsVideoStarted(); break;
            case "onAdsVideoReward": onAdsVideoReward(); break;
            case "onAdsVideoClosed": onAdsVideoClosed(); break;
            case "onAdsVideoFailed": onAdsVideoFailed(); break;
            default: throw new IllegalArgumentException(name);
        }
    }

    /** Sends the sample text through onCommonCallback, as key and value. */
    public static void fireCommonWithSample() {
        onCommonCallback(SAMPLE_TEXT, SAMPLE_TEXT);
    }

    // The host's instance methods.
    public void setAppSession(boolean a0) {
        record("setAppSession", a0);
    }

    public boolean getAppSession() {
        record("getAppSession");
        return Boolean.parseBoolean(result("getAppSession", "false"));
    }

    public boolean checkPermissionReadExternal() {
        record("checkPermissionReadExternal");
        return Boolean.parseBoolean(result("checkPermissionReadExternal", "false"));
    }

    public void grantPermissionReadExternal() {
        record("grantPermissionReadExternal");
    }

    public boolean checkExpansionFiles() {
        record("checkExpansionFiles");
        return Boolean.parseBoolean(result("checkExpansionFiles", "false"));
    }

    public void downloadExpansionFiles() {
        record("downloadExpansionFiles");
    }

    public void showAdMobTestSuite(String a0) {
        record("showAdMobTestSuite", a0);
    }

    public String getPackageName() {
        record("getPackageName");
        return result("getPackageName", null);
    }

    public String getPackageVersion() {
        record("getPackageVersion");
        return result("getPackageVersion", null);
    }

    public String getOSVersion() {
        record("getOSVersion");
        return result("getOSVersion", null);
    }

    public String getModelName() {
        record("getModelName");
        return result("getModelName", null);
    }

    public int getMemorySize() {
        record("getMemorySize");
        return Integer.parseInt(result("getMemorySize", "0"));
    }

    public String getADID() {
        record("getADID");
        return result("getADID", null);
    }

    public String getCountryCode() {
        record("getCountryCode");
        return result("getCountryCode", null);
    }

    public long getCurrentTime() {
        record("getCurrentTime");
        return Long.parseLong(result("getCurrentTime", "0"));
    }

    public boolean isAppInstalled(String a0) {
        record("isAppInstalled", a0);
        return Boolean.parseBoolean(result("isAppInstalled", "false"));
    }

    public boolean isTablet() {
        record("isTablet");
        return Boolean.parseBoolean(result("isTablet", "false"));
    }

    public void initLoadingIndicator() {
        record("initLoadingIndicator");
    }

    public void showLoadingIndicator(String a0) {
        record("showLoadingIndicator", a0);
    }

    public void hideLoadingIndicator() {
        record("hideLoadingIndicator");
    }

    public boolean isGoogleApiAvailable() {
        record("isGoogleApiAvailable");
        return Boolean.parseBoolean(result("isGoogleApiAvailable", "false"));
    }

    public boolean isChinaRelease() {
        record("isChinaRelease");
        return Boolean.parseBoolean(result("isChinaRelease", "false"));
    }

    public void setSavesFailing(boolean a0) {
        record("setSavesFailing", a0);
    }

    public void setPermissionCallback(boolean a0) {
        record("setPermissionCallback", a0);
    }

    public void setCommonCallback(boolean a0) {
        record("setCommonCallback", a0);
    }

    public void setDownloadCallback(boolean a0) {
        record("setDownloadCallback", a0);
    }

    public void setInterstitialCallback(boolean a0) {
        record("setInterstitialCallback", a0);
    }

    public void setVideoCallback(boolean a0) {
        record("setVideoCallback", a0);
    }

    public void initNetworkTools() {
        record("initNetworkTools");
    }

    public void checkNetworkConnection(String a0) {
        record("checkNetworkConnection", a0);
    }

    public void setNetworkCallback(boolean a0) {
        record("setNetworkCallback", a0);
    }

    public boolean checkNotificationPermission() {
        record("checkNotificationPermission");
        return Boolean.parseBoolean(result("checkNotificationPermission", "false"));
    }

    public boolean registerNotification() {
        record("registerNotification");
        return Boolean.parseBoolean(result("registerNotification", "false"));
    }

    public void unregisterNotification() {
        record("unregisterNotification");
    }

    public void scheduleNotification(String a0, String a1, int a2, int a3, boolean a4, int a5) {
        record("scheduleNotification", a0, a1, a2, a3, a4, a5);
    }

    public boolean isNotificationScheduled(String a0) {
        record("isNotificationScheduled", a0);
        return Boolean.parseBoolean(result("isNotificationScheduled", "false"));
    }

    public String getScheduledNotifications() {
        record("getScheduledNotifications");
        return result("getScheduledNotifications", null);
    }

    public void cancelNotification(String a0) {
        record("cancelNotification", a0);
    }

    public void cancelAllNotifications() {
        record("cancelAllNotifications");
    }

    public void initGameShare() {
        record("initGameShare");
    }

    public void setGameShareInfo(String a0, String a1, String a2, String a3) {
        record("setGameShareInfo", a0, a1, a2, a3);
    }

    public void showGameShare() {
        record("showGameShare");
    }

    public void showGameShareMail(String a0, String a1, String a2) {
        record("showGameShareMail", a0, a1, a2);
    }

    public void initUserConsent() {
        record("initUserConsent");
    }

    public void setUserConsent(boolean a0) {
        record("setUserConsent", a0);
    }

    public void showDialogAds(String a0, String a1, String a2, String a3, String a4) {
        record("showDialogAds", a0, a1, a2, a3, a4);
    }

    public void initAdfurikun() {
        record("initAdfurikun");
    }

    public void createAdfurikunInterstitial(String a0, boolean a1) {
        record("createAdfurikunInterstitial", a0, a1);
    }

    public boolean isAdfurikunInterstitialReady(String a0) {
        record("isAdfurikunInterstitialReady", a0);
        return Boolean.parseBoolean(result("isAdfurikunInterstitialReady", "false"));
    }

    public void showAdfurikunInterstitial(String a0, boolean a1) {
        record("showAdfurikunInterstitial", a0, a1);
    }

    public void createAdfurikunVideo(String a0) {
        record("createAdfurikunVideo", a0);
    }

    public boolean isAdfurikunVideoReady() {
        record("isAdfurikunVideoReady");
        return Boolean.parseBoolean(result("isAdfurikunVideoReady", "false"));
    }

    public void showAdfurikunVideo() {
        record("showAdfurikunVideo");
    }

    public void createAdfurikunNativeVideo(String a0, float a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8) {
        record("createAdfurikunNativeVideo", a0, a1, a2, a3, a4, a5, a6, a7, a8);
    }

    public void showAdfurikunNativeVideo() {
        record("showAdfurikunNativeVideo");
    }

    public void hideAdfurikunNativeVideo() {
        record("hideAdfurikunNativeVideo");
    }

    public void initAdGeneration() {
        record("initAdGeneration");
    }

    public void createAdGenerationBanner(int a0, String a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8, float a9, boolean a10) {
        record("createAdGenerationBanner", a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
    }

    public void showAdGenerationBanner(int a0) {
        record("showAdGenerationBanner", a0);
    }

    public void hideAdGenerationBanner(int a0) {
        record("hideAdGenerationBanner", a0);
    }

    public void initAdmob(String a0) {
        record("initAdmob", a0);
    }

    public void createAdmobBanner(int a0, String a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8, float a9) {
        record("createAdmobBanner", a0, a1, a2, a3, a4, a5, a6, a7, a8, a9);
    }

    public void showAdmobBanner(int a0) {
        record("showAdmobBanner", a0);
    }

    public void hideAdmobBanner(int a0) {
        record("hideAdmobBanner", a0);
    }

    public void createAdmobInterstitial(String a0, boolean a1) {
        record("createAdmobInterstitial", a0, a1);
    }

    public boolean isAdmobInterstitialReady(String a0) {
        record("isAdmobInterstitialReady", a0);
        return Boolean.parseBoolean(result("isAdmobInterstitialReady", "false"));
    }

    public void showAdmobInterstitial(String a0, boolean a1) {
        record("showAdmobInterstitial", a0, a1);
    }

    public void createAdmobVideo(String a0) {
        record("createAdmobVideo", a0);
    }

    public boolean isAdmobVideoReady() {
        record("isAdmobVideoReady");
        return Boolean.parseBoolean(result("isAdmobVideoReady", "false"));
    }

    public void showAdmobVideo() {
        record("showAdmobVideo");
    }

    public void initAnyThink(String a0, String a1) {
        record("initAnyThink", a0, a1);
    }

    public void createAnyThinkBanner(int a0, String a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8, float a9, boolean a10) {
        record("createAnyThinkBanner", a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
    }

    public void showAnyThinkBanner(int a0) {
        record("showAnyThinkBanner", a0);
    }

    public void hideAnyThinkBanner(int a0) {
        record("hideAnyThinkBanner", a0);
    }

    public void createAnyThinkInterstitial(String a0, boolean a1) {
        record("createAnyThinkInterstitial", a0, a1);
    }

    public boolean isAnyThinkInterstitialReady(String a0) {
        record("isAnyThinkInterstitialReady", a0);
        return Boolean.parseBoolean(result("isAnyThinkInterstitialReady", "false"));
    }

    public void showAnyThinkInterstitial(String a0, boolean a1) {
        record("showAnyThinkInterstitial", a0, a1);
    }

    public void createAnyThinkVideo(String a0) {
        record("createAnyThinkVideo", a0);
    }

    public boolean isAnyThinkVideoReady() {
        record("isAnyThinkVideoReady");
        return Boolean.parseBoolean(result("isAnyThinkVideoReady", "false"));
    }

    public void showAnyThinkVideo() {
        record("showAnyThinkVideo");
    }

    public void initAppLovin() {
        record("initAppLovin");
    }

    public void createAppLovinBanner(int a0, float a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8) {
        record("createAppLovinBanner", a0, a1, a2, a3, a4, a5, a6, a7, a8);
    }

    public void showAppLovinBanner(int a0) {
        record("showAppLovinBanner", a0);
    }

    public void hideAppLovinBanner(int a0) {
        record("hideAppLovinBanner", a0);
    }

    public void createAppLovinInterstitial(boolean a0) {
        record("createAppLovinInterstitial", a0);
    }

    public boolean isAppLovinInterstitialReady() {
        record("isAppLovinInterstitialReady");
        return Boolean.parseBoolean(result("isAppLovinInterstitialReady", "false"));
    }

    public void showAppLovinInterstitial(boolean a0) {
        record("showAppLovinInterstitial", a0);
    }

    public void createAppLovinVideo() {
        record("createAppLovinVideo");
    }

    public boolean isAppLovinVideoReady() {
        record("isAppLovinVideoReady");
        return Boolean.parseBoolean(result("isAppLovinVideoReady", "false"));
    }

    public void showAppLovinVideo() {
        record("showAppLovinVideo");
    }

    public void initFluct() {
        record("initFluct");
    }

    public void createFluctInterstitial(String a0, String a1, boolean a2) {
        record("createFluctInterstitial", a0, a1, a2);
    }

    public boolean isFluctInterstitialReady(String a0) {
        record("isFluctInterstitialReady", a0);
        return Boolean.parseBoolean(result("isFluctInterstitialReady", "false"));
    }

    public void showFluctInterstitial(String a0, boolean a1) {
        record("showFluctInterstitial", a0, a1);
    }

    public void createFluctVideo(String a0, String a1) {
        record("createFluctVideo", a0, a1);
    }

    public boolean isFluctVideoReady() {
        record("isFluctVideoReady");
        return Boolean.parseBoolean(result("isFluctVideoReady", "false"));
    }

    public void showFluctVideo() {
        record("showFluctVideo");
    }

    public void initImobile(String a0, String a1) {
        record("initImobile", a0, a1);
    }

    public void createImobile(String a0, boolean a1) {
        record("createImobile", a0, a1);
    }

    public boolean isImobileReady(String a0) {
        record("isImobileReady", a0);
        return Boolean.parseBoolean(result("isImobileReady", "false"));
    }

    public void showImobile(String a0, boolean a1) {
        record("showImobile", a0, a1);
    }

    public void initIronSource(String a0) {
        record("initIronSource", a0);
    }

    public void createIronSourceBanner(int a0, String a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8, float a9) {
        record("createIronSourceBanner", a0, a1, a2, a3, a4, a5, a6, a7, a8, a9);
    }

    public void showIronSourceBanner(int a0) {
        record("showIronSourceBanner", a0);
    }

    public void hideIronSourceBanner(int a0) {
        record("hideIronSourceBanner", a0);
    }

    public void createIronSourceInterstitial() {
        record("createIronSourceInterstitial");
    }

    public boolean isIronSourceInterstitialReady() {
        record("isIronSourceInterstitialReady");
        return Boolean.parseBoolean(result("isIronSourceInterstitialReady", "false"));
    }

    public void showIronSourceInterstitial(String a0, boolean a1) {
        record("showIronSourceInterstitial", a0, a1);
    }

    public void createIronSourceVideo() {
        record("createIronSourceVideo");
    }

    public boolean isIronSourceVideoReady() {
        record("isIronSourceVideoReady");
        return Boolean.parseBoolean(result("isIronSourceVideoReady", "false"));
    }

    public void showIronSourceVideo(String a0) {
        record("showIronSourceVideo", a0);
    }

    public void initMintegral(String a0, String a1) {
        record("initMintegral", a0, a1);
    }

    public void createMintegralBanner(int a0, String a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8, float a9) {
        record("createMintegralBanner", a0, a1, a2, a3, a4, a5, a6, a7, a8, a9);
    }

    public void showMintegralBanner(int a0) {
        record("showMintegralBanner", a0);
    }

    public void hideMintegralBanner(int a0) {
        record("hideMintegralBanner", a0);
    }

    public void createMintegralInterstitial(String a0, String a1, boolean a2) {
        record("createMintegralInterstitial", a0, a1, a2);
    }

    public boolean isMintegralInterstitialReady() {
        record("isMintegralInterstitialReady");
        return Boolean.parseBoolean(result("isMintegralInterstitialReady", "false"));
    }

    public void showMintegralInterstitial(boolean a0) {
        record("showMintegralInterstitial", a0);
    }

    public void createMintegralVideo(String a0) {
        record("createMintegralVideo", a0);
    }

    public boolean isMintegralVideoReady() {
        record("isMintegralVideoReady");
        return Boolean.parseBoolean(result("isMintegralVideoReady", "false"));
    }

    public void showMintegralVideo() {
        record("showMintegralVideo");
    }

    public void initNend() {
        record("initNend");
    }

    public void createNendInterstitial(String a0, String a1) {
        record("createNendInterstitial", a0, a1);
    }

    public void showNendInterstitial(boolean a0) {
        record("showNendInterstitial", a0);
    }

    public void createNendInterstitialVideo(String a0, String a1, String a2, String a3, boolean a4) {
        record("createNendInterstitialVideo", a0, a1, a2, a3, a4);
    }

    public boolean isNendInterstitialVideoReady(String a0) {
        record("isNendInterstitialVideoReady", a0);
        return Boolean.parseBoolean(result("isNendInterstitialVideoReady", "false"));
    }

    public void showNendInterstitialVideo(String a0, boolean a1) {
        record("showNendInterstitialVideo", a0, a1);
    }

    public void createNendFullBoard(String a0, String a1, boolean a2) {
        record("createNendFullBoard", a0, a1, a2);
    }

    public boolean isNendFullBoardReady(String a0) {
        record("isNendFullBoardReady", a0);
        return Boolean.parseBoolean(result("isNendFullBoardReady", "false"));
    }

    public void showNendFullBoard(String a0, boolean a1) {
        record("showNendFullBoard", a0, a1);
    }

    public void initYomob(String a0) {
        record("initYomob", a0);
    }

    public void createYomobBanner(int a0, String a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8, float a9) {
        record("createYomobBanner", a0, a1, a2, a3, a4, a5, a6, a7, a8, a9);
    }

    public void showYomobBanner(int a0) {
        record("showYomobBanner", a0);
    }

    public void hideYomobBanner(int a0) {
        record("hideYomobBanner", a0);
    }

    public void createYomobInterstitial(String a0, String a1, boolean a2) {
        record("createYomobInterstitial", a0, a1, a2);
    }

    public boolean isYomobInterstitialReady() {
        record("isYomobInterstitialReady");
        return Boolean.parseBoolean(result("isYomobInterstitialReady", "false"));
    }

    public void showYomobInterstitial(boolean a0) {
        record("showYomobInterstitial", a0);
    }

    public void createYomobVideo(String a0) {
        record("createYomobVideo", a0);
    }

    public boolean isYomobVideoReady() {
        record("isYomobVideoReady");
        return Boolean.parseBoolean(result("isYomobVideoReady", "false"));
    }

    public void showYomobVideo() {
        record("showYomobVideo");
    }

    public void showYomobTestView() {
        record("showYomobTestView");
    }

    public void logEvent(String a0) {
        record("logEvent", a0);
    }

    public void logIAP(String a0, String a1, String a2, float a3, String a4) {
        record("logIAP", a0, a1, a2, a3, a4);
    }

    public void logAchieveLevelEvent(String a0) {
        record("logAchieveLevelEvent", a0);
    }

    public String getSavedDataJsonString() {
        record("getSavedDataJsonString");
        return result("getSavedDataJsonString", null);
    }

    public void createAnyThinkNative(int a0, String a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8, float a9, boolean a10) {
        record("createAnyThinkNative", a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
    }

    public void showAnyThinkNative(int a0) {
        record("showAnyThinkNative", a0);
    }

    public void hideAnyThinkNative(int a0) {
        record("hideAnyThinkNative", a0);
    }

    public void changeAnyThinkPosY(int a0, float a1) {
        record("changeAnyThinkPosY", a0, a1);
    }

    public void openOtherApp(String a0) {
        record("openOtherApp", a0);
    }
}
