// The library's entry point as the Java host reaches it: inside a real VM,
// both through the entry function and by System.load of the shared library.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdio>
#include <string>

#include "EngineState.h"
#include "NativeEntry.h"
#include "app/AppDelegate.h"
#include "app/Game.h"
#include "stage/Application.h"
#include "stage/Director.h"
#include "stage/Jni.h"

namespace {

JavaVM* gVm = nullptr;

JavaVM* createJavaVM() {
    JavaVMOption options[] = {{const_cast<char*>("-Xcheck:jni"), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 1;
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return nullptr;
    return vm;
}

JNIEnv* env() {
    JNIEnv* e = nullptr;
    gVm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
    return e;
}

// System.load(path); the Java exception's text when it threw, else empty.
std::string systemLoad(const std::string& path) {
    JNIEnv* e = env();
    jclass system = e->FindClass("java/lang/System");
    jmethodID load = e->GetStaticMethodID(system, "load", "(Ljava/lang/String;)V");
    jstring text = e->NewStringUTF(path.c_str());
    e->CallStaticVoidMethod(system, load, text);
    std::string failure;
    if (jthrowable thrown = e->ExceptionOccurred()) {
        e->ExceptionClear();
        jclass type = e->GetObjectClass(thrown);
        jmethodID toString = e->GetMethodID(type, "toString", "()Ljava/lang/String;");
        auto description = static_cast<jstring>(e->CallObjectMethod(thrown, toString));
        failure = stage::Jni::toString(e, description);
        if (failure.empty()) failure = "an exception";
        e->DeleteLocalRef(description);
        e->DeleteLocalRef(type);
        e->DeleteLocalRef(thrown);
    }
    e->DeleteLocalRef(text);
    e->DeleteLocalRef(system);
    return failure;
}

class NativeEntryTest : public support::EngineTest {
protected:
    void SetUp() override { Game::destroyInstance(); }
    void TearDown() override {
        Game::destroyInstance();
        stage::Jni::setJavaVM(gVm);
    }
};

TEST_F(NativeEntryTest, KeepsTheVmAndInstallsAFreshApplicationEachTime) {
    stage::Jni::setJavaVM(nullptr);
    EXPECT_EQ(native_entry::start(gVm), JNI_VERSION_1_6);
    EXPECT_EQ(stage::Jni::javaVM(), gVm);
    auto* first = dynamic_cast<AppDelegate*>(stage::Application::current());
    ASSERT_NE(first, nullptr);

    // A second load (the host recreated its activity) replaces the object.
    native_entry::start(gVm);
    auto* second = dynamic_cast<AppDelegate*>(stage::Application::current());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);

    // The launch runs with the VM kept and no host class on the class path.
    EXPECT_TRUE(second->didFinishLaunching());
    ASSERT_NE(stage::Director::instance().runningScene(), nullptr);
    EXPECT_STREQ(stage::Director::instance().runningScene()->className(), "SplashScene");
}

TEST_F(NativeEntryTest, WithoutAVmStillInstallsTheApplication) {
    stage::Jni::setJavaVM(nullptr);
    native_entry::start(nullptr);
    EXPECT_EQ(stage::Jni::javaVM(), nullptr);
    EXPECT_NE(dynamic_cast<AppDelegate*>(stage::Application::current()), nullptr);
}

TEST(NativeLibraryTest, LoadsIntoTheVmAndExportsOnlyItsEntry) {
    const std::string failure = systemLoad(VELVETINE_NATIVE_LIBRARY);
    ASSERT_EQ(failure, "") << "System.load of " << VELVETINE_NATIVE_LIBRARY;

    void* library = dlopen(VELVETINE_NATIVE_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << "the VM did not keep the library loaded";
    EXPECT_NE(dlsym(library, "JNI_OnLoad"), nullptr);
    // The engine and game inside stay private to the library.
    EXPECT_EQ(dlsym(library, "_ZN4Game11getInstanceEv"), nullptr);
    EXPECT_EQ(dlsym(library, "_ZN5stage11Application7currentEv"), nullptr);
    dlclose(library);

    // Loading again is a no-op for the VM, and must not fail.
    EXPECT_EQ(systemLoad(VELVETINE_NATIVE_LIBRARY), "");
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    gVm = createJavaVM();
    if (gVm == nullptr) {
        std::fprintf(stderr, "could not create the Java VM\n");
        return 1;
    }
    stage::Jni::setJavaVM(gVm);
    return RUN_ALL_TESTS();
}
