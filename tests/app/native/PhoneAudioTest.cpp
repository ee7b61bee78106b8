// Sound on the phone: the engine the phone entry installs hands every call to
// the Java host's AudioHost (the test double records them), in a real VM with
// -Xcheck:jni. Preload reports come from a Java thread of the host's own.
#include <gtest/gtest.h>
#include <jni.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "EngineState.h"
#include "NativeEntry.h"
#include "PhoneHostFacts.h"
#include "RenderEntry.h"
#include "app/Game.h"
#include "services/AudioManager.h"
#include "stage/Audio.h"
#include "stage/Device.h"
#include "stage/Director.h"
#include "stage/FileLookup.h"
#include "stage/HostFacts.h"
#include "stage/Jni.h"
#include "stage/JniAudioEngine.h"
#include "stage/Log.h"
#include "stage/Scene.h"

namespace {

constexpr const char* kAudioHostClass = "com/tessaly/stage/AudioHost";
using Calls = std::vector<std::string>;

// A static method of a test double, by name and signature; the int it returns, if any.
jint callHost(const char* classPath, const char* name, const char* signature, const jvalue* args = nullptr) {
    JNIEnv* env = stage::Jni::env();
    stage::JniLocalFrame frame(env);
    stage::JniMethod method = stage::Jni::findStaticMethod(classPath, name, signature);
    if (!method) {
        ADD_FAILURE() << "no " << name << signature << " on " << classPath;
        return 0;
    }
    // The last character of a JNI signature is its return type when that is primitive or void:
    // "(Z)I" gives 'I' and "()V" gives 'V'. Whatever is not 'I' is called as void, and the comma
    // expression then supplies 0 as the result.
    const char kind = signature[std::string(signature).size() - 1];
    const jint result = kind == 'I' ? env->CallStaticIntMethodA(method.type, method.id, args)
                                    : (env->CallStaticVoidMethodA(method.type, method.id, args), 0);
    // A pending Java exception has to be cleared before most other JNI calls may be made. It is
    // printed first, because clearing it loses the details.
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        ADD_FAILURE() << name << " threw";
    }
    return result;
}

// The tests rely on a take emptying the host's record, so that each comparison sees only the calls
// since the one before. A failure comes back as a line that no host call produces, which makes the
// comparison fail and show the reason.
Calls takeCalls() {
    JNIEnv* env = stage::Jni::env();
    stage::JniLocalFrame frame(env);
    stage::JniMethod method = stage::Jni::findStaticMethod(kAudioHostClass, "takeCalls", "()Ljava/lang/String;");
    if (!method) return {"(no takeCalls)"};
    auto text = static_cast<jstring>(env->CallStaticObjectMethod(method.type, method.id));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return {"(takeCalls threw)"};
    }
    std::istringstream lines(stage::Jni::toString(env, text));
    Calls calls;
    for (std::string line; std::getline(lines, line);) calls.push_back(line);
    return calls;
}

// The host reports every preload asked for so far from a thread of its own.
int reportPreloads(bool twice) {
    // The answer counts the preloads, not the reports: one preload reported twice gives 1 but
    // leaves two reports pending.
    const jvalue args[] = {stage::Jni::toValue(stage::Jni::env(), twice)};
    return callHost(kAudioHostClass, "reportPreloadsFromThread", "(Z)I", args);
}

// Calls the native through its Java class, so that it arrives by way of the VM and the
// registration made in SetUp.
void rendererNative(const char* name) { callHost(render_entry::kRendererClass, name, "()V"); }

class PhoneAudioTest : public ::testing::Test {
protected:
    // start comes before the device reset, so that the device's facts are read anew from the phone
    // host. A failed ASSERT here skips the test's body, but TearDown still runs. The last
    // takeCalls drops what the setup itself sent to the host.
    void SetUp() override {
        Game::destroyInstance();
        ASSERT_EQ(native_entry::start(stage::Jni::javaVM()), JNI_VERSION_1_6);
        ASSERT_TRUE(render_entry::registerNatives(stage::Jni::env()));
        stage::Device::reset();  // the phone's facts pick the .m4a files
        stage::makeFolders(content + "sound");
        // The streams are temporaries, closed at the end of their statements, so both files are
        // complete before anything looks them up. The configuration names the sound without an
        // extension; the first test expects the host to be asked for sound/tap.m4a.
        std::ofstream(content + "sound/tap.m4a") << "x";
        std::ofstream(content + "audio.json") << R"({"SFX": {"tap": "sound/tap"}})";
        stage::FileLookup::addSearchPath(content);
        takeCalls();
    }
    // The audio manager and the game go before the engine they play through. The device is reset
    // last, once the phone's facts are uninstalled, so that it does not keep them for the next
    // test.
    void TearDown() override {
        AudioManager::destroyInstance();
        Game::destroyInstance();
        stage::AudioEngine::install(nullptr);
        stage::HostFacts::install(nullptr);
        stage::Device::reset();
    }
    // One turn of the engine's loop. Preload reports wait for it, so the tests look at the host's
    // record before and after it.
    static void frame() { stage::Director::instance().mainLoop(1.0f / 60.0f); }
    void runScene() { stage::Director::instance().runWithScene(stage::make<stage::Scene>()); }

