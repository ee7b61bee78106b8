#include "stage/WebView.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "stage/Canvas.h"
#include "stage/Director.h"
#include "stage/FileLookup.h"
#include "stage/HttpClient.h"
#include "stage/Touch.h"
#include "stage/View.h"

namespace stage {
namespace {
constexpr const char* kHostStepKey = "stage.webview.host";

WebView::PageLoader& pageLoader() {
    static WebView::PageLoader loader;
    return loader;
}
std::unique_ptr<WebViewHost>& installedHost() {
    static std::unique_ptr<WebViewHost> host;
    return host;
}
std::unordered_map<int, WebView*>& liveViews() {
    static std::unordered_map<int, WebView*> views;
    return views;
}
int nextHostId() {
    static int next = 0;
    return ++next;
}
// The host hears from the views once a frame; a director reset drops the
// step, so every new view asks for it again.
void ensureHostStepped() {
    if (!installedHost()) return;
    Scheduler& scheduler = Director::instance().scheduler();
    static int stepTarget;
    if (scheduler.isScheduled(&stepTarget, kHostStepKey)) return;
    scheduler.schedule(&stepTarget, kHostStepKey, [](float) {
        if (WebViewHost* host = installedHost().get()) host->frame();
        WebView::syncWithHost();
    });
}
// The caption font: the content's copy when it ships one, else the system's.
std::string captionFont() {
    static const std::string font = FileLookup::exists("DejaVuSans.ttf")
                                        ? std::string("DejaVuSans.ttf")
                                        : std::string("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return font;
}
RefPtr<Label> makeCaption(float size, Color color) {
    RefPtr<Label> label(make<Label>());
    label->setFontFile(captionFont());
    label->setFontSize(size);
    label->setTextColor(color);
    label->setAlignment(TextHAlign::Center, TextVAlign::Center);
    return label;
}
}  // namespace

WebView::WebView()
    : hostId_(nextHostId()),
      caption_(makeCaption(18, Color(60, 60, 60))),
      titleCaption_(makeCaption(26, Color(30, 30, 30))) {
    setAnchorPoint({0.5f, 0.5f});
    // A page takes the touches on it, as the phone's view over the surface does.
    auto* touches = make<TouchListener>();
    touches->swallowTouches = true;
    touches->onBegan = [this](const Touch& touch) { return containsWorldPoint(touch.location); };
    addTouchListener(touches);
    liveViews()[hostId_] = this;
    if (WebViewHost* h = host()) {
        h->create(hostId_);
        ensureHostStepped();
    }
}

WebView::~WebView() {
    liveViews().erase(hostId_);
    if (pageLoader()) HttpClient::instance().cancelAll(this);
    if (WebViewHost* h = host()) h->remove(hostId_);
}

WebView* WebView::findByHostId(int hostId) {
    auto found = liveViews().find(hostId);
    return found == liveViews().end() ? nullptr : found->second;
}

void WebView::setPageLoader(PageLoader loader) { pageLoader() = std::move(loader); }

void WebView::setHost(std::unique_ptr<WebViewHost> host) {
    installedHost() = std::move(host);
    ensureHostStepped();
}

WebViewHost* WebView::host() { return installedHost().get(); }

void WebView::syncWithHost() {
    WebViewHost* h = host();
    if (h == nullptr) return;
    View* view = View::current();
    for (auto& entry : liveViews()) {
        WebView& web = *entry.second;
        const bool visible = web.isRunning() && web.isVisibleInTree();
        if (visible != web.hostVisible_) {
            web.hostVisible_ = visible;
            h->setVisible(web.hostId_, visible);
        }
        if (view == nullptr) continue;
        Rect world = web.worldBoundingBox();
        Vec2 topLeft = view->designToPixel({world.minX(), world.maxY()});
        PixelRect rect{static_cast<int>(std::lround(topLeft.x)), static_cast<int>(std::lround(topLeft.y)),
                       static_cast<int>(std::lround(world.size.width * view->scale())),
                       static_cast<int>(std::lround(world.size.height * view->scale()))};
        if (rect != web.hostRect_) {
            web.hostRect_ = rect;
            h->setRect(web.hostId_, rect);
        }
    }
}

void WebView::startLoad(const std::string& url, bool clearCache, bool isReload) {
    url_ = url;
    loading_ = true;
    clearedCache_ = clearCache;
    history_.push_back(url);
    title_.clear();
    refreshCaption();
    if (WebViewHost* h = host()) {
        if (isReload)
            h->reload(hostId_);
        else
            h->loadUrl(hostId_, url, clearCache);
    } else if (pageLoader()) {
        pageLoader()(*this, url);
    }
}

void WebView::loadUrl(const std::string& url, bool clearCache) { startLoad(url, clearCache, false); }

bool WebView::reload() {
    if (url_.empty()) return false;
    startLoad(url_, false, true);
    return true;
}

bool WebView::navigate(const std::string& url) {
    RefPtr<WebView> keep(this);  // the callback may remove the view
    if (shouldStart_ && !shouldStart_(this, url)) return false;
    startLoad(url, false, false);
    return true;
}

void WebView::evaluateJs(const std::string& script) {
    scripts_.push_back(script);
    if (WebViewHost* h = host()) h->evaluateJs(hostId_, script);
}

void WebView::setPageTitle(const std::string& title) {
    title_ = title;
    refreshCaption();
}

void WebView::refreshCaption() {
    caption_->setString(url_);
    titleCaption_->setString(title_);
}

void WebView::setBackgroundTransparent(bool transparent) {
    transparent_ = transparent;
    if (WebViewHost* h = host()) h->setBackgroundTransparent(hostId_, transparent);
}

void WebView::setBounces(bool bounces) {
    bounces_ = bounces;
    if (WebViewHost* h = host()) h->setBounces(hostId_, bounces);
}

void WebView::setFocusable(bool focusable) {
    focusable_ = focusable;
    if (WebViewHost* h = host()) h->setFocusable(hostId_, focusable);
}

void WebView::finishLoading() {
    if (!loading_) return;
    loading_ = false;
    RefPtr<WebView> keep(this);
    if (didFinish_) didFinish_(this, url_);
}

void WebView::failLoading() {
    if (!loading_) return;
    loading_ = false;
    RefPtr<WebView> keep(this);
    if (didFail_) didFail_(this, url_);
}

void WebView::draw(Canvas& canvas, const DrawState& state) {
    // The host's native view covers this place on the phone.
    if (host() != nullptr) return;
    Size size = contentSize();
    Rect world = state.toWorld.apply(Rect(0, 0, size.width, size.height));
    if (!transparent_) canvas.fillRect(world, Color(245, 245, 245), state.opacity);
    canvas.strokeRect(world, Color(90, 90, 90), state.opacity, 3.0f);
    Size box(std::max(0.0f, size.width - 20.0f), 0);
    canvas.pushClip(world);
    // The title above the middle, the URL below it.
    const float gap = title_.empty() ? 0.0f : 24.0f;
    for (Label* label : {titleCaption_.get(), caption_.get()}) {
        if (label->dimensions() != box) label->setDimensions(box);
    }
    titleCaption_->setPosition(size.width * 0.5f, size.height * 0.5f + gap);
    caption_->setPosition(size.width * 0.5f, size.height * 0.5f - gap);
    if (!title_.empty()) titleCaption_->visit(canvas, state);
    caption_->visit(canvas, state);
    canvas.popClip();
}

}  // namespace stage
