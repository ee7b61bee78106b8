/*
 * Carries the game's C++ calls over JNI to one Java host object and brings the host's events back
 * to plain C++ callbacks. Outgoing methods pass a Java method name, a signature and their
 * arguments to a typed helper, and the helpers share hostCall, which turns a failed call into a
 * fallback value instead of an error. Incoming events arrive in the JNICALL functions, which read
 * a callback slot on the CommonFunction singleton and drop the event when the slot is empty. Each
 * setter with a native event fills its slots, binds the native functions and then tells Java
 * whether the binding worked, in that order. Ad calls only forward what they are given; no ad
 * state is kept on this side.
 */
#include "monetisation/CommonFunction.h"

#include "stage/Jni.h"

using stage::Jni;
using stage::JniLocalFrame;
using stage::JniMethod;

namespace {

// The return type in this descriptor is part of the lookup: it must name the class that Java's
// getInstance is declared to return. If the Java class is renamed or moved, this text and
// kHostClass have to change together, or no host is found and the calls give their fallbacks.
constexpr const char* kInstanceSignature = "()Lcom/tessaly/gameengine/CommonFunction;";

// One ordinary host call: the host object, the method, the arguments in
// order, then invoke(env, object, method, values). Every local reference the
// call makes (host object, class, argument and result strings) lives in one
// frame that ends with the call. A missing host or method, or an exception,
// gives the fallback.
template <typename Result, typename Invoke, typename... Args>
Result hostCall(Result fallback, const char* name, const char* signature, Invoke invoke, const Args&... args) {
    // The steps run from cheapest to most dependent: environment, frame, host, method, then
    // arguments. Each failure leaves before the next step could use a null environment, object or
    // method id.
    JNIEnv* env = Jni::env();
    if (env == nullptr) return fallback;
    // The capacity is 8 for the host, class and result references plus one for each argument,
    // though only strings and other objects use theirs up. showAlert with five strings asks for
    // 13, and getOSVersion without arguments asks for 8.
    JniLocalFrame frame(env, static_cast<jint>(8 + sizeof...(Args)));
    if (!frame.isOpen()) return fallback;
    // The host is looked up again for each call and not cached, so no global reference has to be
    // kept or released. The local reference returned here belongs to the frame opened above, which
    // is why the frame comes first.
    jobject host = CommonFunction::getInstance()->getJavaInstance();
    if (host == nullptr) return fallback;
    // Name and signature are matched at run time, so a typing error in either compiles and shows
    // up only as a method that keeps giving its fallback. Check both against the Java declaration
    // when changing a call.
    JniMethod method = Jni::findMethod(CommonFunction::kHostClass, name, signature);
    if (!method) return fallback;
    // The extra element keeps the array legal when there are no arguments, since C++ has no
    // zero-length arrays. The braces convert the arguments from left to right, so values[0] is the
    // first one; for changeAnyThinkPosY the array holds the id, then y, then one zeroed element.
    jvalue values[sizeof...(Args) + 1] = {Jni::toValue(env, args)...};
    // The result must be an ordinary C++ value by the time invoke returns, because Java references
    // made inside it end with the frame.
    Result result = invoke(env, host, method.id, values);
    // After a Java exception the returned value means nothing, so it is thrown away. The exception
    // also has to be cleared before returning, since most JNI functions must not be called while
    // one is pending.
    if (Jni::clearException(env, name)) return fallback;
    return result;
}

// hostCall needs a value to store and return, so the lambda answers a dummy 0 that is ignored
// here. The caller therefore gets no sign of whether the Java method ran.
template <typename... Args>
void callVoid(const char* name, const char* signature, const Args&... args) {
    hostCall(
        0, name, signature,
        [](JNIEnv* env, jobject host, jmethodID id, const jvalue* values) {
            // The A form of the JNI calls takes its arguments from a jvalue array, and the
            // signature alone decides which union member is read. With "(IF)V" the first element
            // is read as an int and the second as a float, so the C++ argument types and their
            // order must agree with the signature; the compiler cannot check it.
            env->CallVoidMethodA(host, id, values);
            return 0;
        },
        args...);
}

// The caller picks the fallback here, unlike in the int, long and string helpers, because the
// harmless answer differs: most questions fall back to false, the two notification ones to true.
template <typename... Args>
bool callBool(bool fallback, const char* name, const char* signature, const Args&... args) {
    return hostCall(
        fallback, name, signature,
        [](JNIEnv* env, jobject host, jmethodID id, const jvalue* values) {
            return env->CallBooleanMethodA(host, id, values) != JNI_FALSE;
        },
        args...);
}

// A failed call gives 0, which the caller cannot tell from a real 0 sent by Java.
template <typename... Args>
int callInt(const char* name, const char* signature, const Args&... args) {
    return hostCall(
        0, name, signature,
        [](JNIEnv* env, jobject host, jmethodID id, const jvalue* values) {
            return static_cast<int>(env->CallIntMethodA(host, id, values));
        },
        args...);
}

// The fallback's type decides hostCall's Result, so the LL suffix matters. A plain 0 would make
// Result an int and cut a 64-bit Java long down to 32 bits on its way out.
template <typename... Args>
long long callLong(const char* name, const char* signature, const Args&... args) {
    return hostCall(
        0LL, name, signature,
        [](JNIEnv* env, jobject host, jmethodID id, const jvalue* values) {
            return static_cast<long long>(env->CallLongMethodA(host, id, values));
        },
        args...);
}

// The text is copied into a std::string while the frame is still open, so no Java reference leaves
// this helper. A failed call and an empty Java string look the same to the caller.
template <typename... Args>
std::string callString(const char* name, const char* signature, const Args&... args) {
    return hostCall(
        std::string(), name, signature,
        [](JNIEnv* env, jobject host, jmethodID id, const jvalue* values) {
            // The cast is unchecked, so the signature passed in must return a String. The check
            // that follows only looks at a pending exception and leaves it in place, so hostCall
            // still finds it, clears it and returns the fallback.
            auto text = static_cast<jstring>(env->CallObjectMethodA(host, id, values));
            // The copy must wait until the call is known not to have thrown.
            if (env->ExceptionCheck()) return std::string();
            return Jni::toString(env, text);
        },
        args...);
}

// Registers native methods on the host class; true when the class was found
// and the registration succeeded.
bool registerNatives(const JNINativeMethod* methods, jint count) {
    return Jni::registerNatives(CommonFunction::kHostClass, methods, count);
}

// Some versions of jni.h declare the name and signature fields as plain char*, which string
// literals do not convert to. The casts let the same code build with either form.
JNINativeMethod nativeMethod(const char* name, const char* signature, void* function) {
    return JNINativeMethod{const_cast<char*>(name), const_cast<char*>(signature), function};
}

// Goes through getInstance, so the reference is valid even when an event arrives before other code
// has asked for the singleton or after it was destroyed; in that case a new object is made.
CommonFunction& bridge() { return *CommonFunction::getInstance(); }

// Java calls this directly, so the callback runs on whatever thread Java used; nothing here moves
// it to another one. The slot is copied into a local first, so the pointer that is tested is the
// pointer that is called. The other event functions work the same way.
void JNICALL onPermissionUpdated(JNIEnv*, jobject, jint code, jboolean granted) {
    if (auto callback = bridge().permissionCallback) callback(code, granted != JNI_FALSE);
}

// The slot is tested before the strings are converted, so an event nobody listens to costs no
// copies. The two texts are locals that end with this function, so a callback that needs them
// later must copy them.
void JNICALL onCommonCallback(JNIEnv* env, jobject, jstring key, jstring value) {
    auto callback = bridge().commonCallback;
    if (callback == nullptr) return;
    std::string keyText = Jni::toString(env, key);
    std::string valueText = Jni::toString(env, value);
    callback(keyText, valueText);
}

// The state number is passed on as Java sent it, with no range check or mapping here.
void JNICALL onDownloadStateChanged(JNIEnv*, jobject, jint state) {
    if (auto callback = bridge().downloadStateCallback) callback(state);
}

// The parameters after the environment and the object must follow the "(JJJF)V" used at
// registration: three 64-bit counts, then the speed. The three counts share a type, so a changed
// order on either side would go unnoticed by the compiler.
void JNICALL onDownloadProgressUpdated(JNIEnv*, jobject, jlong total, jlong progress, jlong remaining,
                                       jfloat speed) {
    if (auto callback = bridge().downloadProgressCallback) callback(total, progress, remaining, speed);
}

// The message text lives only until the callback returns. The comparison with JNI_FALSE turns
// Java's byte-sized boolean into a C++ bool, so a non-zero byte counts as connected.
void JNICALL onNetworkConnection(JNIEnv* env, jobject, jboolean connected, jstring message) {
    auto callback = bridge().networkCallback;
    if (callback == nullptr) return;
    std::string text = Jni::toString(env, message);
    callback(connected != JNI_FALSE, text);
}

// One native method per ad event; each reads its slot through the member pointer.
template <CommonFunction::AdsCallback CommonFunction::*Slot>
void JNICALL onAdsEvent(JNIEnv*, jobject) {
    // A native function registered with JNI carries no user data, so each of the ten ad events
    // needs a function address of its own, and the template makes one per slot. The slot is read
    // when the event arrives, so a callback replaced later takes effect at once.
    if (auto callback = bridge().*Slot) callback();
}

}  // namespace

