/*
 * Runs a web-view ad from page load to display, and holds the placing, showing and hiding helpers
 * for ad views. Page callbacks decide whether a navigation stays in the view, scale the page once
 * it has loaded and retry after a pause or a failed load. They work from a copied Owner and the
 * view's tag, never from the AdsWebView, because the view can outlive it. The mark behind
 * isVisible changes only on calls that attach or detach, so a temporary hide keeps it.
 */
#include "monetisation/AdsWebView.h"

#include "monetisation/AdsPageRules.h"
#include "stage/Action.h"
#include "stage/Director.h"
#include "stage/OpenUrl.h"
#include "stage/View.h"
#include "stage/WebView.h"

namespace {

constexpr int kAdZOrder = 10000;
constexpr float kRetrySeconds = 30.0f;

bool shouldStartWebViewAd(const AdsWebView::Owner& owner, stage::WebView* view, const std::string& url) {
    // The pause is checked before the host, so during a pause even outside links are not opened.
    if (owner.isPaused()) {
        reloadLater(view);
        return false;
    }
    if (adpages::isMakerPage(url) || adpages::isAdNetworkPage(url)) return true;
    stage::openURL(url);
    return false;
}

void didFinishWebViewAd(const AdsWebView::Owner& owner, stage::WebView* view) {
    view->evaluateJs(adpages::kViewportScript);
    stage::Director& director = stage::Director::instance();
    const stage::Size window = director.visibleSize();
    // Without a native view the frame equals the window, so the scaled size is just the view's own
    // size. Otherwise a 320 wide view in a 640 wide window on a 1080 wide frame gives 1080 × 320 /
    // 640 = 540.
    const stage::Size frame = director.view() != nullptr ? director.view()->frameSize() : window;
    const stage::Size size = view->contentSize();
    view->evaluateJs(adpages::scaleScript(frame.width * size.width / window.width, size.width,
                                          frame.height * size.height / window.height, size.height));
    // The tag is the ad's id, set by placeAdView. It lets the owner be asked without reaching for
    // the ad object.
    if (owner.isShown(view->tag())) view->setVisible(true);
}

void didFailWebViewAd(stage::WebView* view, const std::string& url) {
    // Failures of other hosts' pages leave the view as it is and start no retry.
    if (!adpages::isMakerPage(url)) return;
    view->setVisible(false);
    reloadLater(view);
}

}  // namespace

void reloadLater(stage::WebView* view) {
    // The wait belongs to the view's actions, so the stopAllActions call in the ad's destructor
    // cancels it.
    view->runAction(stage::sequence(stage::make<stage::Delay>(kRetrySeconds),
                                    stage::make<stage::Call>([view] { view->reload(); })));
}

void placeAdView(stage::WebView& view, int id, stage::Size size, stage::Vec2 position) {
    view.setVisible(false);
    view.setTag(id);
    view.setContentSize(size);
    view.setAnchorPoint({0.5f, 0.5f});
    view.setPosition(position);
}

void showAdView(stage::WebView* view, bool& shown, stage::Node* parent, bool attach) {
    if (!attach) {
        view->setVisible(true);
        return;
    }
    shown = true;
    // Kept out of the tree, not cleaned up: a pending retry stays.
    view->removeFromParent(false);
    if (parent == nullptr) return;
    view->setVisible(true);
    parent->addChild(view, kAdZOrder);
}

void hideAdView(stage::WebView* view, bool& shown, bool detach) {
    if (!detach) {
        view->setVisible(false);
        return;
    }
    shown = false;
    // The mark is already cleared by now, so a view outside the tree still counts as no longer
    // shown and will not appear when its page loads.
    if (view->parent() == nullptr) return;
    view->setVisible(false);
    view->removeFromParent(false);
}

AdsWebView::AdsWebView(int id, const std::string& url, stage::Size size, stage::Vec2 position, Owner owner)
    : id_(id), position_(position), webView_(stage::make<stage::WebView>()) {
    stage::WebView& view = *webView_;
    view.setBackgroundTransparent(true);
    view.setBounces(false);
    placeAdView(view, id, size, position);
    view.setOnShouldStartLoading(
        [owner](stage::WebView* page, const std::string& to) { return shouldStartWebViewAd(owner, page, to); });
    view.setOnDidFinishLoading([owner](stage::WebView* page, const std::string&) { didFinishWebViewAd(owner, page); });
    view.setOnDidFailLoading(&didFailWebViewAd);
    // Loading starts last, so the first navigation already passes through the callbacks set above.
    view.loadUrl(url, true);
}

AdsWebView::~AdsWebView() {
    // The view may outlive the ad in a parent; its callbacks need no ad.
    webView_->stopAllActions();
}

void AdsWebView::show(stage::Node* parent, stage::Vec2 position, bool attach) {
    // (0, 0) stands for "no new position", so an ad cannot be moved to that exact point through
    // show.
    if (!(position.x == 0.0f && position.y == 0.0f) && !(position == position_)) {
        position_ = position;
        webView_->setPosition(position);
    }
    showAdView(webView_.get(), visible_, parent, attach);
}

void AdsWebView::hide(bool detach) { hideAdView(webView_.get(), visible_, detach); }
