#include "monetisation/AdsClick.h"

#include "monetisation/AdsPageRules.h"
#include "monetisation/AdsWebView.h"
#include "stage/OpenUrl.h"
#include "stage/WebView.h"

namespace {

bool shouldStartClickAd(const AdsClick::Owner& owner, const std::string& url) {
    if (adpages::contains(url, "_OK")) {
        owner.onOK();
        return false;
    }
    if (adpages::contains(url, "_NG")) {
        owner.onNG();
        return false;
    }
    if (adpages::contains(url, "click-reward")) return true;
    stage::openURL(url);
    return false;
}

void didFailClickAd(stage::WebView* view, const std::string&) {
    view->setVisible(false);
    reloadLater(view);
}

}  // namespace

AdsClick::AdsClick(int id, const std::string& url, stage::Size size, stage::Vec2 position, Owner owner)
    : id_(id), webView_(stage::make<stage::WebView>()), url_(url) {
    stage::WebView& view = *webView_;
    placeAdView(view, id, size, position);
    view.setOnShouldStartLoading(
        [owner](stage::WebView*, const std::string& to) { return shouldStartClickAd(owner, to); });
    view.setOnDidFailLoading(&didFailClickAd);
    view.loadUrl(url);
}

AdsClick::~AdsClick() { webView_->stopAllActions(); }

void AdsClick::show(stage::Node* parent, bool attach) { showAdView(webView_.get(), visible_, parent, attach); }

void AdsClick::hide(bool detach) {
    hideAdView(webView_.get(), visible_, detach);
    webView_->loadUrl(url_);
}