namespace {
// Owned here through the raw pointer: made on the first getInstance and freed only by
// destroyInstance.
CommonFunction* gCommonFunction = nullptr;
}  // namespace

CommonFunction* CommonFunction::getInstance() {
    if (gCommonFunction == nullptr) gCommonFunction = new CommonFunction();
    return gCommonFunction;
}

// Resetting the pointer lets a later getInstance build a fresh object instead of returning a
// deleted one. Pointers kept from before are invalid after this call, and the callbacks stored in
// the old object are gone, so they have to be set again. Calling it with no instance does nothing.
void CommonFunction::destroyInstance() {
    delete gCommonFunction;
    gCommonFunction = nullptr;
}

// Returns a local reference that the caller owns. hostCall's frame releases it there; a caller
// without a frame must delete it or let its own native call end. Null means that the class or
// method was not found, that Java threw, or that Java itself returned null, and hostCall treats
// these alike.
jobject CommonFunction::getJavaInstance() {
    JniMethod getter = Jni::findStaticMethod(kHostClass, "getInstance", kInstanceSignature);
    if (!getter) return nullptr;
    jobject host = getter.env->CallStaticObjectMethod(getter.type, getter.id);
    if (Jni::clearException(getter.env, "getInstance")) host = nullptr;
    // Only the host goes back to the caller, so the class reference is released here. This method
    // can also be called outside hostCall's frame, where nothing else would release it promptly.
    getter.env->DeleteLocalRef(getter.type);
    return host;
}

