#pragma once
#include <jni.h>

#include <string>

#include "stage/WebViewHost.h"

namespace stage {

/// The phone's web views: each WebView node is mirrored by a native view of
/// the Java host, driven through static methods of one Java class.
///
/// The Java class (its slash path is given to install; the Android host uses
/// "com/tessaly/stage/WebViewHost") implements, all `public static`:
///
///   void create(int id)                                    (I)V
///   void remove(int id)                                    (I)V
///   void setVisible(int id, boolean visible)               (IZ)V
///   void setRect(int id, int x, int y, int width, int height)   (IIIII)V
///        pixels of the GL surface, top-left corner, y down
///   void loadUrl(int id, String url, boolean clearCache)   (ILjava/lang/String;Z)V
///   void reload(int id)                                    (I)V
///   void evaluateJs(int id, String script)                 (ILjava/lang/String;)V
///   void setBackgroundTransparent(int id, boolean on)      (IZ)V
///   void setBounces(int id, boolean on)                    (IZ)V
///   void setFocusable(int id, boolean on)                  (IZ)V
///
/// and declares these natives, which the engine registers:
///
///   static native boolean onShouldStartLoading(int id, String url)   (ILjava/lang/String;)Z
///   static native void onDidFinishLoading(int id, String url)        (ILjava/lang/String;)V
///   static native void onDidFailLoading(int id, String url)          (ILjava/lang/String;)V
///
/// Threads: the engine calls the Java methods on its own thread (the GL
/// thread); the host moves the work to its UI thread. The host may call the
/// natives from any thread (its UI thread). They only queue the news; the
/// engine reads the queue at the start of its next frame and runs everything
/// there: the view's callbacks, and what they start (loads, reloads, open-URL).
///
/// Navigation: the host asks onShouldStartLoading only for navigations the
/// page itself starts in its main frame (links, scripts, redirects), never
/// for loads the engine asked for. The answer is always false, so the Java
/// view stays where it is and nothing on the UI thread touches engine state;
/// in the next frame the engine asks the view's should-start callback and,
/// when it agrees, sends loadUrl(id, url, false) for the same URL.
///
/// Finish and fail reports end the view's current load (a report for a view
/// that is gone is dropped); the URL the host passes is for the log only.
class JniWebViewHost : public WebViewHost {
public:
    /// Registers the natives on the class and installs the host for every
    /// WebView. False, with one log line and nothing installed, when there is
    /// no VM or the class or its natives are missing. Call on the engine's thread.
    static bool install(const std::string& classPath);

    explicit JniWebViewHost(std::string classPath);

    void create(int viewId) override;
    void remove(int viewId) override;
    void setVisible(int viewId, bool visible) override;
    void setRect(int viewId, const PixelRect& rect) override;
    void loadUrl(int viewId, const std::string& url, bool clearCache) override;
    void reload(int viewId) override;
    void evaluateJs(int viewId, const std::string& script) override;
    void setBackgroundTransparent(int viewId, bool transparent) override;
    void setBounces(int viewId, bool bounces) override;
    void setFocusable(int viewId, bool focusable) override;
    /// Runs the host's news queued since the last frame, in the order it came.
    void frame() override;

    /// Reports waiting for the next frame (any thread).
    static std::size_t pendingReports();

private:
    template <class... Args>
    void call(const char* name, const char* signature, Args... args);

    std::string classPath_;
};

}  // namespace stage