    // Declared before content, whose initialiser asks it for the writable path; members are built
    // in the order of declaration.
    support::CleanEngine engine;
    const std::string content = engine.writablePath() + "content/";
};

TEST_F(PhoneAudioTest, TheGamesTapSoundReachesTheHostAsItsM4aFileOncePreloaded) {
    // A failed install would leave the silent engine here, and the host would then record nothing.
    ASSERT_NE(dynamic_cast<stage::JniAudioEngine*>(&stage::AudioEngine::current()), nullptr);
    runScene();
    ASSERT_TRUE(AudioManager::getInstance()->loadConfigFromFile(content + "audio.json"));
    AudioManager::getInstance()->playSfx("tap");
    EXPECT_EQ(takeCalls(), Calls{"preload(\"sound/tap.m4a\")"});
    frame();
    EXPECT_EQ(takeCalls(), Calls{}) << "nothing plays before the host reports the preload";

    // A host that reports twice still plays the sound once.
    EXPECT_EQ(reportPreloads(true), 1);
    // Both reports of the one preload are waiting. The next frame uses up the two of them, yet the
    // sound is played a single time.
    EXPECT_EQ(stage::JniAudioEngine::pendingReports(), 2u);
    frame();
    EXPECT_EQ(takeCalls(), Calls{"play(\"sound/tap.m4a\", false, 1.0)"});
    EXPECT_EQ(stage::JniAudioEngine::pendingReports(), 0u);
}

TEST_F(PhoneAudioTest, PreloadCompletionsRunOnTheEngineThreadAtTheNextFrame) {
    runScene();
    stage::AudioEngine& audio = stage::AudioEngine::current();
    struct Done {
        bool loaded;
        bool onEngineThread;
    };
    std::vector<Done> done;
    const std::thread::id engineThread = std::this_thread::get_id();
    // Needs no lock around done as long as completions run on the engine thread, which is what the
    // test checks. They arrive in the order asked for: the tap as loaded, the broken file as
    // failed.
    auto record = [&](bool loaded) { done.push_back({loaded, std::this_thread::get_id() == engineThread}); };
    audio.preload("sound/tap.m4a", record);
    audio.preload("sound/broken.m4a", record);
    EXPECT_EQ(reportPreloads(false), 2);
    EXPECT_TRUE(done.empty()) << "a report runs nothing on the host's thread";
    frame();
    ASSERT_EQ(done.size(), 2u);
    EXPECT_TRUE(done[0].loaded);
    EXPECT_FALSE(done[1].loaded);
    EXPECT_TRUE(done[0].onEngineThread && done[1].onEngineThread);

    // Completions owed when the engine ends are dropped: their callers may be gone.
    audio.preload("sound/tap.m4a", record);
    // The third preload is still owed at this point. The late report and the frame after it must
    // leave done at its two entries; record refers to locals, so a completion kept for longer
    // could outlive them.
    audio.end();
    reportPreloads(false);
    frame();
    EXPECT_EQ(done.size(), 2u);
}