// Device facts, release channel and other services.
void CommonFunction::setAppSession(bool session) { callVoid("setAppSession", "(Z)V", session); }
// False also stands for a host that could not be reached, so it does not prove that the session
// flag is off.
bool CommonFunction::getAppSession() { return callBool(false, "getAppSession", "()Z"); }
bool CommonFunction::checkPermissionReadExternal() { return callBool(false, "checkPermissionReadExternal", "()Z"); }
void CommonFunction::grantPermissionReadExternal() { callVoid("grantPermissionReadExternal", "()V"); }
bool CommonFunction::checkExpansionFiles() { return callBool(false, "checkExpansionFiles", "()Z"); }
void CommonFunction::downloadExpansionFiles() { callVoid("downloadExpansionFiles", "()V"); }
void CommonFunction::showAdMobTestSuite(const std::string& appId) {
    callVoid("showAdMobTestSuite", "(Ljava/lang/String;)V", appId);
}
// This and the other text getters return an empty string when Java cannot answer, so callers
// should be ready for one.
std::string CommonFunction::getPackageName() { return callString("getPackageName", "()Ljava/lang/String;"); }
std::string CommonFunction::getPackageVersion() { return callString("getPackageVersion", "()Ljava/lang/String;"); }
std::string CommonFunction::getOSVersion() { return callString("getOSVersion", "()Ljava/lang/String;"); }
std::string CommonFunction::getModelName() { return callString("getModelName", "()Ljava/lang/String;"); }
// 0 means that the host gave no answer. The number is otherwise passed through unconverted, in
// whatever unit the Java method uses.
int CommonFunction::getMemorySize() { return callInt("getMemorySize", "()I"); }
// Gives the same value as getADID, asked of the singleton instead of this object, so callers can
// use either name for the advertising id.
std::string CommonFunction::getIDFA() { return getInstance()->getADID(); }
std::string CommonFunction::getADID() { return callString("getADID", "()Ljava/lang/String;"); }
std::string CommonFunction::getCountryCode() { return callString("getCountryCode", "()Ljava/lang/String;"); }
// 0 is the failure value and must not be taken for a real time; a difference computed from it
// would be enormous.
long long CommonFunction::getCurrentTime() { return callLong("getCurrentTime", "()J"); }
bool CommonFunction::isAppInstalled(const std::string& applicationId) {
    return callBool(false, "isAppInstalled", "(Ljava/lang/String;)Z", applicationId);
}
bool CommonFunction::isTablet() { return callBool(false, "isTablet", "()Z"); }
void CommonFunction::initLoadingIndicator() { callVoid("initLoadingIndicator", "()V"); }
void CommonFunction::showLoadingIndicator(const std::string& text) {
    callVoid("showLoadingIndicator", "(Ljava/lang/String;)V", text);
}
void CommonFunction::hideLoadingIndicator() { callVoid("hideLoadingIndicator", "()V"); }
bool CommonFunction::isGoogleApiAvailable() { return callBool(false, "isGoogleApiAvailable", "()Z"); }
// When the host cannot answer, the build counts as not being a China release.
bool CommonFunction::isChinaRelease() { return callBool(false, "isChinaRelease", "()Z"); }
void CommonFunction::setSavesFailing(bool failing) { callVoid("setSavesFailing", "(Z)V", failing); }

// Callback registration.
void CommonFunction::setPermissionCallback(PermissionCallback callback) {
    // The slot is filled before the native method is bound, so an event that arrives right after
    // binding already finds its callback. The other setters that register native methods keep this
    // order.
    permissionCallback = callback;
    // The descriptor must mirror the C++ function: "(IZ)V" stands for the jint and jboolean after
    // the environment and object parameters. The array can be a local because it is used only
    // while registerNatives runs.
    const JNINativeMethod methods[] = {
        nativeMethod("onPermissionUpdated", "(IZ)V", reinterpret_cast<void*>(&onPermissionUpdated))};
    // registerNatives runs first, as an argument, so Java is told only once the binding has
    // succeeded or failed. A Java call to an unbound native method throws UnsatisfiedLinkError, so
    // the host needs to know which it was. Passing a null callback still binds and reports true;
    // events are then dropped on arrival.
    callVoid("setPermissionCallback", "(Z)V", registerNatives(methods, 1));
}

void CommonFunction::setCommonCallback(CommonCallback callback) {
    commonCallback = callback;
    const JNINativeMethod methods[] = {nativeMethod("onCommonCallback", "(Ljava/lang/String;Ljava/lang/String;)V",
                                                    reinterpret_cast<void*>(&onCommonCallback))};
    callVoid("setCommonCallback", "(Z)V", registerNatives(methods, 1));
}

// Both slots are filled before either native method is bound, and one flag reports on the pair.
// The count given to registerNatives must equal the number of entries in the array, here 2, so
// adding an event means changing both.
void CommonFunction::setDownloadCallback(DownloadStateCallback stateCallback,
                                         DownloadProgressCallback progressCallback) {
    downloadStateCallback = stateCallback;
    downloadProgressCallback = progressCallback;
    const JNINativeMethod methods[] = {
        nativeMethod("onDownloadStateChanged", "(I)V", reinterpret_cast<void*>(&onDownloadStateChanged)),
        nativeMethod("onDownloadProgressUpdated", "(JJJF)V", reinterpret_cast<void*>(&onDownloadProgressUpdated))};
    callVoid("setDownloadCallback", "(Z)V", registerNatives(methods, 2));
}

// The five callbacks share one type, so arguments given in the wrong order compile and simply
// answer the wrong events: keep ready, started, reward, closed, failed. There is one set of slots
// for interstitials of all networks, and a second call replaces it.
void CommonFunction::setAdsInterstitialCallback(AdsCallback ready, AdsCallback started, AdsCallback reward,
                                                AdsCallback closed, AdsCallback failed) {
    interstitialReadyCallback = ready;
    interstitialStartedCallback = started;
    interstitialRewardCallback = reward;
    interstitialClosedCallback = closed;
    interstitialFailedCallback = failed;
    using Self = CommonFunction;
    // Each Java event name is tied to its slot only by its line here. The events take no
    // arguments, so a callback cannot tell which network or placement it came from; code that uses
    // several must remember which ad it showed.
    const JNINativeMethod methods[] = {
        nativeMethod("onAdsInterstitialReady", "()V",
                     reinterpret_cast<void*>(&onAdsEvent<&Self::interstitialReadyCallback>)),
        nativeMethod("onAdsInterstitialStarted", "()V",
                     reinterpret_cast<void*>(&onAdsEvent<&Self::interstitialStartedCallback>)),
        nativeMethod("onAdsInterstitialReward", "()V",
                     reinterpret_cast<void*>(&onAdsEvent<&Self::interstitialRewardCallback>)),
        nativeMethod("onAdsInterstitialClosed", "()V",
                     reinterpret_cast<void*>(&onAdsEvent<&Self::interstitialClosedCallback>)),
        nativeMethod("onAdsInterstitialFailed", "()V",
                     reinterpret_cast<void*>(&onAdsEvent<&Self::interstitialFailedCallback>))};
    // The Java method has no "Ads" in its name, unlike the C++ one, so a search for the C++ name
    // will not find it.
    callVoid("setInterstitialCallback", "(Z)V", registerNatives(methods, 5));
}

