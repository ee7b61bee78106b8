// Test entry for the bridge tests: one Java VM for the whole process, made
// before any test runs and never destroyed (a second VM cannot be made).
// Built without VELVETINE_JNI_CLASS_PATH it makes no VM at all, as on desktop.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdio>
#include <string>

#include "stage/Jni.h"

#ifdef VELVETINE_JNI_CLASS_PATH
namespace {
JavaVM* createJavaVM() {
    std::string classPath = std::string("-Djava.class.path=") + VELVETINE_JNI_CLASS_PATH;
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(sizeof(options) / sizeof(options[0]));
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return nullptr;
    return vm;
}
}  // namespace
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Death tests fork; near a JVM only the re-executing style is safe.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#ifdef VELVETINE_JNI_CLASS_PATH
    JavaVM* vm = createJavaVM();
    if (vm == nullptr) {
        std::fprintf(stderr, "could not create the Java VM\n");
        return 1;
    }
    stage::Jni::setJavaVM(vm);
#endif
    return RUN_ALL_TESTS();
}
