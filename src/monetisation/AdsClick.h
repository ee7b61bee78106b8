#pragma once
#include <functional>
#include <string>

#include "stage/Geometry.h"
#include "stage/Ref.h"

namespace stage {
class Node;
class WebView;
}  // namespace stage

// A click ad: a page that rewards the player when it navigates to a URL with
// "_OK" (or reports "_NG"); pages with "click-reward" load inside, anything
// else goes to the system browser. A failed load hides the view and loads it
// again 30 seconds later.
class AdsClick {
public:
    // Where the page's answers go. The view may outlive the ad in a parent, so
    // the owner is found when the page answers.
    struct Owner {
        std::function<void()> onOK;
        std::function<void()> onNG;
    };

    AdsClick(int id, const std::string& url, stage::Size size, stage::Vec2 position, Owner owner);
    ~AdsClick();
    AdsClick(const AdsClick&) = delete;
    AdsClick& operator=(const AdsClick&) = delete;

    // Without attach only makes it visible; with attach marks it visible and
    // moves it under `parent` (z 10000), or only takes it out without one.
    void show(stage::Node* parent, bool attach);
    // Hides it (with detach also clears the mark and takes it out) and loads
    // the page again, so the next showing starts fresh.
    void hide(bool detach);
    bool isVisible() const { return visible_; }
    int getId() const { return id_; }
    stage::WebView* getWebView() const { return webView_.get(); }

private:
    bool visible_ = false;
    int id_;
    stage::RefPtr<stage::WebView> webView_;
    std::string url_;
};
