/*
 * Drives the Java host class through raw JNI calls, so that tests can script its answers, read
 * back what it recorded and make it call into native code. A call to the host opens the class,
 * looks up the method, calls it and finishes, which turns a pending Java exception into a test
 * failure. Nothing is kept between calls: environment, class reference and method id are fetched
 * anew. The thread must already be attached to the VM, because nothing here attaches it.
 */
#include "HostProbe.h"

#include <gtest/gtest.h>

namespace host_probe {
namespace {

constexpr const char* kHost = "com/tessaly/gameengine/CommonFunction";

struct Call {
    JNIEnv* env;
    jclass host;
};

// Fails the test (not the process) when the host is unreachable.
Call open() {
    // A failed FindClass leaves a Java exception pending, and most JNI calls are illegal until it
    // is cleared. The EXPECT below records the failure but does not return, so callers must test
    // host for null before going on.
    JNIEnv* e = env();
    jclass host = e != nullptr ? e->FindClass(kHost) : nullptr;
    if (e != nullptr && e->ExceptionCheck()) {
        e->ExceptionDescribe();
        e->ExceptionClear();
    }
    EXPECT_NE(host, nullptr) << "the test host class is not on the class path";
    return Call{e, host};
}

// Needs a Call whose host was found; callers return early otherwise, as env may be null too. It
// also reports a failed method lookup, because GetStaticMethodID leaves its error pending.
void finish(const Call& call) {
    if (call.env->ExceptionCheck()) {
        call.env->ExceptionDescribe();
        call.env->ExceptionClear();
        ADD_FAILURE() << "the test host threw";
    }
    call.env->DeleteLocalRef(call.host);
}

// Null stays a Java null instead of becoming an empty string. NewStringUTF expects modified UTF-8,
// which agrees with plain UTF-8 for ASCII text.
jstring text(JNIEnv* e, const char* value) { return value != nullptr ? e->NewStringUTF(value) : nullptr; }

// JNI reads each jvalue by the member the signature names, so args must match it in order and
// type; for "()V" args may be null.
void callStaticVoid(const char* name, const char* signature, const jvalue* args) {
    Call call = open();
    if (call.host == nullptr) return;
    jmethodID id = call.env->GetStaticMethodID(call.host, name, signature);
    if (id != nullptr) call.env->CallStaticVoidMethodA(call.host, id, args);
    finish(call);
}

jvalue stringValue(JNIEnv* e, const char* value) {
    jvalue v;
    v.l = text(e, value);
    return v;
}

// Reads the l member of every element, so it suits only arrays made up wholly of references. An
// array that mixes in a boolean or number must free its strings singly, as fireNetwork does.
void releaseStrings(JNIEnv* e, jvalue* values, int count) {
    for (int i = 0; i < count; ++i) {
        if (values[i].l != nullptr) e->DeleteLocalRef(values[i].l);
    }
}

}  // namespace

JNIEnv* env() {
    JNIEnv* e = nullptr;
    JavaVM* vm = nullptr;
    jsize count = 0;
    // With no VM created the call still succeeds and count is 0, hence both checks. GetEnv then
    // fails on a thread that is not attached, which also ends as null.
    if (JNI_GetCreatedJavaVMs(&vm, 1, &count) != JNI_OK || count == 0) return nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6) != JNI_OK) return nullptr;
    return e;
}

void reset() { callStaticVoid("reset", "()V", nullptr); }

std::string takeCalls() {
    Call call = open();
    if (call.host == nullptr) return "";
    jmethodID id = call.env->GetStaticMethodID(call.host, "takeCalls", "()Ljava/lang/String;");
    auto result = static_cast<jstring>(call.env->CallStaticObjectMethod(call.host, id));
    std::string out;
    if (!call.env->ExceptionCheck() && result != nullptr) {
        // Java's own UTF-8 encoder, so the bridge's conversion is not used to check itself.
        jclass stringClass = call.env->FindClass("java/lang/String");
        // GetStringUTFChars would return modified UTF-8, where a character such as 💌 takes six
        // bytes instead of the four that kSampleText holds.
        jmethodID getBytes = call.env->GetMethodID(stringClass, "getBytes", "(Ljava/lang/String;)[B");
        jstring charset = call.env->NewStringUTF("UTF-8");
        auto bytes = static_cast<jbyteArray>(call.env->CallObjectMethod(result, getBytes, charset));
        if (!call.env->ExceptionCheck() && bytes != nullptr) {
            jsize length = call.env->GetArrayLength(bytes);
            // The length counts encoded bytes, not characters, and the region is copied straight
            // into the string's own buffer.
            out.resize(static_cast<size_t>(length));
            if (length > 0) call.env->GetByteArrayRegion(bytes, 0, length, reinterpret_cast<jbyte*>(&out[0]));
            call.env->DeleteLocalRef(bytes);
        }
        call.env->DeleteLocalRef(charset);
        call.env->DeleteLocalRef(stringClass);
    }
    // DeleteLocalRef is allowed while an exception is pending, so finish can come last and still
    // report one.
    if (result != nullptr) call.env->DeleteLocalRef(result);
    finish(call);
    return out;
}

