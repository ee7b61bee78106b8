// The ad manager's embedded web views: the more-app page, the house-ad icon,
// web-view ads and click ads.
#include <cstdio>

#include "app/Game.h"
#include "monetisation/AdsManager.h"
#include "monetisation/AdsPageRules.h"
#include "services/BuildSettings.h"
#include "stage/Log.h"
#include "stage/OpenUrl.h"
#include "stage/WebView.h"

namespace {

constexpr int kWebViewZOrder = 10000;
constexpr float kMoreAppTopGap = 50.0f;
constexpr float kIconHeight = 100.0f;

// `format` must hold exactly two %s, filled in argument order. The formatted path is cut at 511
// characters, and the host is joined on afterwards, so its length doesn't count towards that
// limit.
std::string makerPage(const char* format, const std::string& first, const std::string& second) {
    char path[512];
    std::snprintf(path, sizeof path, format, first.c_str(), second.c_str());
    return "https://" + BuildSettings::getInstance()->webHost() + path;
}

// The views' page callbacks may run after the manager is gone (a view stays in
// its parent), so they ask for the live instance each time.
bool livePaused() { return AdsManager::_instance != nullptr && AdsManager::_instance->isPaused(); }

AdsWebView::Owner webViewOwner() {
    return {&livePaused,
            [](int id) { return AdsManager::_instance != nullptr && AdsManager::_instance->isWebViewAdsVisible(id); }};
}

// An OK answer reaches the manager only while a reward is pending, so showClickAd must have set
// the flag first; an NG answer passes whenever the manager exists.
AdsClick::Owner clickOwner() {
    return {[] {
                AdsManager* ads = AdsManager::_instance;
                if (ads != nullptr && ads->getClickAdReward()) ads->onAdsClickOK();
            },
            [] {
                if (AdsManager::_instance != nullptr) AdsManager::_instance->onAdsClickNG();
            }};
}

// Should a page load start inside the icon?
bool shouldStartIcon(stage::WebView*, const std::string& url) {
    // While paused, a load is refused outright, before the address is looked at, so nothing opens
    // outside the game either.
    if (livePaused()) return false;
    if (adpages::isMakerPage(url)) return true;
    // Other addresses go to the system, and returning false keeps the strip on its current page.
    stage::openURL(url);
    return false;
}

}  // namespace

void AdsManager::createMoreAppPageAndIcon(const std::string& language, const std::string& packageName) {
    // Without a host both pointers stay null, and the show and hide calls below check for that.
    if (!BuildSettings::isConfigured(BuildSettings::getInstance()->webHost(), "hosts.web (more-app page, house ads)"))
        return;
    // The two formats take their arguments in opposite order: language first here, package name
    // first for the icon.
    createMoreApp(makerPage("/app/apps2.php?l=%s&os=android&pn=%s", language, packageName));
    createWebViewIcon(makerPage("/ad/android/house_top/?pn=%s&l=%s", packageName, language));
}

// ---- More-app page ---------------------------------------------------------------

void AdsManager::createMoreApp(const std::string& url) {
    // The parent may still hold the old page, so dropping our reference alone could leave it on
    // screen.
    if (moreApp_) moreApp_->removeFromParent(true);
    auto* page = stage::make<stage::WebView>();
    page->setVisible(false);
    // The gap under the safe top holds the page's back button, which a phone's view would cover.
    page->setContentSize({Game::SCREEN_SIZE.width, Game::SCREEN_SAFE_TOP - kMoreAppTopGap});
    // Anchored at its bottom middle, the page grows upwards from y 0: with a safe top of 1200 it
    // covers 0 to 1150.
    page->setAnchorPoint({0.5f, 0.0f});
    page->setPosition(Game::SCREEN_CENTER.x, 0.0f);
    page->loadUrl(url);
    moreApp_ = page;
}

void AdsManager::showMoreApp(stage::Node* parent) {
    if (!moreApp_) return;
    // Detaching first lets the page move between parents. Passing false, unlike the true in
    // createMoreApp, suits a page that will be used again.
    moreApp_->removeFromParent(false);
    if (parent != nullptr) parent->addChild(moreApp_.get(), kWebViewZOrder);
    moreApp_->setVisible(true);
}

void AdsManager::hideMoreApp() {
    if (!moreApp_ || !moreApp_->isVisible()) return;
    moreApp_->setVisible(false);
    moreApp_->removeFromParent(false);
}

// ---- House-ad icon ----------------------------------------------------------------

void AdsManager::createWebViewIcon(const std::string& url) {
    if (adsRemoved_) return;
    // A new icon starts hidden, so the flag must drop too; otherwise hideClickAd would make it
    // visible before showWebViewIcon is called.
    iconShown_ = false;
    if (icon_) icon_->removeFromParent(true);
    auto* icon = stage::make<stage::WebView>();
    icon->setVisible(false);
    icon->setFocusable(false);
    icon->setContentSize({Game::SCREEN_SIZE.width, kIconHeight});
    // The handlers are set before loadUrl so that the first load already passes through
    // shouldStartIcon.
    icon->setOnShouldStartLoading(&shouldStartIcon);
    icon->setOnDidFinishLoading([](stage::WebView*, const std::string&) {});
    icon->setOnDidFailLoading([](stage::WebView*, const std::string&) {});
    icon_ = icon;
    icon->loadUrl(url);
}

