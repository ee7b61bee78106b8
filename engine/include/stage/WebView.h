#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stage/Label.h"
#include "stage/Node.h"
#include "stage/WebViewHost.h"

namespace stage {

/// An embedded web page placed like any node. The node keeps the page model
/// (URL, title, navigation callbacks, scripts run). Two ways to show pages:
///  - a WebViewHost (setHost: the phone's native views) gets every operation
///    and, once a frame, each view's visibility and place in pixels;
///  - without one, the node draws a framed placeholder with the page's title
///    and URL, and a page loader (setPageLoader, e.g. httpPageLoader()) fetches
///    pages and reports them finished or failed. Without either, loads stay
///    pending until a test reports them.
///
/// A navigation the page starts itself (navigate: a link, a script, a
/// redirect) first asks the should-start callback; a "no" leaves the current
/// page as it was. Loads the program asks for (loadUrl, reload) are loaded
/// without asking: the callback judges where a page goes, not what the
/// program shows. A shown view takes the touches that fall on it. Anchor (0.5, 0.5).
class WebView : public Node {
public:
    using ShouldStart = std::function<bool(WebView* view, const std::string& url)>;
    using LoadEvent = std::function<void(WebView* view, const std::string& url)>;
    /// Starts fetching a page for a view whose navigation was accepted.
    using PageLoader = std::function<void(WebView& view, const std::string& url)>;

    WebView();
    ~WebView() override;
    const char* className() const override { return "WebView"; }

    /// The view's name towards the host (unique in the process, never 0).
    int hostId() const { return hostId_; }
    /// The live view with that host id, or null.
    static WebView* findByHostId(int hostId);

    /// Loads a URL; with `clearCache` the page's cached data is not used.
    void loadUrl(const std::string& url, bool clearCache = false);
    /// Loads the current page again; false when there is none.
    bool reload();
    /// A navigation the page itself asks for (a link, a redirect); false when
    /// the should-start callback refused it.
    bool navigate(const std::string& url);
    /// The page in the view (the last accepted URL); empty before the first.
    const std::string& url() const { return url_; }
    bool isLoading() const { return loading_; }
    /// Whether the last accepted load asked for a cleared cache.
    bool lastLoadClearedCache() const { return clearedCache_; }
    /// The page's title as the loader found it; empty until then.
    const std::string& pageTitle() const { return title_; }
    void setPageTitle(const std::string& title);
    /// Every accepted URL in order, reloads included.
    const std::vector<std::string>& loadHistory() const { return history_; }

    /// Runs a script in the page (recorded; run by the page loader when there is one).
    void evaluateJs(const std::string& script);
    const std::vector<std::string>& evaluatedScripts() const { return scripts_; }

    void setOnShouldStartLoading(ShouldStart callback) { shouldStart_ = std::move(callback); }
    void setOnDidFinishLoading(LoadEvent callback) { didFinish_ = std::move(callback); }
    void setOnDidFailLoading(LoadEvent callback) { didFail_ = std::move(callback); }

    /// The page loader reports the end of the current load.
    void finishLoading();
    void failLoading();

    void setBackgroundTransparent(bool transparent);
    bool isBackgroundTransparent() const { return transparent_; }
    void setBounces(bool bounces);
    bool bounces() const { return bounces_; }
    void setFocusable(bool focusable);
    bool isFocusable() const { return focusable_; }

    /// Installs what fetches pages for every web view (empty: nothing fetches).
    /// A loader that sends HTTP requests names the view as their owner: a
    /// destroyed view cancels them.
    static void setPageLoader(PageLoader loader);
    /// Installs the platform's native views (null: none). Views made before
    /// keep living without one; install it at launch, before the first view.
    static void setHost(std::unique_ptr<WebViewHost> host);
    static WebViewHost* host();
    /// Sends each live view's visibility (visible in the running scene) and
    /// place in pixels to the host, when they changed. Runs once a frame while
    /// a host is installed.
    static void syncWithHost();

    void draw(Canvas& canvas, const DrawState& state) override;

private:
    void startLoad(const std::string& url, bool clearCache, bool isReload);
    void refreshCaption();

    int hostId_ = 0;
    bool hostVisible_ = false;
    PixelRect hostRect_;
    std::string title_;
    std::string url_;
    bool loading_ = false;
    bool clearedCache_ = false;
    std::vector<std::string> history_;
    std::vector<std::string> scripts_;
    ShouldStart shouldStart_;
    LoadEvent didFinish_;
    LoadEvent didFail_;
    bool transparent_ = false;
    bool bounces_ = true;
    bool focusable_ = true;
    RefPtr<Label> caption_;
    RefPtr<Label> titleCaption_;
};

}  // namespace stage
