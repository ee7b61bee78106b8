// The library's entry point: the Java host's System.loadLibrary (or System.load) calls JNI_OnLoad.
#include <jni.h>

#include "NativeEntry.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) { return native_entry::start(vm); }
