#include "monetisation/AdsClick.h"

#include "monetisation/AdsManager.h"
#include "monetisation/AdsPageRules.h"
#include "monetisation/AdsWebView.h"
#include "stage/OpenUrl.h"
#include "stage/WebView.h"

namespace {

bool shouldStartClickAd(stage::WebView*, const std::string& url) {
    AdsManager* ads = AdsManager::_instance;
    if (adpages::contains(url, "_OK")) {
        if (ads != nullptr && ads->getClickAdReward()) ads->onAdsClickOK();
        return false;
    }
    if (adpages::contains(url, "_NG")) {
        if (ads != nullptr) ads->onAdsClickNG();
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

AdsClick::AdsClick(int id, const std::string& url, stage::Size size, stage::Vec2 position)
    : id_(id), webView_(stage::make<stage::WebView>()), url_(url) {
    stage::WebView& view = *webView_;
    view.setVisible(false);
    view.setTag(id);
    view.setContentSize(size);
    view.setAnchorPoint({0.5f, 0.5f});
    view.setPosition(position);
    view.setOnShouldStartLoading(&shouldStartClickAd);
    view.setOnDidFailLoading(&didFailClickAd);
    view.loadUrl(url);
}

AdsClick::~AdsClick() { webView_->stopAllActions(); }

void AdsClick::show(stage::Node* parent, bool attach) {
    if (!attach) {
        webView_->setVisible(true);
        return;
    }
    visible_ = true;
    attachAdView(webView_.get(), parent);
}

void AdsClick::hide(bool detach) {
    if (detach) {
        visible_ = false;
        detachAdView(webView_.get());
    } else {
        webView_->setVisible(false);
    }
    webView_->loadUrl(url_);
}