// Works like the interstitial setter but with separate slots, so setting one kind leaves the other
// untouched. The order of the five arguments matters here for the same reason.
void CommonFunction::setAdsVideoCallback(AdsCallback ready, AdsCallback started, AdsCallback reward,
                                         AdsCallback closed, AdsCallback failed) {
    videoReadyCallback = ready;
    videoStartedCallback = started;
    videoRewardCallback = reward;
    videoClosedCallback = closed;
    videoFailedCallback = failed;
    using Self = CommonFunction;
    const JNINativeMethod methods[] = {
        nativeMethod("onAdsVideoReady", "()V", reinterpret_cast<void*>(&onAdsEvent<&Self::videoReadyCallback>)),
        nativeMethod("onAdsVideoStarted", "()V", reinterpret_cast<void*>(&onAdsEvent<&Self::videoStartedCallback>)),
        nativeMethod("onAdsVideoReward", "()V", reinterpret_cast<void*>(&onAdsEvent<&Self::videoRewardCallback>)),
        nativeMethod("onAdsVideoClosed", "()V", reinterpret_cast<void*>(&onAdsEvent<&Self::videoClosedCallback>)),
        nativeMethod("onAdsVideoFailed", "()V", reinterpret_cast<void*>(&onAdsEvent<&Self::videoFailedCallback>))};
    callVoid("setVideoCallback", "(Z)V", registerNatives(methods, 5));
}

// Haptic feedback: nothing on this platform.
void CommonFunction::initHapticFeedback() {}
void CommonFunction::createHapticFeedbackImpact(int) {}
void CommonFunction::generateHapticFeedbackImpact() {}
void CommonFunction::destroyHapticFeedbackImpact() {}
void CommonFunction::createHapticFeedbackNotification() {}
void CommonFunction::generateHapticFeedbackNotification(int) {}
void CommonFunction::destroyHapticFeedbackNotification() {}
void CommonFunction::createHapticFeedbackSelection() {}
void CommonFunction::generateHapticFeedbackSelection() {}
void CommonFunction::destroyHapticFeedbackSelection() {}

// Network checks.
void CommonFunction::initNetworkTools() { callVoid("initNetworkTools", "()V"); }
// Returns nothing about the connection. An answer can only come later through onNetworkConnection,
// which drops it when no callback is set, so call setNetworkCallback first.
void CommonFunction::checkNetworkConnection(const std::string& address) {
    callVoid("checkNetworkConnection", "(Ljava/lang/String;)V", address);
}
void CommonFunction::setNetworkCallback(NetworkCallback callback) {
    networkCallback = callback;
    const JNINativeMethod methods[] = {nativeMethod("onNetworkConnection", "(ZLjava/lang/String;)V",
                                                    reinterpret_cast<void*>(&onNetworkConnection))};
    callVoid("setNetworkCallback", "(Z)V", registerNatives(methods, 1));
}

// Local notifications. Without a host they count as allowed and registered.
bool CommonFunction::checkNotificationPermission() { return callBool(true, "checkNotificationPermission", "()Z"); }
// Does nothing, so no request is shown and checkNotificationPermission answers the same before and
// after.
void CommonFunction::grantNotificationPermission() {}
// The true fallback covers a missing method or a Java exception as well as a missing host, so true
// is not proof that the registration happened.
bool CommonFunction::registerNotification() { return callBool(true, "registerNotification", "()Z"); }
void CommonFunction::unregisterNotification() { callVoid("unregisterNotification", "()V"); }
// Message comes before identifier; both are strings, so swapping them compiles. Minutes and
// seconds travel as two separate ints and are not added up here: a delay of 90 seconds given as 1
// and 30 reaches Java as 1 and 30. The identifier is what isNotificationScheduled and
// cancelNotification take.
void CommonFunction::scheduleNotification(const std::string& message, const std::string& identifier, int minutes,
                                          int seconds, bool flag, int number) {
    callVoid("scheduleNotification", "(Ljava/lang/String;Ljava/lang/String;IIZI)V", message, identifier, minutes,
             seconds, flag, number);
}
bool CommonFunction::isNotificationScheduled(const std::string& identifier) {
    return callBool(false, "isNotificationScheduled", "(Ljava/lang/String;)Z", identifier);
}
// The text is handed over exactly as Java built it, with no parsing here. Empty can mean a failed
// call as well as an empty answer.
std::string CommonFunction::getScheduledNotifications() {
    return callString("getScheduledNotifications", "()Ljava/lang/String;");
}
void CommonFunction::cancelNotification(const std::string& identifier) {
    callVoid("cancelNotification", "(Ljava/lang/String;)V", identifier);
}
void CommonFunction::cancelAllNotifications() { callVoid("cancelAllNotifications", "()V"); }

// Purchases have no path through this class: these three methods have empty bodies and make no
// Java call.
void CommonFunction::initPurchaseValidator() {}
void CommonFunction::restorePurchase() {}
// Neither callback is stored, so neither will be called; do not wait on them for a purchase
// result.
void CommonFunction::setInAppPurchaseCallback(PurchaseSuccessCallback, PurchaseFailureCallback) {}

