#include "stage/WebView.h"

#include <algorithm>

#include "stage/Canvas.h"
#include "stage/FileLookup.h"

namespace stage {
namespace {
WebView::PageLoader& pageLoader() {
    static WebView::PageLoader loader;
    return loader;
}
// The caption font: the content's copy when it ships one, else the system's.
std::string captionFont() {
    static const std::string font = FileLookup::exists("DejaVuSans.ttf")
                                        ? std::string("DejaVuSans.ttf")
                                        : std::string("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return font;
}
}  // namespace

WebView::WebView() : caption_(make<Label>()) {
    setAnchorPoint({0.5f, 0.5f});
    caption_->setFontFile(captionFont());
    caption_->setFontSize(18);
    caption_->setTextColor(Color(60, 60, 60));
    caption_->setAlignment(TextHAlign::Center, TextVAlign::Center);
}

void WebView::setPageLoader(PageLoader loader) { pageLoader() = std::move(loader); }

bool WebView::startLoad(const std::string& url, bool clearCache) {
    RefPtr<WebView> keep(this);  // a callback may remove the view
    if (shouldStart_ && !shouldStart_(this, url)) return false;
    url_ = url;
    loading_ = true;
    clearedCache_ = clearCache;
    history_.push_back(url);
    caption_->setString(url);
    if (pageLoader()) pageLoader()(*this, url);
    return true;
}

bool WebView::loadUrl(const std::string& url, bool clearCache) { return startLoad(url, clearCache); }

bool WebView::reload() {
    if (url_.empty()) return false;
    return startLoad(url_, false);
}

void WebView::evaluateJs(const std::string& script) { scripts_.push_back(script); }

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
    Size size = contentSize();
    Rect world = state.toWorld.apply(Rect(0, 0, size.width, size.height));
    if (!transparent_) canvas.fillRect(world, Color(245, 245, 245), state.opacity);
    canvas.strokeRect(world, Color(90, 90, 90), state.opacity, 3.0f);
    Size box(std::max(0.0f, size.width - 20.0f), 0);
    if (caption_->dimensions() != box) caption_->setDimensions(box);
    caption_->setPosition(size.width * 0.5f, size.height * 0.5f);
    canvas.pushClip(world);
    caption_->visit(canvas, state);
    canvas.popClip();
}

}  // namespace stage
