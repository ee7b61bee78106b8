#pragma once
#include <jni.h>

#include <string>

// Drives the Java test host through plain JNI calls on the calling thread,
// independent of the bridge's own helper. Texts given here are ASCII.
namespace host_probe {

JNIEnv* env();
// Forgets recorded calls and results; the host object is available again.
void reset();
// The host calls recorded since the last take, one a line.
std::string takeCalls();
// What a host method answers from now on; null makes a text method answer null.
void setResult(const char* method, const char* value);
// Makes a text method answer the host's SAMPLE_TEXT.
void setSampleResult(const char* method);
// The method that throws on its next calls; null for none.
void setFailingMethod(const char* method);
void setInstanceAvailable(bool available);
// Whether the last host call's first text argument equals SAMPLE_TEXT in Java.
bool lastCallHadSampleText();
// Calls a native ad event method through the host, as its ad listeners do.
void fireAdEvent(const char* nativeMethod);
// Calls the host's native methods with the given arguments.
void fireCommon(const char* key, const char* value);
void fireCommonWithSample();
void firePermission(int code, bool granted);
void fireDownloadState(int state);
void fireDownloadProgress(long long total, long long progress, long long remaining, float speed);
void fireNetwork(bool connected, const char* message);
// Thread.activeCount() of the calling thread's group.
int javaThreadCount();

}  // namespace host_probe

// The UTF-8 form of the host's SAMPLE_TEXT.
extern const char* const kSampleText;