TEST_F(PhoneAudioTest, EachCallReachesTheHostAndItsAnswersComeBack) {
    stage::AudioEngine& audio = stage::AudioEngine::current();
    const stage::AudioId id = audio.play("sound/tap.m4a", true, 0.5f);
    // Ids the host gives start at 0, so 0 is a valid sound; a refused play gives kInvalidAudioId
    // instead.
    ASSERT_GE(id, 0);
    EXPECT_EQ(audio.play("sound/broken.m4a", false, 1.0f), stage::kInvalidAudioId);
    EXPECT_EQ(audio.state(id), stage::AudioState::Playing);
    EXPECT_TRUE(audio.setCurrentTime(id, 12.5f));
    EXPECT_FLOAT_EQ(audio.currentTime(id), 12.5f);
    EXPECT_FLOAT_EQ(audio.duration(id), 60.0f);
    audio.pause(id);
    EXPECT_EQ(audio.state(id), stage::AudioState::Paused);
    audio.resume(id);
    audio.setVolume(id, 0.25f);
    audio.stop(id);
    EXPECT_EQ(audio.state(id), stage::AudioState::Stopped);
    // An id the host never gave.
    EXPECT_EQ(audio.state(999), stage::AudioState::Error);
    EXPECT_FALSE(audio.setCurrentTime(999, 1.0f));
    EXPECT_FLOAT_EQ(audio.duration(999), 0.0f);
    audio.uncache("sound/tap.m4a");
    audio.uncacheAll();
    audio.stopAll();
    audio.end();
    const std::string n = std::to_string(id);
    // The host's record leaves out the questions (state, currentTime, duration), but it does hold
    // the refused play and the seek on 999, so those reached the host before being turned down.
    // The values 0.5, 12.5 and 0.25 are exact in binary, so their text is exact too.
    EXPECT_EQ(takeCalls(), (Calls{"play(\"sound/tap.m4a\", true, 0.5)", "play(\"sound/broken.m4a\", false, 1.0)",
                                  "setCurrentTime(" + n + ", 12.5)", "pause(" + n + ")", "resume(" + n + ")",
                                  "setVolume(" + n + ", 0.25)", "stop(" + n + ")", "setCurrentTime(999, 1.0)",
                                  "uncache(\"sound/tap.m4a\")", "uncacheAll()", "stopAll()", "end()"}));
}

TEST_F(PhoneAudioTest, PauseAndResumeOfTheAppPauseAndResumeEverySound) {
    // The host's surface launches the game, as on a phone.
    const jvalue size[] = {{.i = 720}, {.i = 1280}, {.i = 0}, {.i = 0}, {.i = 0}, {.i = 0}};
    callHost(render_entry::kRendererClass, "nativeSurfaceChanged", "(IIIIII)V", size);
    ASSERT_NE(stage::Director::instance().runningScene(), nullptr) << "the game did not launch";
    stage::AudioEngine& audio = stage::AudioEngine::current();
    const stage::AudioId id = audio.play("sound/tap.m4a", true, 1.0f);
    // Drops the calls of the launch and of the play, so that the next takes show the pause and the
    // resume alone.
    takeCalls();

    rendererNative("nativePause");
    // One call for the whole engine rather than one for each sound. The state asked for next shows
    // that it took effect on the sound that was playing.
    EXPECT_EQ(takeCalls(), Calls{"pauseAll()"});
    EXPECT_EQ(audio.state(id), stage::AudioState::Paused);
    rendererNative("nativeResume");
    EXPECT_EQ(takeCalls(), Calls{"resumeAll()"});
    EXPECT_EQ(audio.state(id), stage::AudioState::Playing);
}

TEST_F(PhoneAudioTest, AMissingHostClassLogsOneLineAndLeavesTheGameSilent) {
    stage::LogCapture log;
    // A failed install does not leave the earlier engine in place: the silent one takes over, and
    // the host gets end() for the engine that SetUp had installed.
    EXPECT_FALSE(stage::JniAudioEngine::install("com/tessaly/stage/NoAudioHost"));
    EXPECT_EQ(log.count("audio:"), 1) << log.text();
    EXPECT_TRUE(log.contains("com/tessaly/stage/NoAudioHost"));
    EXPECT_NE(dynamic_cast<stage::SilentAudioEngine*>(&stage::AudioEngine::current()), nullptr);
    EXPECT_EQ(takeCalls(), Calls{"end()"}) << "the host's engine it replaced is ended";
    // The silent engine still completes preloads, so the game's sounds wait for nothing.
    runScene();
    bool completed = false;
    // The loaded flag is ignored, since only the completion itself matters here. It comes with the
    // frame, and the host is not asked for anything.
    stage::AudioEngine::current().preload("sound/tap.m4a", [&](bool) { completed = true; });
    frame();
    EXPECT_TRUE(completed);
    EXPECT_EQ(takeCalls(), Calls{});
}

}  // namespace