// Sharing, mail, consent and dialogs.
void CommonFunction::initGameShare() { callVoid("initGameShare", "()V"); }
// The order is title, link, message, image path, with the link ahead of the message. All four are
// strings, so only care keeps them apart. showGameShare takes no arguments, so set the information
// before calling it.
void CommonFunction::setGameShareInfo(const std::string& title, const std::string& link, const std::string& message,
                                      const std::string& imagePath) {
    callVoid("setGameShareInfo", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", title,
             link, message, imagePath);
}
void CommonFunction::showGameShare() { callVoid("showGameShare", "()V"); }
void CommonFunction::showGameShareMail(const std::string& recipient, const std::string& subject,
                                       const std::string& body) {
    callVoid("showGameShareMail", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", recipient, subject,
             body);
}
// These five named targets do nothing; showGameShare and showGameShareMail are the sharing calls
// that reach Java.
void CommonFunction::showGameShareTwitter() {}
void CommonFunction::showGameShareFacebook() {}
void CommonFunction::showGameShareLine() {}
void CommonFunction::showGameShareInstagram() {}
void CommonFunction::showGameShareWeibo() {}
void CommonFunction::initUserConsent() { callVoid("initUserConsent", "()V"); }
void CommonFunction::setUserConsent(bool consent) { callVoid("setUserConsent", "(Z)V", consent); }
// Java knows this method as showDialogAds. The five strings must stay in the order title, message,
// link, positive, negative, and the user's choice is not returned to the caller.
void CommonFunction::showAlert(const std::string& title, const std::string& message, const std::string& link,
                               const std::string& positive, const std::string& negative) {
    callVoid("showDialogAds",
             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", title,
             message, link, positive, negative);
}

// Adfurikun.
void CommonFunction::initAdfurikun() { callVoid("initAdfurikun", "()V"); }
// The flag goes to Java as given and has no effect on this side. The placement text is what the
// ready and show calls take later, so the same text must be used in all three.
void CommonFunction::createAdfurikunInterstitial(const std::string& placement, bool flag) {
    callVoid("createAdfurikunInterstitial", "(Ljava/lang/String;Z)V", placement, flag);
}
bool CommonFunction::isAdfurikunInterstitialReady(const std::string& placement) {
    return callBool(false, "isAdfurikunInterstitialReady", "(Ljava/lang/String;)Z", placement);
}
// Readiness is not tested here; force and the placement go straight to Java. Ask
// isAdfurikunInterstitialReady first when the answer matters, remembering that false can also mean
// an unreachable host.
void CommonFunction::showAdfurikunInterstitial(const std::string& placement, bool force) {
    callVoid("showAdfurikunInterstitial", "(Ljava/lang/String;Z)V", placement, force);
}
void CommonFunction::createAdfurikunVideo(const std::string& placement) {
    callVoid("createAdfurikunVideo", "(Ljava/lang/String;)V", placement);
}
// Unlike the interstitial question this one takes no placement, so it cannot ask about one
// particular video when several were created.
bool CommonFunction::isAdfurikunVideoReady() { return callBool(false, "isAdfurikunVideoReady", "()Z"); }
void CommonFunction::showAdfurikunVideo() { callVoid("showAdfurikunVideo", "()V"); }
// Position, size, screen size and frame size are forwarded without any conversion, so the caller
// must supply them in the units Java expects. The eight floats match the eight F letters after the
// string; swapping two of them compiles and only shows as a misplaced ad.
void CommonFunction::createAdfurikunNativeVideo(const std::string& placement, float x, float y, float width,
                                                float height, float screenWidth, float screenHeight,
                                                float frameWidth, float frameHeight) {
    callVoid("createAdfurikunNativeVideo", "(Ljava/lang/String;FFFFFFFF)V", placement, x, y, width, height,
             screenWidth, screenHeight, frameWidth, frameHeight);
}
void CommonFunction::showAdfurikunNativeVideo() { callVoid("showAdfurikunNativeVideo", "()V"); }
void CommonFunction::hideAdfurikunNativeVideo() { callVoid("hideAdfurikunNativeVideo", "()V"); }

// AdGeneration.
void CommonFunction::initAdGeneration() { callVoid("initAdGeneration", "()V"); }
// The id chosen here is the only handle on the banner: show and hide pass nothing else. The
// signature reads as the id, the placement, eight floats and the flag, 11 arguments in all, so
// hostCall's array has 12 elements and its frame asks for 19 references.
void CommonFunction::createAdGenerationBanner(int bannerId, const std::string& placement, float x, float y,
                                              float width, float height, float screenWidth, float screenHeight,
                                              float frameWidth, float frameHeight, bool flag) {
    callVoid("createAdGenerationBanner", "(ILjava/lang/String;FFFFFFFFZ)V", bannerId, placement, x, y, width, height,
             screenWidth, screenHeight, frameWidth, frameHeight, flag);
}
void CommonFunction::showAdGenerationBanner(int bannerId) { callVoid("showAdGenerationBanner", "(I)V", bannerId); }
void CommonFunction::hideAdGenerationBanner(int bannerId) { callVoid("hideAdGenerationBanner", "(I)V", bannerId); }

