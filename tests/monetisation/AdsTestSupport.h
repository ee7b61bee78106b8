#pragma once
// Shared set-up for the ad, consent and login tests: one Java VM per process
// with the recording Java test host on its class path, so every check looks at
// what the host actually received; a clean engine and store per test; the ad
// manager rebuilt per test; and a loopback HTTP server.
#include <gtest/gtest.h>
#include <jni.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../screens/OpeningSceneResources.h"
#include "GameState.h"
#include "EngineState.h"
#include "HeadlessApp.h"
#include "LoopbackHttp.h"
#include "app/Game.h"
#include "monetisation/AdsManager.h"
#include "monetisation/ConsentManager.h"
#include "monetisation/QUILP.h"
#include "services/BuildSettings.h"
#include "services/DataManager.h"
#include "services/LocaleManager.h"
#include "stage/Director.h"
#include "stage/HttpClient.h"
#include "stage/Jni.h"
#include "stage/Ref.h"

namespace adstest {

constexpr const char* kHostClass = "com/tessaly/gameengine/CommonFunction";

// The VM of the process, made on first use and never destroyed (a second one cannot be made).
inline bool ensureJavaVM() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        std::string classPath = std::string("-Djava.class.path=") + VELVETINE_JNI_TEST_HOST_JAR;
        // -Xcheck:jni reports misuse of the bridge; the tests fail on its warnings.
        JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                                  {const_cast<char*>("-Xcheck:jni"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        JavaVM* vm = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return;
        stage::Jni::setJavaVM(vm);
        ready = true;
    });
    return ready;
}

// Drives the Java test host directly (not through the bridge under test).
class Host {
public:
    static void reset() { callStatic("reset", "()V"); }

    // The host calls since the last take, one entry each: name(arg, arg) with texts in quotes.
    static std::vector<std::string> takeCalls() {
        std::vector<std::string> calls;
        JNIEnv* env = stage::Jni::env();
        jclass host = env->FindClass(kHostClass);
        jmethodID id = env->GetStaticMethodID(host, "takeCalls", "()Ljava/lang/String;");
        auto text = static_cast<jstring>(env->CallStaticObjectMethod(host, id));
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            env->ExceptionClear();
            ADD_FAILURE() << "the test host threw in takeCalls";
            text = nullptr;
        }
        std::string joined = stage::Jni::toString(env, text);
        env->DeleteLocalRef(text);
        env->DeleteLocalRef(host);
        std::istringstream lines(joined);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) calls.push_back(line);
        return calls;
    }

    // What a host method answers from now on ("true" for a readiness query).
    static void setResult(const char* method, const char* value) {
        JNIEnv* env = stage::Jni::env();
        jstring name = env->NewStringUTF(method);
        jstring answer = value != nullptr ? env->NewStringUTF(value) : nullptr;
        callStatic("setResult", "(Ljava/lang/String;Ljava/lang/String;)V", name, answer);
        env->DeleteLocalRef(name);
        if (answer != nullptr) env->DeleteLocalRef(answer);
    }

    // Sends an ad event through the native method, as the host's ad listeners do.
    static void fireAdEvent(const char* nativeMethod) {
        JNIEnv* env = stage::Jni::env();
        jstring name = env->NewStringUTF(nativeMethod);
        callStatic("fireAdEvent", "(Ljava/lang/String;)V", name);
        env->DeleteLocalRef(name);
    }

private:
    template <class... Args>
    static void callStatic(const char* name, const char* signature, Args... args) {
        JNIEnv* env = stage::Jni::env();
        jclass host = env->FindClass(kHostClass);
        ASSERT_NE(host, nullptr) << "the test host is not on the class path";
        jmethodID id = env->GetStaticMethodID(host, name, signature);
        env->CallStaticVoidMethod(host, id, args...);
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            env->ExceptionClear();
            ADD_FAILURE() << "the test host threw in " << name;
        }
        env->DeleteLocalRef(host);
    }
};

