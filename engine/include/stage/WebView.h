#pragma once
#include <functional>
#include <string>
#include <vector>

#include "stage/Label.h"
#include "stage/Node.h"

namespace stage {

/// An embedded web page placed like any node. This engine keeps the page
/// model (URL, navigation callbacks, scripts run) and draws a framed
/// placeholder with the URL; fetching and showing pages is the job of a page
/// loader installed with setPageLoader (none yet: loads stay pending until
/// the loader, the host or a test reports them finished or failed).
///
/// Every navigation, including loadUrl and reload, first asks the
/// should-start callback; a "no" leaves the current page as it was.
/// Anchor (0.5, 0.5).
class WebView : public Node {
public:
    using ShouldStart = std::function<bool(WebView* view, const std::string& url)>;
    using LoadEvent = std::function<void(WebView* view, const std::string& url)>;
    /// Starts fetching a page for a view whose navigation was accepted.
    using PageLoader = std::function<void(WebView& view, const std::string& url)>;

    WebView();
    const char* className() const override { return "WebView"; }

    /// Navigates to a URL; with `clearCache` the page's cached data is not used.
    /// False when the should-start callback refused it.
    bool loadUrl(const std::string& url, bool clearCache = false);
    /// Loads the current page again (nothing when there is none).
    bool reload();
    /// A navigation the page itself asks for (a link, a redirect).
    bool navigate(const std::string& url) { return startLoad(url, false); }
    /// The page in the view (the last accepted URL); empty before the first.
    const std::string& url() const { return url_; }
    bool isLoading() const { return loading_; }
    /// Whether the last accepted load asked for a cleared cache.
    bool lastLoadClearedCache() const { return clearedCache_; }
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

    void setBackgroundTransparent(bool transparent) { transparent_ = transparent; }
    bool isBackgroundTransparent() const { return transparent_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool bounces() const { return bounces_; }
    void setFocusable(bool focusable) { focusable_ = focusable; }
    bool isFocusable() const { return focusable_; }

    /// Installs what fetches pages for every web view (empty: nothing fetches).
    static void setPageLoader(PageLoader loader);

    void draw(Canvas& canvas, const DrawState& state) override;

private:
    bool startLoad(const std::string& url, bool clearCache);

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
};

}  // namespace stage