// AdMob.
void CommonFunction::initAdmob(const std::string& appId) { callVoid("initAdmob", "(Ljava/lang/String;)V", appId); }
// The last parameter is unnamed and is not sent: the signature ends after the eight floats, with
// no Z. The AdGeneration and AnyThink banners do send theirs, so the three calls are not
// interchangeable.
void CommonFunction::createAdmobBanner(int bannerId, const std::string& placement, float x, float y, float width,
                                       float height, float screenWidth, float screenHeight, float frameWidth,
                                       float frameHeight, bool) {
    callVoid("createAdmobBanner", "(ILjava/lang/String;FFFFFFFF)V", bannerId, placement, x, y, width, height,
             screenWidth, screenHeight, frameWidth, frameHeight);
}
void CommonFunction::showAdmobBanner(int bannerId) { callVoid("showAdmobBanner", "(I)V", bannerId); }
void CommonFunction::hideAdmobBanner(int bannerId) { callVoid("hideAdmobBanner", "(I)V", bannerId); }
void CommonFunction::createAdmobInterstitial(const std::string& placement, bool flag) {
    callVoid("createAdmobInterstitial", "(Ljava/lang/String;Z)V", placement, flag);
}
bool CommonFunction::isAdmobInterstitialReady(const std::string& placement) {
    return callBool(false, "isAdmobInterstitialReady", "(Ljava/lang/String;)Z", placement);
}
void CommonFunction::showAdmobInterstitial(const std::string& placement, bool force) {
    callVoid("showAdmobInterstitial", "(Ljava/lang/String;Z)V", placement, force);
}
void CommonFunction::createAdmobVideo(const std::string& placement) {
    callVoid("createAdmobVideo", "(Ljava/lang/String;)V", placement);
}
bool CommonFunction::isAdmobVideoReady() { return callBool(false, "isAdmobVideoReady", "()Z"); }
void CommonFunction::showAdmobVideo() { callVoid("showAdmobVideo", "()V"); }
void CommonFunction::createAdmobNative() {}
void CommonFunction::setAdsAdmobNativeCallback(NativeAdCallback callback) { admobNativeCallback = callback; }

// AnyThink.
void CommonFunction::initAnyThink(const std::string& appId, const std::string& appKey) {
    callVoid("initAnyThink", "(Ljava/lang/String;Ljava/lang/String;)V", appId, appKey);
}
// Here the flag is sent, as the closing Z shows. Dropping the letter or the argument alone would
// make the Java lookup or the argument list disagree.
void CommonFunction::createAnyThinkBanner(int bannerId, const std::string& placement, float x, float y, float width,
                                          float height, float screenWidth, float screenHeight, float frameWidth,
                                          float frameHeight, bool flag) {
    callVoid("createAnyThinkBanner", "(ILjava/lang/String;FFFFFFFFZ)V", bannerId, placement, x, y, width, height,
             screenWidth, screenHeight, frameWidth, frameHeight, flag);
}
void CommonFunction::showAnyThinkBanner(int bannerId) { callVoid("showAnyThinkBanner", "(I)V", bannerId); }
void CommonFunction::hideAnyThinkBanner(int bannerId) { callVoid("hideAnyThinkBanner", "(I)V", bannerId); }
void CommonFunction::createAnyThinkInterstitial(const std::string& placement, bool flag) {
    callVoid("createAnyThinkInterstitial", "(Ljava/lang/String;Z)V", placement, flag);
}
bool CommonFunction::isAnyThinkInterstitialReady(const std::string& placement) {
    return callBool(false, "isAnyThinkInterstitialReady", "(Ljava/lang/String;)Z", placement);
}
void CommonFunction::showAnyThinkInterstitial(const std::string& placement, bool force) {
    callVoid("showAnyThinkInterstitial", "(Ljava/lang/String;Z)V", placement, force);
}
void CommonFunction::createAnyThinkVideo(const std::string& placement) {
    callVoid("createAnyThinkVideo", "(Ljava/lang/String;)V", placement);
}
bool CommonFunction::isAnyThinkVideoReady() { return callBool(false, "isAnyThinkVideoReady", "()Z"); }
void CommonFunction::showAnyThinkVideo() { callVoid("showAnyThinkVideo", "()V"); }

// AppLovin.
void CommonFunction::initAppLovin() { callVoid("initAppLovin", "()V"); }
// Takes no placement, so the signature goes from the id straight to the eight floats. Copying a
// call from another network would bring in a string that this Java method does not have.
void CommonFunction::createAppLovinBanner(int bannerId, float x, float y, float width, float height,
                                          float screenWidth, float screenHeight, float frameWidth,
                                          float frameHeight) {
    callVoid("createAppLovinBanner", "(IFFFFFFFF)V", bannerId, x, y, width, height, screenWidth, screenHeight,
             frameWidth, frameHeight);
}
void CommonFunction::showAppLovinBanner(int bannerId) { callVoid("showAppLovinBanner", "(I)V", bannerId); }
void CommonFunction::hideAppLovinBanner(int bannerId) { callVoid("hideAppLovinBanner", "(I)V", bannerId); }
void CommonFunction::createAppLovinInterstitial(bool flag) { callVoid("createAppLovinInterstitial", "(Z)V", flag); }
bool CommonFunction::isAppLovinInterstitialReady() { return callBool(false, "isAppLovinInterstitialReady", "()Z"); }
void CommonFunction::showAppLovinInterstitial(bool force) { callVoid("showAppLovinInterstitial", "(Z)V", force); }
void CommonFunction::createAppLovinVideo() { callVoid("createAppLovinVideo", "()V"); }
bool CommonFunction::isAppLovinVideoReady() { return callBool(false, "isAppLovinVideoReady", "()Z"); }
void CommonFunction::showAppLovinVideo() { callVoid("showAppLovinVideo", "()V"); }

// Fluct.
void CommonFunction::initFluct() { callVoid("initFluct", "()V"); }
// Creating needs both ids, media id first, but the ready and show calls take only the unit id.
// Keep the unit id to reach the interstitial again; passing the media id there would compile too.
void CommonFunction::createFluctInterstitial(const std::string& mediaId, const std::string& unitId, bool flag) {
    callVoid("createFluctInterstitial", "(Ljava/lang/String;Ljava/lang/String;Z)V", mediaId, unitId, flag);
}
bool CommonFunction::isFluctInterstitialReady(const std::string& unitId) {
    return callBool(false, "isFluctInterstitialReady", "(Ljava/lang/String;)Z", unitId);
}
void CommonFunction::showFluctInterstitial(const std::string& unitId, bool force) {
    callVoid("showFluctInterstitial", "(Ljava/lang/String;Z)V", unitId, force);
}
void CommonFunction::createFluctVideo(const std::string& mediaId, const std::string& unitId) {
    callVoid("createFluctVideo", "(Ljava/lang/String;Ljava/lang/String;)V", mediaId, unitId);
}
bool CommonFunction::isFluctVideoReady() { return callBool(false, "isFluctVideoReady", "()Z"); }
void CommonFunction::showFluctVideo() { callVoid("showFluctVideo", "()V"); }

