// The engine's web views on the Java host, in a real VM with -Xcheck:jni:
// what the host receives for each operation, and the host's reports made on
// Java threads of its own, seen on the engine's thread in the next frame.
#include <gtest/gtest.h>
#include <jni.h>

#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "EngineState.h"
#include "stage/Director.h"
#include "stage/Jni.h"
#include "stage/JniWebViewHost.h"
#include "stage/Scene.h"
#include "stage/View.h"
#include "stage/WebView.h"

namespace {

constexpr const char* kHostClass = "com/tessaly/stage/WebViewHost";

jclass hostClass(JNIEnv* env) { return stage::Jni::findClass(env, kHostClass); }

std::vector<std::string> takeCalls() {
    JNIEnv* env = stage::Jni::env();
    stage::JniLocalFrame frame(env);
    jclass host = hostClass(env);
    jmethodID id = env->GetStaticMethodID(host, "takeCalls", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(env->CallStaticObjectMethod(host, id));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        ADD_FAILURE() << "takeCalls threw";
        return {};
    }
    std::istringstream lines(stage::Jni::toString(env, text));
    std::vector<std::string> calls;
    for (std::string line; std::getline(lines, line);) calls.push_back(line);
    return calls;
}

// The host's reports from a Java thread of its own; the number of yes answers.
int reportFromThread(int viewId, const char* kind, const std::string& url, int count) {
    JNIEnv* env = stage::Jni::env();
    stage::JniLocalFrame frame(env);
    jclass host = hostClass(env);
    jmethodID id = env->GetStaticMethodID(host, "reportFromThread", "(ILjava/lang/String;Ljava/lang/String;I)I");
    jint yes = env->CallStaticIntMethod(host, id, viewId, env->NewStringUTF(kind), env->NewStringUTF(url.c_str()),
                                        count);
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        ADD_FAILURE() << "the host threw";
    }
    return yes;
}

class WebViewBackendTest : public support::EngineTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(stage::JniWebViewHost::install(kHostClass));
        takeCalls();
        stage::Director::instance().runWithScene(scene);
    }
    void frame() { stage::Director::instance().mainLoop(1.0f / 60.0f); }

    // A view whose callbacks record what they saw and on which thread.
    stage::WebView* recordedView(bool allow) {
        auto* web = stage::make<stage::WebView>();
        web->setOnShouldStartLoading([this, allow](stage::WebView*, const std::string& url) {
            seen.push_back("start " + url);
            if (std::this_thread::get_id() != engineThread) offThread = true;
            return allow;
        });
        web->setOnDidFinishLoading([this](stage::WebView* v, const std::string&) {
            seen.push_back("finish " + v->url());
            if (std::this_thread::get_id() != engineThread) offThread = true;
        });
        web->setOnDidFailLoading([this](stage::WebView* v, const std::string&) {
            seen.push_back("fail " + v->url());
            if (std::this_thread::get_id() != engineThread) offThread = true;
        });
        scene->addChild(web);
        return web;
    }

    support::CleanEngine engine;
    stage::Scene* scene = stage::make<stage::Scene>();
    std::vector<std::string> seen;
    std::thread::id engineThread = std::this_thread::get_id();
    bool offThread = false;
};

TEST_F(WebViewBackendTest, TheHostReceivesEveryOperationWithItsArguments) {
    stage::View::current()->setFrameSize({1080, 2340});
    auto* web = stage::make<stage::WebView>();
    const std::string id = std::to_string(web->hostId());
    web->setContentSize({200, 100});
    web->setPosition(320, 700);
    web->setBackgroundTransparent(true);
    web->setBounces(false);
    web->setFocusable(false);
    web->loadUrl("https://maker.example/app/apps2.php?l=ja&os=android&pn=a.b", true);
    web->loadUrl("https://maker.example/ad", false);
    web->reload();
    web->evaluateJs("document.title = \"ハート\";");
    scene->addChild(web);
    frame();
    web->setVisible(false);
    frame();
    web->removeFromParent();
    stage::AutoreleasePool::drain();

    const std::vector<std::string> expected = {
        "create(" + id + ")",
        "setBackgroundTransparent(" + id + ", true)",
        "setBounces(" + id + ", false)",
        "setFocusable(" + id + ", false)",
        "loadUrl(" + id + ", \"https://maker.example/app/apps2.php?l=ja&os=android&pn=a.b\", true)",
        "loadUrl(" + id + ", \"https://maker.example/ad\", false)",
        "reload(" + id + ")",
        "evaluateJs(" + id + ", \"document.title = \"ハート\";\")",
        "setVisible(" + id + ", true)",
        // (220, 750) units at 1.6875 pixels a unit, y from the top of 2340.
        "setRect(" + id + ", 371, 1074, 338, 169)",
        "setVisible(" + id + ", false)",
        "remove(" + id + ")",
    };
    EXPECT_EQ(takeCalls(), expected);
}

