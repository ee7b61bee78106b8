/*
 * Drives web views through static void methods of one Java class and queues what the Java side
 * reports about them. Commands leave at once through call(), each carrying the view id as its
 * first argument. Reports come in through three native callbacks, which only copy the data into a
 * shared inbox. frame() later empties that inbox and passes each report to the WebView with that
 * id, so page events reach the views only when frame() runs.
 */
#include "stage/JniWebViewHost.h"

#include <memory>
#include <utility>
#include <vector>

#include "HostReportQueue.h"
#include "stage/Jni.h"
#include "stage/Log.h"
#include "stage/WebView.h"

namespace stage {
namespace {

// What the host reported, kept until the engine's next frame.
struct Report {
    enum class Kind { Navigate, Finish, Fail };
    Kind kind;
    int viewId;
    std::string url;
};

HostReportQueue<Report>& inbox() {
    static HostReportQueue<Report> queue;
    return queue;
}

// The URL is copied into a std::string here because the jstring is a local reference, valid only
// until the native callback returns.
void post(JNIEnv* env, Report::Kind kind, jint viewId, jstring url) {
    inbox().push(Report{kind, static_cast<int>(viewId), Jni::toString(env, url)});
}

// The answer is false for every URL and is given at once. The URL itself reaches WebView::navigate
// later, when frame() takes the report.
jboolean JNICALL onShouldStartLoading(JNIEnv* env, jclass, jint viewId, jstring url) {
    post(env, Report::Kind::Navigate, viewId, url);
    return JNI_FALSE;
}
void JNICALL onDidFinishLoading(JNIEnv* env, jclass, jint viewId, jstring url) {
    post(env, Report::Kind::Finish, viewId, url);
}
void JNICALL onDidFailLoading(JNIEnv* env, jclass, jint viewId, jstring url) {
    post(env, Report::Kind::Fail, viewId, url);
}

}  // namespace

// A host is set only after the VM, the class and all three natives have been found. Each failure
// returns early and leaves the current host of WebView as it was.
bool JniWebViewHost::install(const std::string& classPath) {
    JNIEnv* env = Jni::env();
    if (env == nullptr) {
        log("web view: no Java VM, pages are drawn as placeholders");
        return false;
    }
    JniLocalFrame frame(env);
    jclass type = Jni::findClass(env, classPath.c_str());
    if (type == nullptr) {
        log("web view: no Java class %s, pages are drawn as placeholders", classPath.c_str());
        return false;
    }
    const JNINativeMethod natives[] = {
        {const_cast<char*>("onShouldStartLoading"), const_cast<char*>("(ILjava/lang/String;)Z"),
         reinterpret_cast<void*>(&onShouldStartLoading)},
        {const_cast<char*>("onDidFinishLoading"), const_cast<char*>("(ILjava/lang/String;)V"),
         reinterpret_cast<void*>(&onDidFinishLoading)},
        {const_cast<char*>("onDidFailLoading"), const_cast<char*>("(ILjava/lang/String;)V"),
         reinterpret_cast<void*>(&onDidFailLoading)},
    };
    if (!Jni::registerNatives(classPath.c_str(), natives, 3)) {
        log("web view: %s lacks the web view natives, pages are drawn as placeholders", classPath.c_str());
        return false;
    }
    // Set last, so the Java class can already report back when the first view is created.
    WebView::setHost(std::make_unique<JniWebViewHost>(classPath));
    return true;
}

JniWebViewHost::JniWebViewHost(std::string classPath) : classPath_(std::move(classPath)) {}

// Nothing is returned, so a missing VM, class or method makes the command do nothing. Signatures
// passed here must end in V, as only the void call function is used.
template <class... Args>
void JniWebViewHost::call(const char* name, const char* signature, Args... args) {
    JNIEnv* env = Jni::env();
    if (env == nullptr) return;
    JniLocalFrame frame(env, static_cast<jint>(4 + sizeof...(Args)));
    JniMethod method = Jni::findStaticMethod(classPath_.c_str(), name, signature);
    if (!method) return;
    // The extra element keeps the array from having length zero if a command has no arguments.
    const jvalue values[sizeof...(Args) + 1] = {Jni::toValue(env, args)...};
    env->CallStaticVoidMethodA(method.type, method.id, values);
    // A pending Java exception would make the next JNI call invalid, so it is cleared before
    // control goes back to the engine.
    Jni::clearException(env, name);
}

void JniWebViewHost::create(int viewId) { call("create", "(I)V", viewId); }
void JniWebViewHost::remove(int viewId) { call("remove", "(I)V", viewId); }
void JniWebViewHost::setVisible(int viewId, bool visible) { call("setVisible", "(IZ)V", viewId, visible); }
void JniWebViewHost::setRect(int viewId, const PixelRect& r) {
    call("setRect", "(IIIII)V", viewId, r.x, r.y, r.width, r.height);
}
void JniWebViewHost::loadUrl(int viewId, const std::string& url, bool clearCache) {
    call("loadUrl", "(ILjava/lang/String;Z)V", viewId, url, clearCache);
}
void JniWebViewHost::reload(int viewId) { call("reload", "(I)V", viewId); }
void JniWebViewHost::evaluateJs(int viewId, const std::string& script) {
    call("evaluateJs", "(ILjava/lang/String;)V", viewId, script);
}
void JniWebViewHost::setBackgroundTransparent(int viewId, bool transparent) {
    call("setBackgroundTransparent", "(IZ)V", viewId, transparent);
}
void JniWebViewHost::setBounces(int viewId, bool bounces) { call("setBounces", "(IZ)V", viewId, bounces); }
void JniWebViewHost::setFocusable(int viewId, bool focusable) {
    call("setFocusable", "(IZ)V", viewId, focusable);
}

void JniWebViewHost::frame() {
    for (const Report& report : inbox().take()) {
        // A callback may remove any view: look each one up when its turn comes.
        WebView* view = WebView::findByHostId(report.viewId);
        // A report can outlive its view, as it waits in the inbox while the view may be removed.
        // Such a report is dropped.
        if (view == nullptr) continue;
        switch (report.kind) {
            case Report::Kind::Navigate: view->navigate(report.url); break;
            case Report::Kind::Finish: view->finishLoading(); break;
            case Report::Kind::Fail: view->failLoading(); break;
        }
    }
}

std::size_t JniWebViewHost::pendingReports() { return inbox().size(); }

}  // namespace stage