void AdsManager::showWebViewIcon(stage::Node* parent, Gravity gravity) {
    if (adsRemoved_ || !icon_) return;
    icon_->removeFromParent(false);
    // Records that the icon is wanted, apart from its actual visibility, so a click ad can hide it
    // for a while and hideClickAd knows to restore it.
    iconShown_ = true;
    // Every gravity other than Bottom places the strip at the top edge.
    if (gravity == Gravity::Bottom) {
        icon_->setAnchorPoint({0.5f, 0.0f});
        icon_->setPosition(Game::SCREEN_CENTER.x, 0.0f);
    } else {
        icon_->setAnchorPoint({0.5f, 1.0f});
        icon_->setPosition(Game::SCREEN_CENTER.x, Game::SCREEN_SIZE.height);
    }
    if (parent != nullptr) parent->addChild(icon_.get(), kWebViewZOrder);
    icon_->setVisible(true);
}

void AdsManager::hideWebViewIcon() {
    if (adsRemoved_) return;
    iconShown_ = false;
    if (!icon_) return;
    icon_->setVisible(false);
    icon_->removeFromParent(false);
}

// ---- Web-view ads -----------------------------------------------------------------

AdsWebView* AdsManager::findWebViewAd(int id) const {
    // The first match wins. createWebViewAds accepts repeated ids, so a later duplicate is reached
    // only by the calls that act on the whole list.
    for (const auto& ad : webViewAds_)
        if (ad->getId() == id) return ad.get();
    return nullptr;
}

void AdsManager::createWebViewAds(int id, const std::string& url, stage::Size size, stage::Vec2 position) {
    if (adsRemoved_) return;
    webViewAds_.push_back(std::make_unique<AdsWebView>(id, url, size, position, webViewOwner()));
}

void AdsManager::showWebViewAds(stage::Node* parent, stage::Vec2 position, bool attach) {
    if (adsRemoved_) return;
    for (auto& ad : webViewAds_) ad->show(parent, position, attach);
}

void AdsManager::showWebViewAds(int id, stage::Node* parent, stage::Vec2 position, bool attach) {
    if (adsRemoved_) return;
    if (AdsWebView* ad = findWebViewAd(id)) ad->show(parent, position, attach);
}

void AdsManager::hideWebViewAds(bool detach) {
    if (adsRemoved_) return;
    for (auto& ad : webViewAds_) ad->hide(detach);
}

void AdsManager::hideWebViewAds(int id) {
    if (adsRemoved_) return;
    if (AdsWebView* ad = findWebViewAd(id)) ad->hide(true);
}

bool AdsManager::isWebViewAdsVisible(int id) const {
    if (adsRemoved_) return false;
    AdsWebView* ad = findWebViewAd(id);
    return ad != nullptr && ad->isVisible();
}

// ---- Click ads --------------------------------------------------------------------

void AdsManager::createClickAd(int id, const std::string& url, stage::Size size, stage::Vec2 position) {
    clickAds_.push_back(std::make_unique<AdsClick>(id, url, size, position, clickOwner()));
}

void AdsManager::showClickAd(stage::Node* parent, int id) {
    if (clickRewardPending_) return;
    // Set before the ad is shown, because clickOwner drops an OK answer while the flag is clear.
    clickRewardPending_ = true;
    for (auto& ad : clickAds_) {
        if (ad->getId() != id) continue;
        if (!ad->isVisible()) ad->show(parent, true);
        break;
    }
    for (auto& banner : banners_) banner->hide(false);
    // Calling hideWebViewIcon here would clear iconShown_ and detach the icon, leaving hideClickAd
    // nothing to restore.
    if (iconShown_ && icon_) icon_->setVisible(false);
    if (!adsRemoved_)
        for (auto& ad : webViewAds_) ad->hide(false);
}

void AdsManager::hideClickAd() {
    // The pending flag isn't cleared here, so showClickAd keeps returning early until the reward
    // is settled or setClickAdReward(false) is called.
    for (auto& ad : clickAds_)
        if (ad->isVisible()) ad->hide(true);
    if (!adsRemoved_)
        for (auto& banner : banners_) banner->show(false);
    if (iconShown_ && icon_) icon_->setVisible(true);
    // Counterpart of hide(false) in showClickAd: the ads were hidden without asking for a detach,
    // so no parent is given and attach is false.
    if (!adsRemoved_)
        for (auto& ad : webViewAds_) ad->show(nullptr, {0.0f, 0.0f}, false);
}
