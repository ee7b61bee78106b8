// The more-app page, the house-ad icon, web-view ads and click ads against a
// real server on 127.0.0.1 (the maker's host here; "localhost" is the ad
// network's), loaded through the desktop page loader, with the frame clock
// driven by the test.
#include "AdsTestSupport.h"

#include <map>

#include "services/GameKeys.h"
#include "stage/Device.h"
#include "stage/Log.h"
#include "stage/OpenUrl.h"
#include "stage/Scene.h"
#include "stage/View.h"
#include "stage/WebPageLoader.h"
#include "stage/WebView.h"

namespace adstest {
namespace {

// Serves the pages and counts what was asked for; a path can be made to fail.
class PageServer {
public:
    PageServer()
        : http_([this](httplib::Server& server) {
              server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
                  std::lock_guard<std::mutex> lock(mutex_);
                  ++hits_[req.path];
                  res.status = failing_.count(req.path) ? 500 : 200;
                  res.set_content("<html><head><title>" + req.path + "</title></head></html>", "text/html");
              });
          }) {}
    std::string url(const std::string& path) const { return http_.url(path); }
    int hits(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        return hits_[path];
    }
    void setFailing(const std::string& path, bool failing) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (failing)
            failing_[path] = true;
        else
            failing_.erase(path);
    }

private:
    std::mutex mutex_;
    std::map<std::string, int> hits_;
    std::map<std::string, bool> failing_;
    support::LoopbackHttp http_;
};

struct RecordingClickListener : AdsClickListener {
    std::vector<std::string> heard;
    void onAdsClickOK() override { heard.push_back("OK"); }
    void onAdsClickNG() override { heard.push_back("NG"); }
};

class WebViewAdsTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        configureHosts("127.0.0.1");
        Game::getInstance();  // the screen metrics the views are placed by
        stage::WebView::setPageLoader(stage::httpPageLoader());
        scene_ = stage::make<stage::Scene>();
        stage::Director::instance().runWithScene(scene_);
    }
    void TearDown() override {
        if (AdsManager::_instance != nullptr) AdsManager::_instance->setAdsClickListener(nullptr);
        HostTest::TearDown();
        Game::destroyInstance();
    }

    static void configureHosts(const std::string& web) {
        BuildSettings::getInstance()->loadFromText(
            "{\"hosts\": {\"web\": \"" + web + "\", \"adWebHosts\": [\"localhost\"]}}", "test settings");
    }

    // Polls the HTTP client (no frame, so no clock) until no load is in flight.
    static void settle() {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (stage::HttpClient::instance().pendingCount() > 0 && std::chrono::steady_clock::now() < until) {
            stage::HttpClient::instance().poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Frames of half a second until `seconds` have passed, each load settled before the next frame.
    static void advance(float seconds) {
        for (float t = 0.0f; t < seconds - 0.01f; t += 0.5f) {
            stage::Director::instance().mainLoop(0.5f);
            settle();
        }
    }

    AdsWebView& webViewAd(AdsManager& ads, int id, const std::string& path, stage::Vec2 position = {320, 480}) {
        ads.createWebViewAds(id, server.url(path), {300, 250}, position);
        settle();
        return *ads.getWebViewAds().back();
    }

    PageServer server;
    stage::Scene* scene_ = nullptr;
};

TEST_F(WebViewAdsTest, InitMakesTheMoreAppPageAndIconFromTheHostLanguageAndApplicationId) {
    stage::WebView::setPageLoader({});
    configureHosts("maker.example");
    Host::setResult("getPackageName", "com.example.velvetine");
    stage::Device::setLanguage(stage::Language::Japanese);
    AdsManager& ads = freshAds();
    ASSERT_NE(ads.getMoreApp(), nullptr);
    EXPECT_EQ(ads.getMoreApp()->url(), "https://maker.example/app/apps2.php?l=ja&os=android&pn=com.example.velvetine");
    EXPECT_FALSE(ads.getMoreApp()->isVisible());
    EXPECT_EQ(ads.getMoreApp()->contentSize(), stage::Size(640, 910));
    EXPECT_EQ(ads.getMoreApp()->position(), stage::Vec2(320, 0));
    ASSERT_NE(ads.getWebViewIcon(), nullptr);
    EXPECT_EQ(ads.getWebViewIcon()->url(), "https://maker.example/ad/android/house_top/?pn=com.example.velvetine&l=ja");
    EXPECT_FALSE(ads.getWebViewIcon()->isFocusable());

    // Without a host there is nothing to show, and the log says so once.
    configureHosts("");
    stage::LogCapture log;
    AdsManager& bare = freshAds();
    EXPECT_EQ(bare.getMoreApp(), nullptr);
    EXPECT_EQ(bare.getWebViewIcon(), nullptr);
    bare.showMoreApp(scene_);
    bare.hideMoreApp();
    freshAds();
    EXPECT_EQ(log.count("hosts.web"), 1) << log.text();
}

TEST_F(WebViewAdsTest, MoreAppPageShowsOnItsParentAndHidesOnlyWhenShown) {
    AdsManager& ads = freshAds();
    ads.createMoreApp(server.url("/app/apps2.php"));
    settle();
    stage::WebView* page = ads.getMoreApp();
    EXPECT_EQ(page->pageTitle(), "/app/apps2.php");

    ads.hideMoreApp();  // not visible: nothing, it stays where it is
    EXPECT_EQ(page->parent(), nullptr);
    auto* layer = stage::make<stage::Node>();
    scene_->addChild(layer);
    ads.showMoreApp(layer);
    EXPECT_EQ(page->parent(), layer);
    EXPECT_EQ(page->localZOrder(), 10000);
    EXPECT_TRUE(page->isVisible());
    ads.showMoreApp(scene_);  // moves, never two parents
    EXPECT_EQ(page->parent(), scene_);
    EXPECT_TRUE(layer->children().empty());
    ads.hideMoreApp();
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(page->parent(), nullptr);

    // Ads removed at launch: no page, and neither call does anything.
    gamekeys::save(gamekeys::kRemoveAds, true);
    AdsManager& removed = freshAds();
    EXPECT_EQ(removed.getMoreApp(), nullptr);
    removed.showMoreApp(scene_);
    removed.hideMoreApp();
}

TEST_F(WebViewAdsTest, AWebViewAdKeepsMakerAndNetworkPagesAndSendsTheRestToTheBrowser) {
    AdsManager& ads = freshAds();
    AdsWebView& ad = webViewAd(ads, 1, "/ad/page", {200, 300});
    stage::WebView* view = ad.getWebView();
    ASSERT_EQ(view->url(), server.url("/ad/page"));
    EXPECT_TRUE(view->lastLoadClearedCache());
    ads.showWebViewAds(1, scene_, {0, 0}, true);

    struct Case {
        std::string url;
        bool inside;
    } cases[] = {
        {server.url("/ad/next"), true},
        {"http://localhost:1/network-page", true},
        {"https://shop.example/item?id=3", false},
        // Only the host counts: the maker's name in the query, the user part
        // or as the start of another host is somebody else's page.
        {"https://shop.example/?r=127.0.0.1", false},
        {"https://127.0.0.1@shop.example/", false},
        {"https://127.0.0.1.shop.example/", false},
    };
    for (const Case& c : cases) {
        stage::clearOpenedUrls();
        const std::string before = view->url();
        EXPECT_EQ(view->navigate(c.url), c.inside) << c.url;
        EXPECT_EQ(view->url(), c.inside ? c.url : before) << c.url;
        EXPECT_EQ(stage::openedUrls(), c.inside ? std::vector<std::string>{} : std::vector<std::string>{c.url})
            << c.url;
        // The view stays where it was.
        EXPECT_EQ(view->position(), stage::Vec2(200, 300));
        EXPECT_EQ(view->parent(), scene_);
        EXPECT_TRUE(view->isVisible());
        settle();
    }
}

TEST_F(WebViewAdsTest, TheGamesOwnLoadsAreLoadedAndOnlyThePagesNavigationsAreJudged) {
    AdsManager& ads = freshAds();
    stage::clearOpenedUrls();
    // An ad on a host outside both lists: its own page is shown, not handed to the browser.
    const std::string outside = "http://127.0.0.2:9/outside-ad";
    ads.createWebViewAds(1, outside, {300, 250}, {320, 480});
    EXPECT_EQ(ads.getWebViewAds().back()->getWebView()->url(), outside);

    // A click page without the reward word, at creation and at each hide.
    ads.createClickAd(5, server.url("/plain/page"), {400, 300}, {320, 480});
    stage::WebView* click = ads.getClickAds().back()->getWebView();
    ads.getClickAds().back()->show(scene_, true);
    ads.getClickAds().back()->hide(true);
    EXPECT_EQ(click->loadHistory(), (std::vector<std::string>{server.url("/plain/page"), server.url("/plain/page")}));

    // An ad made while the manager is paused loads its page, and its retry reloads that page.
    ads.pause();
    AdsWebView& paused = webViewAd(ads, 2, "/ad/paused");
    EXPECT_EQ(paused.getWebView()->url(), server.url("/ad/paused"));
    EXPECT_EQ(server.hits("/ad/paused"), 1);
    settle();
    EXPECT_TRUE(stage::openedUrls().empty()) << stage::openedUrls().front();

    // The page's own navigation away is still judged.
    EXPECT_FALSE(click->navigate("https://shop.example/"));
    EXPECT_EQ(stage::openedUrls(), std::vector<std::string>{"https://shop.example/"});
}

TEST_F(WebViewAdsTest, ShowingAtTheOriginKeepsEachPositionAndHidingKeepsOrDropsTheMark) {
    AdsManager& ads = freshAds();
    AdsWebView& first = webViewAd(ads, 0, "/ad/a", {100, 200});
    AdsWebView& second = webViewAd(ads, 1, "/ad/b", {400, 600});
    ads.showWebViewAds(scene_, {0, 0}, true);
    EXPECT_EQ(first.getWebView()->position(), stage::Vec2(100, 200));
    EXPECT_EQ(second.getWebView()->position(), stage::Vec2(400, 600));
    EXPECT_TRUE(ads.isWebViewAdsVisible(0) && ads.isWebViewAdsVisible(1));
    EXPECT_EQ(second.getWebView()->localZOrder(), 10000);

    ads.hideWebViewAds(false);  // for a moment: the marks stay
    EXPECT_FALSE(first.getWebView()->isVisible());
    EXPECT_TRUE(ads.isWebViewAdsVisible(0));
    ads.showWebViewAds(nullptr, {50, 60}, false);
    EXPECT_TRUE(first.getWebView()->isVisible());
    EXPECT_EQ(first.getWebView()->position(), stage::Vec2(50, 60));
    EXPECT_EQ(second.getWebView()->position(), stage::Vec2(50, 60));

    ads.hideWebViewAds(1);  // for good, only that one
    EXPECT_FALSE(ads.isWebViewAdsVisible(1));
    EXPECT_EQ(second.getWebView()->parent(), nullptr);
    EXPECT_EQ(first.getWebView()->parent(), scene_);
    EXPECT_FALSE(ads.isWebViewAdsVisible(7));
}

TEST_F(WebViewAdsTest, AFinishedAdPageIsScaledToItsFrameAndShownOnlyWhenMarked) {
    // 1080 pixels across 640 units: the window is 1386.7 units high.
    stage::View::current()->setFrameSize({1080, 2340});
    AdsManager& ads = freshAds();
    AdsWebView& ad = webViewAd(ads, 3, "/ad/page");
    const std::vector<std::string>& scripts = ad.getWebView()->evaluatedScripts();
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(scripts[0].rfind("var meta = document.createElement('meta');", 0), 0u);
    EXPECT_NE(scripts[1].find("var scaleX = (506.250000 / (300.000000 * (window.devicePixelRatio / 2)))"),
              std::string::npos)
        << scripts[1];
    EXPECT_NE(scripts[1].find("var scaleY = (421.875000 / (250.000000 *"), std::string::npos) << scripts[1];
    EXPECT_NE(scripts[1].find("transformOrigin = \"50% 50%\"; document.body.style.width = \"1.000000px\"; "
                              "document.body.style.height = \"1.000000px\"; })()"),
              std::string::npos)
        << scripts[1];
    EXPECT_FALSE(ad.getWebView()->isVisible());  // not marked yet

    ads.showWebViewAds(3, scene_, {0, 0}, true);
    ad.getWebView()->setVisible(false);
    ad.getWebView()->reload();
    settle();
    EXPECT_TRUE(ad.getWebView()->isVisible());
}

TEST_F(WebViewAdsTest, AFailingMakerPageHidesAndReloadsEveryThirtySecondsUntilItLoads) {
    server.setFailing("/ad/broken", true);
    AdsManager& ads = freshAds();
    AdsWebView& ad = webViewAd(ads, 2, "/ad/broken");
    ads.showWebViewAds(2, scene_, {0, 0}, true);
    ad.getWebView()->reload();  // the shown ad fails again: hidden
    settle();
    EXPECT_FALSE(ad.getWebView()->isVisible());
    EXPECT_EQ(server.hits("/ad/broken"), 2);

    for (int round = 3; round <= 5; ++round) {
        advance(29.5f);
        EXPECT_EQ(server.hits("/ad/broken"), round - 1) << "too early, round " << round;
        advance(0.5f);
        EXPECT_EQ(server.hits("/ad/broken"), round) << "round " << round;
        EXPECT_FALSE(ad.getWebView()->isVisible());
    }
    server.setFailing("/ad/broken", false);
    advance(30.0f);
    EXPECT_TRUE(ad.getWebView()->isVisible());  // loaded, and marked visible
    advance(60.0f);
    EXPECT_EQ(server.hits("/ad/broken"), 6);  // no more retries once loaded

    // Another host's page that fails is left alone.
    AdsWebView& network = webViewAd(ads, 4, "/ad/x");
    network.getWebView()->navigate("http://localhost:1/refused");
    settle();
    advance(31.0f);
    EXPECT_EQ(network.getWebView()->url(), "http://localhost:1/refused");
    EXPECT_EQ(network.getWebView()->loadHistory().size(), 2u);
}

TEST_F(WebViewAdsTest, WhilePausedAWebViewAdRefusesAndRetriesAndTheIconOnlyRefuses) {
    AdsManager& ads = freshAds();
    AdsWebView& ad = webViewAd(ads, 1, "/ad/page");
    scene_->addChild(ad.getWebView());
    ads.createWebViewIcon(server.url("/ad/android/house_top/"));
    settle();
    stage::WebView* icon = ads.getWebViewIcon();
    scene_->addChild(icon);

    ads.pause();
    EXPECT_FALSE(ad.getWebView()->navigate(server.url("/ad/next")));
    EXPECT_FALSE(icon->navigate(server.url("/ad/next")));
    EXPECT_TRUE(stage::openedUrls().empty());
    advance(29.5f);
    EXPECT_EQ(server.hits("/ad/page"), 1);
    advance(0.5f);  // the retry is the game's own reload: the current page again
    EXPECT_EQ(server.hits("/ad/page"), 2);
    EXPECT_EQ(icon->loadHistory().size(), 1u);
    ads.resume();
    advance(60.0f);
    EXPECT_EQ(server.hits("/ad/page"), 2);
    EXPECT_EQ(icon->loadHistory().size(), 1u);
    EXPECT_EQ(server.hits("/ad/next"), 0);
}

TEST_F(WebViewAdsTest, ClickPagesReportByWordAndLoadOnlyRewardPages) {
    AdsManager& ads = freshAds();
    RecordingClickListener listener;
    ads.setAdsClickListener(&listener);
    ads.createClickAd(5, server.url("/click-reward/page"), {400, 300}, {320, 480});
    settle();
    stage::WebView* view = ads.getClickAds().back()->getWebView();
    ASSERT_EQ(view->url(), server.url("/click-reward/page"));

    struct Case {
        std::string url;
        bool rewardPending;
        bool loads;
        std::vector<std::string> heard;
        bool pendingAfter;
        bool opened;
    } cases[] = {
        {server.url("/done_OK"), true, false, {"OK"}, false, false},
        {server.url("/r/_OK/thanks"), true, false, {"OK"}, false, false},  // in the middle of the path
        {server.url("/click-reward/_OK"), true, false, {"OK"}, false, false},  // an answer, not a page
        {server.url("/done_OK"), false, false, {}, false, false},  // no reward pending: only refused
        {server.url("/done_NG"), true, false, {"NG"}, false, false},
        {server.url("/click-reward/next"), true, true, {}, true, false},
        {"https://shop.example/", true, false, {}, true, true},
    };
    for (const Case& c : cases) {
        listener.heard.clear();
        stage::clearOpenedUrls();
        ads.setClickAdReward(c.rewardPending);
        EXPECT_EQ(view->navigate(c.url), c.loads) << c.url;
        EXPECT_EQ(listener.heard, c.heard) << c.url;
        EXPECT_EQ(ads.getClickAdReward(), c.pendingAfter) << c.url;
        EXPECT_EQ(stage::openedUrls().size(), c.opened ? 1u : 0u) << c.url;
        settle();
    }
}

TEST_F(WebViewAdsTest, ShowClickAdTwiceDoesNothingTheSecondTimeAndHideBringsTheOthersBack) {
    AdsManager& ads = freshAds();
    ads.createClickAd(5, server.url("/click-reward/page"), {400, 300}, {320, 480});
    AdsWebView& webAd = webViewAd(ads, 1, "/ad/page");
    ads.showWebViewAds(1, scene_, {0, 0}, true);
    ads.createWebViewIcon(server.url("/ad/android/house_top/"));
    ads.showWebViewIcon(scene_, Gravity::Bottom);
    settle();
    stage::WebView* click = ads.getClickAds().back()->getWebView();
    stage::WebView* icon = ads.getWebViewIcon();
    EXPECT_EQ(icon->position(), stage::Vec2(320, 0));
    EXPECT_EQ(icon->anchorPoint(), stage::Vec2(0.5f, 0.0f));

    ads.showClickAd(scene_, 5);
    EXPECT_TRUE(ads.getClickAdReward());
    EXPECT_TRUE(ads.isInterrupting());
    EXPECT_EQ(click->parent(), scene_);
    EXPECT_TRUE(click->isVisible());
    EXPECT_FALSE(icon->isVisible());
    EXPECT_FALSE(webAd.getWebView()->isVisible());
    EXPECT_TRUE(ads.isWebViewAdsVisible(1));

    ads.hideClickAd();
    EXPECT_EQ(click->parent(), nullptr);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_TRUE(webAd.getWebView()->isVisible());
    EXPECT_TRUE(ads.getClickAdReward());  // no answer yet
    EXPECT_EQ(click->loadHistory().size(), 2u);  // loaded afresh for the next showing

    ads.showClickAd(scene_, 5);  // the reward is still pending: nothing
    EXPECT_EQ(click->parent(), nullptr);
    EXPECT_TRUE(icon->isVisible());
}

TEST_F(WebViewAdsTest, AFailedClickPageHidesAndRetriesWhateverItsHost) {
    server.setFailing("/click-reward/page", true);
    AdsManager& ads = freshAds();
    ads.createClickAd(5, server.url("/click-reward/page"), {400, 300}, {320, 480});
    ads.showClickAd(scene_, 5);
    settle();
    stage::WebView* click = ads.getClickAds().back()->getWebView();
    EXPECT_FALSE(click->isVisible());
    advance(30.0f);
    EXPECT_EQ(server.hits("/click-reward/page"), 2);
    EXPECT_FALSE(click->isVisible());  // stays hidden until shown again
}

TEST_F(WebViewAdsTest, RemoveAdsReleasesTheIconAndDestroysTheWebViewAdsButKeepsTheRest) {
    AdsManager& ads = freshAds();
    ads.createMoreApp(server.url("/app/apps2.php"));
    ads.createWebViewIcon(server.url("/ad/android/house_top/"));
    ads.showWebViewIcon(scene_, Gravity::Top);
    stage::RefPtr<stage::WebView> icon(ads.getWebViewIcon());
    EXPECT_EQ(icon->anchorPoint(), stage::Vec2(0.5f, 1.0f));
    EXPECT_EQ(icon->position(), stage::Vec2(320, 960));
    AdsWebView& ad = webViewAd(ads, 1, "/ad/page");
    ads.showWebViewAds(1, scene_, {0, 0}, true);
    stage::RefPtr<stage::WebView> adView(ad.getWebView());
    ads.createClickAd(5, server.url("/click-reward/page"), {400, 300}, {320, 480});
    settle();

    ads.removeAds();
    stage::AutoreleasePool::drain();
    EXPECT_EQ(ads.getWebViewIcon(), nullptr);
    EXPECT_FALSE(ads.isWebViewIconShown());
    EXPECT_EQ(icon->parent(), nullptr);
    EXPECT_EQ(icon->referenceCount(), 1);  // only this test holds it now
    EXPECT_TRUE(ads.getWebViewAds().empty());
    EXPECT_EQ(adView->parent(), nullptr);
    EXPECT_EQ(adView->referenceCount(), 1);
    EXPECT_NE(ads.getMoreApp(), nullptr);

    ads.createWebViewAds(2, server.url("/ad/page"), {10, 10}, {1, 1});
    ads.createWebViewIcon(server.url("/ad/android/house_top/"));
    EXPECT_TRUE(ads.getWebViewAds().empty());
    EXPECT_EQ(ads.getWebViewIcon(), nullptr);
    EXPECT_FALSE(ads.isWebViewAdsVisible(1));
    ads.createClickAd(6, server.url("/click-reward/page"), {400, 300}, {320, 480});
    EXPECT_EQ(ads.getClickAds().size(), 2u);
}

}  // namespace
}  // namespace adstest