// i-mobile.
void CommonFunction::initImobile(const std::string& publisherId, const std::string& mediaId) {
    callVoid("initImobile", "(Ljava/lang/String;Ljava/lang/String;)V", publisherId, mediaId);
}
// One create, ready and show set exists here, with no separate calls for banners or videos. The
// spot id links the three.
void CommonFunction::createImobile(const std::string& spotId, bool flag) {
    callVoid("createImobile", "(Ljava/lang/String;Z)V", spotId, flag);
}
bool CommonFunction::isImobileReady(const std::string& spotId) {
    return callBool(false, "isImobileReady", "(Ljava/lang/String;)Z", spotId);
}
void CommonFunction::showImobile(const std::string& spotId, bool force) {
    callVoid("showImobile", "(Ljava/lang/String;Z)V", spotId, force);
}

// ironSource.
void CommonFunction::initIronSource(const std::string& appKey) {
    callVoid("initIronSource", "(Ljava/lang/String;)V", appKey);
}
void CommonFunction::createIronSourceBanner(int bannerId, const std::string& placement, float x, float y, float width,
                                            float height, float screenWidth, float screenHeight, float frameWidth,
                                            float frameHeight) {
    callVoid("createIronSourceBanner", "(ILjava/lang/String;FFFFFFFF)V", bannerId, placement, x, y, width, height,
             screenWidth, screenHeight, frameWidth, frameHeight);
}
void CommonFunction::showIronSourceBanner(int bannerId) { callVoid("showIronSourceBanner", "(I)V", bannerId); }
void CommonFunction::hideIronSourceBanner(int bannerId) { callVoid("hideIronSourceBanner", "(I)V", bannerId); }
// No placement is given at creation; it is passed only when the interstitial is shown, and the
// ready question does not name one either. The video calls below follow the same pattern.
void CommonFunction::createIronSourceInterstitial() { callVoid("createIronSourceInterstitial", "()V"); }
bool CommonFunction::isIronSourceInterstitialReady() {
    return callBool(false, "isIronSourceInterstitialReady", "()Z");
}
void CommonFunction::showIronSourceInterstitial(const std::string& placement, bool force) {
    callVoid("showIronSourceInterstitial", "(Ljava/lang/String;Z)V", placement, force);
}
void CommonFunction::createIronSourceVideo() { callVoid("createIronSourceVideo", "()V"); }
bool CommonFunction::isIronSourceVideoReady() { return callBool(false, "isIronSourceVideoReady", "()Z"); }
void CommonFunction::showIronSourceVideo(const std::string& placement) {
    callVoid("showIronSourceVideo", "(Ljava/lang/String;)V", placement);
}

// Mintegral.
void CommonFunction::initMintegral(const std::string& appId, const std::string& appKey) {
    callVoid("initMintegral", "(Ljava/lang/String;Ljava/lang/String;)V", appId, appKey);
}
void CommonFunction::createMintegralBanner(int bannerId, const std::string& placement, float x, float y, float width,
                                           float height, float screenWidth, float screenHeight, float frameWidth,
                                           float frameHeight) {
    callVoid("createMintegralBanner", "(ILjava/lang/String;FFFFFFFF)V", bannerId, placement, x, y, width, height,
             screenWidth, screenHeight, frameWidth, frameHeight);
}
void CommonFunction::showMintegralBanner(int bannerId) { callVoid("showMintegralBanner", "(I)V", bannerId); }
void CommonFunction::hideMintegralBanner(int bannerId) { callVoid("hideMintegralBanner", "(I)V", bannerId); }
// Takes two ids, placement first and then unit, while the ready and show calls take neither. They
// cannot pick one of several interstitials. The video is created from a unit id alone.
void CommonFunction::createMintegralInterstitial(const std::string& placementId, const std::string& unitId,
                                                 bool flag) {
    callVoid("createMintegralInterstitial", "(Ljava/lang/String;Ljava/lang/String;Z)V", placementId, unitId, flag);
}
bool CommonFunction::isMintegralInterstitialReady() { return callBool(false, "isMintegralInterstitialReady", "()Z"); }
void CommonFunction::showMintegralInterstitial(bool force) { callVoid("showMintegralInterstitial", "(Z)V", force); }
void CommonFunction::createMintegralVideo(const std::string& unitId) {
    callVoid("createMintegralVideo", "(Ljava/lang/String;)V", unitId);
}
bool CommonFunction::isMintegralVideoReady() { return callBool(false, "isMintegralVideoReady", "()Z"); }
void CommonFunction::showMintegralVideo() { callVoid("showMintegralVideo", "()V"); }