TEST_F(WebViewBackendTest, ReportsFromAJavaThreadRunOnTheEngineThreadInTheNextFrame) {
    stage::WebView* web = recordedView(true);
    web->loadUrl("https://maker.example/first");
    frame();  // its place goes to the host
    seen.clear();
    takeCalls();
    const int id = web->hostId();

    // The page asks to navigate: the host is told no, the engine decides next frame.
    EXPECT_EQ(reportFromThread(id, "start", "https://maker.example/next", 1), 0);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(stage::JniWebViewHost::pendingReports(), 1u);
    frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"start https://maker.example/next"}));
    // Accepted: the engine loads it on the host.
    const std::string loaded = "loadUrl(" + std::to_string(id) + ", \"https://maker.example/next\", false)";
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{loaded}));

    reportFromThread(id, "finish", "https://maker.example/next", 1);
    EXPECT_EQ(seen.size(), 1u);
    frame();
    EXPECT_EQ(seen.back(), "finish https://maker.example/next");
    web->reload();
    reportFromThread(id, "fail", "https://maker.example/next", 1);
    frame();
    EXPECT_EQ(seen.back(), "fail https://maker.example/next");
    EXPECT_FALSE(offThread);

    // A refused navigation loads nothing; a report for a view that is gone is dropped.
    stage::WebView* strict = recordedView(false);
    reportFromThread(strict->hostId(), "start", "https://elsewhere.example/", 1);
    frame();
    EXPECT_EQ(seen.back(), "start https://elsewhere.example/");
    for (const std::string& call : takeCalls()) EXPECT_EQ(call.rfind("loadUrl", 0), std::string::npos) << call;
    const std::size_t before = seen.size();
    web->removeFromParent();
    stage::AutoreleasePool::drain();
    reportFromThread(id, "start", "https://maker.example/late", 1);
    frame();
    EXPECT_EQ(seen.size(), before);
    EXPECT_EQ(stage::JniWebViewHost::pendingReports(), 0u);
}

TEST_F(WebViewBackendTest, TenThousandReportsFromTwoJavaThreadsWhileFramesRunAreEachSeenOnce) {
    stage::WebView* web = recordedView(false);
    const int id = web->hostId();
    constexpr int kPerThread = 5000;
    std::atomic<int> running{2};
    std::atomic<int> yes{0};
    auto sender = [&](const std::string& url) {
        yes += reportFromThread(id, "start", url, kPerThread);
        --running;
    };
    std::thread a(sender, "https://maker.example/a");
    std::thread b(sender, "https://maker.example/b");
    int frames = 0;
    while (running > 0 || stage::JniWebViewHost::pendingReports() > 0) {
        frame();
        ++frames;
        std::this_thread::yield();
    }
    a.join();
    b.join();
    frame();

    EXPECT_EQ(yes, 0);
    EXPECT_FALSE(offThread);
    ASSERT_EQ(seen.size(), 2u * kPerThread) << "over " << frames << " frames";
    // Each thread's reports arrive once each, in the order it sent them.
    int nextA = 0, nextB = 0;
    for (const std::string& line : seen) {
        if (line.rfind("start https://maker.example/a#", 0) == 0)
            EXPECT_EQ(line, "start https://maker.example/a#" + std::to_string(nextA++));
        else
            EXPECT_EQ(line, "start https://maker.example/b#" + std::to_string(nextB++));
    }
    EXPECT_EQ(nextA, kPerThread);
    EXPECT_EQ(nextB, kPerThread);
}

TEST(WebViewBackendInstallTest, AMissingClassInstallsNothing) {
    support::CleanEngine engine;
    EXPECT_FALSE(stage::JniWebViewHost::install("com/tessaly/stage/NoSuchHost"));
    EXPECT_EQ(stage::WebView::host(), nullptr);
    // The lookup failure must not leave an exception behind for the next JNI call.
    EXPECT_FALSE(stage::Jni::env()->ExceptionCheck());
}

}  // namespace
