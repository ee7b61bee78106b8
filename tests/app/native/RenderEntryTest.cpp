// The render entry points in a real Java VM (-Xcheck:jni): a Java render
// thread makes an EGL pbuffer context as a phone's surface view would, loads
// the native library and drives a first run through surface created, changed,
// frames, pause and resume with a new context, and a tap. The frames are
// written to <build>/screenshots/render_*.png. The VM comes from the bridge
// tests' JvmMain.cpp, with the render test host's classes.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "BackendComparison.h"
#include "HeadlessApp.h"
#include "HeadlessOpening.h"
#include "Screenshot.h"
#include "SurfaceNatives.h"
#include "app/Game.h"
#include "screens/OpeningScene.h"
#include "services/BuildSettings.h"
#include "services/GameKeys.h"
#include "stage/FileLookup.h"
#include "stage/GlesContext.h"
#include "stage/Image.h"
#include "stage/Jni.h"
#include "stage/SettingsStore.h"
#include "stage/View.h"

namespace {

constexpr int kWidth = 640, kHeight = 960;
constexpr const char* kHostClass = "com/tessaly/gameengine/test/RenderThreadHost";

// Where the first-run picker's English button is on the surface, from the game's own layout.
stage::Vec2 englishButtonPixel() {
    support::HeadlessConfig config;
    config.frameSize = {static_cast<float>(kWidth), static_cast<float>(kHeight)};
    native_test::HeadlessOpening opening(config);
    const std::optional<stage::Vec2> pixel = opening.pixelOf(std::string(OpeningScene::kLanguageButtonPrefix) + "3");
    if (!pixel) ADD_FAILURE() << "no English button on the picker";
    return pixel.value_or(stage::Vec2{});
}

std::string callRun(JNIEnv* env, const std::string& data, const std::string& shots, stage::Vec2 tap) {
    jclass host = env->FindClass(kHostClass);
    jmethodID run = env->GetStaticMethodID(
        host, "run", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;IIFF)Ljava/lang/String;");
    jstring library = env->NewStringUTF(VELVETINE_NATIVE_LIBRARY);
    jstring resources = env->NewStringUTF(VELVETINE_BUILD_RESOURCES_DIR);
    jstring dataFolder = env->NewStringUTF(data.c_str());
    jstring shotFolder = env->NewStringUTF(shots.c_str());
    auto failures = static_cast<jstring>(
        env->CallStaticObjectMethod(host, run, library, resources, dataFolder, shotFolder, kWidth, kHeight, tap.x, tap.y));
    std::string text = env->ExceptionCheck() ? "run threw" : stage::Jni::toString(env, failures);
    env->ExceptionClear();
    for (jobject local : {static_cast<jobject>(library), static_cast<jobject>(resources),
                          static_cast<jobject>(dataFolder), static_cast<jobject>(shotFolder),
                          static_cast<jobject>(failures), static_cast<jobject>(host)})
        if (local) env->DeleteLocalRef(local);
    return text;
}

// Share of pixels where two pictures of the same size differ at all.
double changedShare(stage::Image& a, stage::Image& b) {
    long changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) changed += a.pixel(x, y) == b.pixel(x, y) ? 0 : 1;
    return static_cast<double>(changed) / (static_cast<double>(a.width()) * a.height());
}

TEST(RenderEntryTest, AFirstRunDrawsOnTheRenderThreadAcrossAPauseAndTakesATap) {
    VELVETINE_SKIP_WITHOUT_GLES();
    const stage::Vec2 tap = englishButtonPixel();
    support::CleanEngine engine;
    const std::string data = engine.writablePath() + "app/";
    const std::string shots = support::screenshotFolder();
    std::filesystem::create_directories(shots);
    JNIEnv* env = stage::Jni::env();
    ASSERT_NE(env, nullptr);
    ASSERT_TRUE(native_test::registerSurfaceNatives(env));

    EXPECT_EQ(callRun(env, data, shots, tap), "");

    stage::RefPtr<stage::Image> first = stage::Image::fromFile(shots + "render_first_run.png");
    stage::RefPtr<stage::Image> resumed = stage::Image::fromFile(shots + "render_resumed.png");
    stage::RefPtr<stage::Image> tapped = stage::Image::fromFile(shots + "render_tapped.png");
    ASSERT_TRUE(first && resumed && tapped);
    EXPECT_EQ(first->size(), stage::Size(kWidth, kHeight));
    // The picker shows (not a blank surface), comes back the same on the new context, and the tap moved on.
    EXPECT_FALSE(first->pixel(kWidth / 2, kHeight / 2) == stage::Color(0, 0, 0));
    EXPECT_LT(changedShare(*first, *resumed), 0.001);
    // The tap on the English button opened the English form.
    EXPECT_GT(changedShare(*resumed, *tapped), 0.05);

    // The tap stored English in the data folder the host named. The library
    // carries its own engine (its symbols are hidden), so this process's store
    // is another object on another folder: the file is read by reopening the
    // store there, deciphered with the key of the settings file the library read.
    stage::SettingsStore::closeInstance();
    stage::FileLookup::setWritablePath(data);
    ASSERT_TRUE(BuildSettings::getInstance()->load(VELVETINE_BUILD_RESOURCES_DIR "/config/settings.json"));
    EXPECT_EQ(gamekeys::load(gamekeys::kLanguage), 3);
    BuildSettings::destroyInstance();
}

}  // namespace