// nend.
void CommonFunction::initNend() { callVoid("initNend", "()V"); }
// This plain interstitial has no ready question and its show call names no spot, unlike the
// interstitial video and full board below, which are addressed by spot id.
void CommonFunction::createNendInterstitial(const std::string& apiKey, const std::string& spotId) {
    callVoid("createNendInterstitial", "(Ljava/lang/String;Ljava/lang/String;)V", apiKey, spotId);
}
void CommonFunction::showNendInterstitial(bool force) { callVoid("showNendInterstitial", "(Z)V", force); }
// Four strings come before the flag: API key, spot id, user id, fallback spot. They share a type,
// so their order must be kept by hand. The first spot id is the one the ready and show calls take.
void CommonFunction::createNendInterstitialVideo(const std::string& apiKey, const std::string& spotId,
                                                 const std::string& userId, const std::string& fallbackSpot,
                                                 bool flag) {
    callVoid("createNendInterstitialVideo",
             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Z)V", apiKey, spotId, userId,
             fallbackSpot, flag);
}
bool CommonFunction::isNendInterstitialVideoReady(const std::string& spotId) {
    return callBool(false, "isNendInterstitialVideoReady", "(Ljava/lang/String;)Z", spotId);
}
void CommonFunction::showNendInterstitialVideo(const std::string& spotId, bool force) {
    callVoid("showNendInterstitialVideo", "(Ljava/lang/String;Z)V", spotId, force);
}
// Full boards have their own ready and show calls. A spot id created here should be asked about
// through these and not through the interstitial video ones, which call different Java methods.
void CommonFunction::createNendFullBoard(const std::string& apiKey, const std::string& spotId, bool flag) {
    callVoid("createNendFullBoard", "(Ljava/lang/String;Ljava/lang/String;Z)V", apiKey, spotId, flag);
}
bool CommonFunction::isNendFullBoardReady(const std::string& spotId) {
    return callBool(false, "isNendFullBoardReady", "(Ljava/lang/String;)Z", spotId);
}
void CommonFunction::showNendFullBoard(const std::string& spotId, bool force) {
    callVoid("showNendFullBoard", "(Ljava/lang/String;Z)V", spotId, force);
}

// Yomob.
void CommonFunction::initYomob(const std::string& appId) { callVoid("initYomob", "(Ljava/lang/String;)V", appId); }
void CommonFunction::createYomobBanner(int bannerId, const std::string& placement, float x, float y, float width,
                                       float height, float screenWidth, float screenHeight, float frameWidth,
                                       float frameHeight) {
    callVoid("createYomobBanner", "(ILjava/lang/String;FFFFFFFF)V", bannerId, placement, x, y, width, height,
             screenWidth, screenHeight, frameWidth, frameHeight);
}
void CommonFunction::showYomobBanner(int bannerId) { callVoid("showYomobBanner", "(I)V", bannerId); }
void CommonFunction::hideYomobBanner(int bannerId) { callVoid("hideYomobBanner", "(I)V", bannerId); }
// The scene id comes first and the unit id second, but neither is given again when asking for
// readiness or showing.
void CommonFunction::createYomobInterstitial(const std::string& sceneId, const std::string& unitId, bool flag) {
    callVoid("createYomobInterstitial", "(Ljava/lang/String;Ljava/lang/String;Z)V", sceneId, unitId, flag);
}
bool CommonFunction::isYomobInterstitialReady() { return callBool(false, "isYomobInterstitialReady", "()Z"); }
void CommonFunction::showYomobInterstitial(bool force) { callVoid("showYomobInterstitial", "(Z)V", force); }
void CommonFunction::createYomobVideo(const std::string& sceneId) {
    callVoid("createYomobVideo", "(Ljava/lang/String;)V", sceneId);
}
bool CommonFunction::isYomobVideoReady() { return callBool(false, "isYomobVideoReady", "()Z"); }
void CommonFunction::showYomobVideo() { callVoid("showYomobVideo", "()V"); }
void CommonFunction::showYomobTestView() { callVoid("showYomobTestView", "()V"); }

// Events and saved data.
void CommonFunction::logEvent(const std::string& name) { callVoid("logEvent", "(Ljava/lang/String;)V", name); }
// The price is the one float among four strings, and the F in the signature has to stay fourth,
// between currency and transaction id. If the argument moved without the letter, Java would read a
// reference as a number.
void CommonFunction::logIAP(const std::string& productId, const std::string& name, const std::string& currency,
                            float price, const std::string& transactionId) {
    callVoid("logIAP", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;FLjava/lang/String;)V", productId,
             name, currency, price, transactionId);
}
void CommonFunction::logAchieveLevelEvent(const std::string& level) {
    callVoid("logAchieveLevelEvent", "(Ljava/lang/String;)V", level);
}
// The JSON is not parsed or checked here. A failed call gives an empty string, which is not valid
// JSON, so test for that before parsing.
std::string CommonFunction::getSavedDataJsonString() {
    return callString("getSavedDataJsonString", "()Ljava/lang/String;");
}

// Non-virtual operations.
float CommonFunction::getStatusBar() { return 0.0f; }
// The same layout as createAnyThinkBanner, with an id for the native ad in first place. Show, hide
// and the position change reach it by that id, through Java methods separate from the banner ones.
void CommonFunction::createAnyThinkNative(int nativeId, std::string placement, float x, float y, float width,
                                          float height, float screenWidth, float screenHeight, float frameWidth,
                                          float frameHeight, bool flag) {
    callVoid("createAnyThinkNative", "(ILjava/lang/String;FFFFFFFFZ)V", nativeId, placement, x, y, width, height,
             screenWidth, screenHeight, frameWidth, frameHeight, flag);
}
void CommonFunction::showAnyThinkNative(int nativeId) { callVoid("showAnyThinkNative", "(I)V", nativeId); }
void CommonFunction::hideAnyThinkNative(int nativeId) { callVoid("hideAnyThinkNative", "(I)V", nativeId); }
// Only y can be changed after creation; x and the sizes stay as they were passed. The value goes
// through unconverted, so it should use the same units as the y given to createAnyThinkNative.
void CommonFunction::changeAnyThinkPosY(int nativeId, float y) { callVoid("changeAnyThinkPosY", "(IF)V", nativeId, y); }
// There is no result, so a failure to open the app is not reported. isAppInstalled takes the same
// kind of id and can be asked first.
void CommonFunction::openOtherApp(const std::string& applicationId) {
    callVoid("openOtherApp", "(Ljava/lang/String;)V", applicationId);
}
