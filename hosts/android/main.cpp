// The library's entry point: the Java host's System.loadLibrary (or System.load) calls JNI_OnLoad.
#include <jni.h>

#include "NativeEntry.h"
#include "RenderEntry.h"
#include "SemanticsEntry.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    const jint version = native_entry::start(vm);
    JNIEnv* env = nullptr;
    if (vm && vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) {
        render_entry::registerNatives(env);
        semantics_entry::registerNatives(env);
    }
    return version;
}