void setResult(const char* method, const char* value) {
    JNIEnv* e = env();
    jvalue args[2] = {stringValue(e, method), stringValue(e, value)};
    callStaticVoid("setResult", "(Ljava/lang/String;Ljava/lang/String;)V", args);
    releaseStrings(e, args, 2);
}

void setSampleResult(const char* method) {
    Call call = open();
    if (call.host == nullptr) return;
    jfieldID field = call.env->GetStaticFieldID(call.host, "SAMPLE_TEXT", "Ljava/lang/String;");
    jvalue args[2] = {stringValue(call.env, method), jvalue{}};
    // Hands over the host's own String object, so no native text conversion can alter the sample
    // on its way.
    args[1].l = call.env->GetStaticObjectField(call.host, field);
    jmethodID id = call.env->GetStaticMethodID(call.host, "setResult", "(Ljava/lang/String;Ljava/lang/String;)V");
    call.env->CallStaticVoidMethodA(call.host, id, args);
    releaseStrings(call.env, args, 2);
    finish(call);
}

void setFailingMethod(const char* method) {
    JNIEnv* e = env();
    jvalue args[1] = {stringValue(e, method)};
    callStaticVoid("setFailingMethod", "(Ljava/lang/String;)V", args);
    releaseStrings(e, args, 1);
}

void setInstanceAvailable(bool available) {
    jvalue args[1];
    args[0].z = available ? JNI_TRUE : JNI_FALSE;
    callStaticVoid("setInstanceAvailable", "(Z)V", args);
}

bool lastCallHadSampleText() {
    Call call = open();
    if (call.host == nullptr) return false;
    jmethodID id = call.env->GetStaticMethodID(call.host, "lastCallHadSampleText", "()Z");
    bool result = call.env->CallStaticBooleanMethod(call.host, id) != JNI_FALSE;
    finish(call);
    return result;
}

void fireAdEvent(const char* nativeMethod) {
    JNIEnv* e = env();
    jvalue args[1] = {stringValue(e, nativeMethod)};
    callStaticVoid("fireAdEvent", "(Ljava/lang/String;)V", args);
    releaseStrings(e, args, 1);
}

void fireCommon(const char* key, const char* value) {
    JNIEnv* e = env();
    jvalue args[2] = {stringValue(e, key), stringValue(e, value)};
    callStaticVoid("onCommonCallback", "(Ljava/lang/String;Ljava/lang/String;)V", args);
    releaseStrings(e, args, 2);
}

void fireCommonWithSample() { callStaticVoid("fireCommonWithSample", "()V", nullptr); }

void firePermission(int code, bool granted) {
    jvalue args[2];
    args[0].i = code;
    args[1].z = granted ? JNI_TRUE : JNI_FALSE;
    callStaticVoid("onPermissionUpdated", "(IZ)V", args);
}

void fireDownloadState(int state) {
    jvalue args[1];
    args[0].i = state;
    callStaticVoid("onDownloadStateChanged", "(I)V", args);
}

void fireDownloadProgress(long long total, long long progress, long long remaining, float speed) {
    jvalue args[4];
    args[0].j = total;
    args[1].j = progress;
    args[2].j = remaining;
    args[3].f = speed;
    callStaticVoid("onDownloadProgressUpdated", "(JJJF)V", args);
}

void fireNetwork(bool connected, const char* message) {
    JNIEnv* e = env();
    jvalue args[2];
    args[0].z = connected ? JNI_TRUE : JNI_FALSE;
    args[1].l = text(e, message);
    callStaticVoid("onNetworkConnection", "(ZLjava/lang/String;)V", args);
    if (args[1].l != nullptr) e->DeleteLocalRef(args[1].l);
}

int javaThreadCount() {
    JNIEnv* e = env();
    // Thread is a core class, so this works without the host class and does not go through open.
    jclass thread = e->FindClass("java/lang/Thread");
    jmethodID id = e->GetStaticMethodID(thread, "activeCount", "()I");
    int count = e->CallStaticIntMethod(thread, id);
    if (e->ExceptionCheck()) {
        e->ExceptionClear();
        ADD_FAILURE() << "Thread.activeCount threw";
    }
    e->DeleteLocalRef(thread);
    return count;
}

}  // namespace host_probe

// The header's extern declaration gives this constant external linkage; a const defined without it
// would be private to this file. The text mixes three-byte characters with an emoji that needs
// four bytes in UTF-8 and a surrogate pair in UTF-16.
const char* const kSampleText = u8"こんにちは・你好é 💌";
