// The web view's host-name check, its HTTP page loader against a loopback
// server, and what it sends to a platform host (a recording one here; the
// Java host is tested in a real VM under tests/monetisation/jni).
#include <gtest/gtest.h>

#include "EngineState.h"
#include "LoopbackHttp.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "stage/Director.h"
#include "stage/HttpClient.h"
#include "stage/Scene.h"
#include "stage/UrlHost.h"
#include "stage/View.h"
#include "stage/WebPageLoader.h"
#include "stage/WebView.h"

namespace {

TEST(UrlHostTest, AUrlIsOnADomainByItsHostOnly) {
    struct Case {
        const char* url;
        const char* domain;
        bool expected;
    } cases[] = {
        {"https://maker.example/app/apps2.php?l=en", "maker.example", true},
        {"https://MAKER.example:8443/x", "maker.example", true},
        {"https://shop.maker.example/item", "maker.example", true},
        {"https://a.b.maker.example/", "MAKER.EXAMPLE", true},
        {"http://127.0.0.1:8080/ad", "127.0.0.1", true},
        // The name somewhere else in the URL does not make it the maker's.
        {"https://any.site/?r=maker.example", "maker.example", false},
        {"https://any.site/maker.example/page", "maker.example", false},
        {"https://any.site/#maker.example", "maker.example", false},
        {"https://maker.example@evil.example/", "maker.example", false},
        {"https://maker.example:pw@evil.example/", "maker.example", false},
        // Look-alikes.
        {"https://maker.example.evil.example/", "maker.example", false},
        {"https://evilmaker.example/", "maker.example", false},
        {"https://example/", "maker.example", false},
        // Unparsable or host-less: nobody's.
        {"maker.example/app", "maker.example", false},
        {"https://maker example/", "maker.example", false},
        {"javascript:alert('maker.example')", "maker.example", false},
        {"", "maker.example", false},
        {"https://maker.example/", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stage::urlIsOnDomain(c.url, c.domain), c.expected) << c.url << " on " << c.domain;
    EXPECT_EQ(stage::urlHost("https://Shop.Maker.example:1/x").value_or("?"), "shop.maker.example");
}

TEST(WebPageTitleTest, FirstTitleFoldedAndDecoded) {
    struct Case {
        const char* page;
        const char* title;
    } cases[] = {
        {"<html><head><title>More apps</title></head></html>", "More apps"},
        {"<TITLE lang=en>\n  Tom &amp; Jerry&#39;s\t &lt;page&gt; </TITLE><title>second</title>", "Tom & Jerry's <page>"},
        {"<title>unclosed", ""},
        {"no title", ""},
        {"<title></title>", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(stage::htmlTitle(c.page), c.title) << c.page;
    // A long title is cut on a character boundary.
    std::string hearts;
    for (int i = 0; i < 150; ++i) hearts += "\xE2\x99\xA5";
    std::string cut = stage::htmlTitle("<title>" + hearts + "</title>");
    EXPECT_LE(cut.size(), 200u);
    EXPECT_EQ(cut.size() % 3, 0u);
}

// Records what the view sends to a platform host.
struct RecordingHost : stage::WebViewHost {
    std::vector<std::string>* calls;
    explicit RecordingHost(std::vector<std::string>* out) : calls(out) {}
    void add(int id, const std::string& what) { calls->push_back(std::to_string(id) + " " + what); }
    void create(int id) override { add(id, "create"); }
    void remove(int id) override { add(id, "remove"); }
    void setVisible(int id, bool visible) override { add(id, visible ? "visible" : "hidden"); }
    void setRect(int id, const stage::PixelRect& r) override {
        add(id, "rect " + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
                    std::to_string(r.height));
    }
    void loadUrl(int id, const std::string& url, bool clear) override {
        add(id, std::string(clear ? "load-clean " : "load ") + url);
    }
    void reload(int id) override { add(id, "reload"); }
    void evaluateJs(int id, const std::string& script) override { add(id, "js " + script); }
    void setBackgroundTransparent(int id, bool on) override { add(id, on ? "transparent" : "opaque"); }
    void setBounces(int id, bool on) override { add(id, on ? "bounces" : "no-bounce"); }
    void setFocusable(int id, bool on) override { add(id, on ? "focusable" : "not-focusable"); }
};

class WebViewHostTest : public support::EngineTest {
protected:
    support::CleanEngine engine;
    std::vector<std::string> calls;
};

TEST_F(WebViewHostTest, TheHostHearsEveryOperationAndThePlaceInPixelsOncePerChange) {
    // A tall phone: 1080 pixels for 640 units, so 1.6875 pixels a unit.
    stage::View::current()->setFrameSize({1080, 2340});
    stage::WebView::setHost(std::make_unique<RecordingHost>(&calls));
    auto* scene = stage::make<stage::Scene>();
    stage::Director::instance().runWithScene(scene);
    auto* web = stage::make<stage::WebView>();
    const std::string id = std::to_string(web->hostId());
    web->setContentSize({200, 100});
    web->setPosition(320, 700);  // centre; the top-left is (220, 750) in units
    web->setBackgroundTransparent(true);
    web->setBounces(false);
    web->setFocusable(false);
    web->loadUrl("https://maker.example/a", true);
    web->reload();
    web->evaluateJs("go()");
    scene->addChild(web);
    stage::Director::instance().mainLoop(0.016f);
    stage::Director::instance().mainLoop(0.016f);  // nothing changed: nothing sent
    web->setVisible(false);
    stage::Director::instance().mainLoop(0.016f);
    web->removeFromParent();
    stage::AutoreleasePool::drain();

    const std::vector<std::string> expected = {
        id + " create", id + " transparent", id + " no-bounce", id + " not-focusable",
        id + " load-clean https://maker.example/a", id + " reload", id + " js go()",
        // 220 × 1.6875 = 371.25; 2340 − 750 × 1.6875 = 1074.4; 200 and 100 units scaled.
        id + " visible", id + " rect 371,1074 338x169", id + " hidden", id + " remove"};
    EXPECT_EQ(calls, expected);
}

TEST_F(WebViewHostTest, AViewOutsideTheRunningSceneIsHidden) {
    stage::WebView::setHost(std::make_unique<RecordingHost>(&calls));
    stage::RefPtr<stage::WebView> web(stage::make<stage::WebView>());
    stage::Director::instance().runWithScene(stage::make<stage::Scene>());
    stage::Director::instance().mainLoop(0.016f);
    for (const std::string& call : calls) EXPECT_EQ(call.find("visible"), std::string::npos) << call;
}

// Loads through the engine's HTTP client, against a real server.
class WebPageLoaderTest : public support::EngineTest {
protected:
    support::CleanEngine engine;
    support::LoopbackHttp server{[](httplib::Server& s) {
        s.Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><title>Other apps</title></html>", "text/html");
        });
        s.Get("/gone", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("<title>Not found</title>", "text/html");
        });
        s.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            res.set_content("<title>late</title>", "text/html");
        });
    }};
    std::vector<std::string> events;

    void SetUp() override { stage::WebView::setPageLoader(stage::httpPageLoader()); }
    void TearDown() override {
        stage::HttpClient::instance().shutdown();
        support::EngineTest::TearDown();
    }

    stage::WebView* recordedView() {
        auto* web = stage::make<stage::WebView>();
        web->setOnShouldStartLoading([this](stage::WebView*, const std::string& url) {
            events.push_back("start " + url);
            return true;
        });
        web->setOnDidFinishLoading([this](stage::WebView* v, const std::string&) {
            events.push_back("finish " + v->pageTitle());
        });
        web->setOnDidFailLoading([this](stage::WebView*, const std::string&) { events.push_back("fail"); });
        return web;
    }
    // Polls the client until `count` events were seen or two seconds pass.
    void waitFor(std::size_t count) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (events.size() < count && std::chrono::steady_clock::now() < until) {
            stage::HttpClient::instance().poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

TEST_F(WebPageLoaderTest, RealLoadsFinishOrFail) {
    struct Case {
        std::string url;
        std::string outcome;
    } cases[] = {
        {server.url("/page"), "finish Other apps"},
        {server.url("/gone"), "fail"},                    // an error page is a failed load
        {"http://127.0.0.1:1/refused", "fail"},           // nobody listens
        {"file:///etc/hostname", "fail"},                 // not a web page
    };
    for (const Case& c : cases) {
        events.clear();
        stage::RefPtr<stage::WebView> web(recordedView());
        web->loadUrl(c.url);
        waitFor(1);
        // A load asked for by the program is not put to the should-start rule.
        EXPECT_EQ(events, (std::vector<std::string>{c.outcome})) << c.url;
        EXPECT_FALSE(web->isLoading());
    }
}

TEST_F(WebPageLoaderTest, ADestroyedViewOrANewerLoadDropsThePageInFlight) {
    {
        stage::RefPtr<stage::WebView> web(recordedView());
        web->loadUrl(server.url("/slow"));
    }
    stage::AutoreleasePool::drain();
    stage::RefPtr<stage::WebView> web(recordedView());
    web->loadUrl(server.url("/slow"));
    web->loadUrl(server.url("/page"));
    events.clear();
    waitFor(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    for (int i = 0; i < 20; ++i) stage::HttpClient::instance().poll();
    EXPECT_EQ(events, (std::vector<std::string>{"finish Other apps"}));
    EXPECT_EQ(web->pageTitle(), "Other apps");
}

}  // namespace
