#pragma once
#include <functional>
#include <string>

#include "stage/Geometry.h"
#include "stage/Ref.h"

namespace stage {
class Node;
class WebView;
}  // namespace stage

// A web-view ad: a page of the maker's server (or an ad network's) in an
// embedded view, scaled to its frame once loaded. Outside links go to the
// system browser; while ads are paused every navigation is refused and
// retried 30 seconds later; a failed maker page hides and retries the same.
class AdsWebView {
public:
    // What the view asks of the ads that own it when its page calls back. The
    // view may outlive the ad in a parent, so the owner is asked at that moment.
    struct Owner {
        // Ads are paused: every navigation waits.
        std::function<bool()> isPaused;
        // The ad of this id is meant to be on screen once its page is loaded.
        std::function<bool(int id)> isShown;
    };

    AdsWebView(int id, const std::string& url, stage::Size size, stage::Vec2 position, Owner owner);
    ~AdsWebView();
    AdsWebView(const AdsWebView&) = delete;
    AdsWebView& operator=(const AdsWebView&) = delete;

    // A position other than (0, 0) moves the view. Without attach only makes
    // it visible; with attach marks it visible and moves it under `parent`
    // (z 10000), or only takes it out when there is no parent.
    void show(stage::Node* parent, stage::Vec2 position, bool attach);
    // Without detach hides it and keeps the mark; with detach also clears the
    // mark and takes it out of its parent.
    void hide(bool detach);
    bool isVisible() const { return visible_; }
    int getId() const { return id_; }
    stage::Vec2 getPosition() const { return position_; }
    stage::WebView* getWebView() const { return webView_.get(); }

private:
    int id_;
    bool visible_ = false;
    stage::Vec2 position_;
    stage::RefPtr<stage::WebView> webView_;
};

// Helpers of the ad views.
// Runs a delay of 30 seconds then a reload, as an action of the view itself.
void reloadLater(stage::WebView* view);
// A new ad's view: hidden, tagged with the ad's id, of the ad's size, centred on its position.
void placeAdView(stage::WebView& view, int id, stage::Size size, stage::Vec2 position);
// Without attach only makes the view visible; with attach sets `shown` and
// takes the view out of its parent, showing it under `parent` (z 10000) when given one.
void showAdView(stage::WebView* view, bool& shown, stage::Node* parent, bool attach);
// Without detach only hides the view; with detach clears `shown` and takes a
// view that has a parent out of it.
void hideAdView(stage::WebView* view, bool& shown, bool detach);