// Drops the scenes and every game singleton a screen test of the ads made, and
// forgets the host's records, so the next test starts from nothing.
inline void dropGameState() {
    support::resetGameState();
    Host::reset();
}

// Runs `shoot` once for each screenshot shape, in a fresh headless app of that
// shape with the English sample texts and a context built for it; the game
// state is dropped after each.
inline void onEveryScreenshotShape(
    const std::function<void(support::HeadlessApp& app, const opening_test::ScreenShape& shape)>& shoot) {
    for (const opening_test::ScreenShape& shape : opening_test::screenshotShapes()) {
        support::HeadlessConfig config;
        config.frameSize = shape.frame;
        config.safeArea = shape.safeArea;
        support::HeadlessApp app(config);
        opening_test::useSampleContent(app.writablePath(), false);
        DataManager::getInstance()->saveData("mySelectLanguage", 3, true);
        Game::destroyInstance();
        LocaleManager::destroyInstance();
        AdsManager::destroyInstance();
        Game::getInstance();
        shoot(app, shape);
        dropGameState();
    }
}

// The calls in `calls` whose name starts with `prefix`.
inline std::vector<std::string> callsNamed(const std::vector<std::string>& calls, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& call : calls)
        if (call.rfind(prefix, 0) == 0) out.push_back(call);
    return out;
}

inline std::string joined(const std::vector<std::string>& calls) {
    std::string out;
    for (const std::string& call : calls) out += call + "\n";
    return out;
}

// A clean engine (fresh store in a new folder), default build settings, the
// host reset, and no ad manager: each test builds its own.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ensureJavaVM()) << "no Java VM";
        engine_.emplace();
        support::resetGameState();
        BuildSettings::getInstance()->reset();
        Host::reset();
    }
    void TearDown() override {
        support::resetGameState();
        Host::reset();
        engine_.reset();
    }

    // A fresh ad manager, with the host calls of its making dropped.
    AdsManager& freshAds() {
        AdsManager::destroyInstance();
        AdsManager* ads = AdsManager::getInstance();
        Host::takeCalls();
        return *ads;
    }

    // Steps frames until done() or the wait is over.
    static bool pumpUntil(const std::function<bool()>& done, double seconds = 5.0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < until) {
            stage::Director::instance().mainLoop(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

private:
    std::optional<support::CleanEngine> engine_;
};

// What a loopback route answers.
struct Reply {
    int status = 200;
    std::string body;
    // Sleep before answering (for timeouts).
    int delayMs = 0;
    // Promise more bytes than are sent, then drop the connection.
    bool cutOff = false;
};

// A real HTTP server on 127.0.0.1 that records the requests it got and
// answers every path with the current reply.
class LoopbackServer {
public:
    struct Seen {
        std::string method;
        std::string path;
        std::string authorization;
        std::string body;
    };

    LoopbackServer()
        : http_([this](httplib::Server& server) {
              auto handler = [this](const httplib::Request& req, httplib::Response& res) { respond(req, res); };
              server.Get(".*", handler);
              server.Post(".*", handler);
          }) {}

    void answer(Reply reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        reply_ = std::move(reply);
    }
    std::vector<Seen> seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }
    void forget() {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.clear();
    }
    std::string base() const { return http_.url(); }
    std::string url(const std::string& path) const { return http_.url(path); }

private:
    void respond(const httplib::Request& req, httplib::Response& res) {
        Reply reply;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            seen_.push_back({req.method, req.path, req.get_header_value("Authorization"), req.body});
            reply = reply_;
        }
        if (reply.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
        res.status = reply.status;
        if (reply.cutOff) {
            const std::string part = reply.body.substr(0, reply.body.size() / 2);
            res.set_content_provider(reply.body.size() + 100, "application/json",
                                     [part](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset == 0) sink.write(part.data(), part.size());
                                         return offset == 0;
                                     });
            return;
        }
        res.set_content(reply.body, "application/json");
    }

    std::mutex mutex_;
    Reply reply_;
    std::vector<Seen> seen_;
    support::LoopbackHttp http_;  // last: stops before the members its handler uses
};

}  // namespace adstest
