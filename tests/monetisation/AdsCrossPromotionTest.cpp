// The cross-promotion pop-up: the feed and the pick by launch counter, the
// picture download from a loopback server, the pop-up and its three buttons,
// and bad feeds and pictures.
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../screens/OpeningSceneResources.h"
#include "AdsTestSupport.h"
#include "HeadlessApp.h"
#include "app/Game.h"
#include "app/SplashScene.h"
#include "monetisation/AdsCrossPromotion.h"
#include "monetisation/ConsentScene.h"
#include "screens/GameScene.h"
#include "services/LocaleManager.h"
#include "stage/Button.h"
#include "stage/Clock.h"
#include "stage/Image.h"
#include "stage/NodeTree.h"
#include "stage/OpenUrl.h"
#include "stage/Sprite.h"
#include "stage/Transition.h"

namespace {

using adstest::Host;


// A loopback server with one answer per path; it records the paths asked for.
class PathServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        std::string type = "application/octet-stream";
    };

    PathServer() {
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            std::string asked = req.path;
            if (!req.params.empty()) {
                // cpp-httplib splits the query; put it back in its order of arrival.
                std::string query = req.target.substr(req.target.find('?') + 1);
                asked += "?" + query;
            }
            seen_.push_back(asked);
            auto found = answers_.find(req.path);
            if (found == answers_.end()) {
                res.status = 404;
                return;
            }
            res.status = found->second.status;
            res.set_content(found->second.body, found->second.type.c_str());
        });
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PathServer() {
        server_.stop();
        thread_.join();
    }

    void answer(const std::string& path, Answer answer) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[path] = std::move(answer);
    }
    std::vector<std::string> seen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::vector<std::string> seen_;
};

// A real PNG of the given size.
std::string pngBytes(const std::string& folder, int width, int height) {
    const std::string path = folder + "picture-" + std::to_string(width) + "x" + std::to_string(height) + ".png";
    EXPECT_TRUE(opening_test::writePng(path, width, height, stage::Color(40, 120, 200)));
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class AdsCrossPromotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(adstest::ensureJavaVM()) << "no Java VM";
        app_.emplace();
        opening_test::useSampleContent(app_->writablePath(), false);
        Host::reset();
        BuildSettings::getInstance()->reset();
        Game::destroyInstance();
        LocaleManager::destroyInstance();
        AdsManager::destroyInstance();
        ConsentManager::getInstance()->reload();
        stage::clearOpenedUrls();
        server_.answer("/pic1.png", {200, pngBytes(app_->writablePath(), 200, 100), "image/png"});
        server_.answer("/pic3.png", {200, pngBytes(app_->writablePath(), 300, 150), "image/png"});
        below_ = stage::make<stage::Scene>();
        stage::Director::instance().runWithScene(below_);
    }

    void TearDown() override {
        adstest::dropGameState();
        app_.reset();
    }

    // An ad manager as a launch with this stored counter makes it (init adds one).
    AdsManager& adsAtLaunchCount(int counter, bool dialogAds = true) {
        AdsManager::destroyInstance();
        DataManager::getInstance()->saveData("KEY_ADS_CROSSPROMOTION_LC", counter - 1, true);
        AdsManager* ads = AdsManager::getInstance();
        EXPECT_EQ(ads->getLaunchCount(), counter);
        ads->setHasDialogAds(dialogAds);
        ads->createBannerAnyThink(0, "b0", 320, 50, 320, 50, 640, 960, 640, 960, false);
        ads->showBanner(0);
        Host::takeCalls();
        return *ads;
    }

    std::string feed(const std::string& body) {
        server_.answer(AdsCrossPromotion::kFeedPath, {200, body, "application/json"});
        return server_.url(AdsCrossPromotion::kFeedPath);
    }

    std::string feedOfFirstAndThird() {
        return feed("{\"App1\": {\"img\": \"" + server_.url("/pic1.png") +
                    "\", \"URL\": \"market://details?id=one\"}, \"App3\": {\"img\": \"" + server_.url("/pic3.png") +
                    "\", \"URL\": \"market://details?id=three\"}, \"Other\": 1}");
    }

    // Steps frames (real waits between them for the server) until done() or a few seconds passed.
    static bool pumpUntil(const std::function<bool()>& done, double seconds = 5.0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < until) {
            stage::Clock::advance(support::kFrameSeconds);
            stage::Director::instance().mainLoop(support::kFrameSeconds);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // Waits until nothing is in flight, then a few frames more.
    void settle() {
        pumpUntil([] { return stage::HttpClient::instance().pendingCount() == 0; });
        app().step(3, support::kFrameSeconds);
    }

    support::HeadlessApp& app() { return *app_; }

    static bool popupUp(AdsManager& ads) {
        AdsCrossPromotion* promotion = ads.getCrossPromotionAd();
        return promotion && promotion->getContainer() && promotion->getContainer()->parent();
    }

    stage::Node* find(const std::string& name) {
        stage::Node* node = app_->find(name);
        EXPECT_NE(node, nullptr) << "no node " << name << " in\n" << app_->dump();
        return node;
    }

    std::optional<support::HeadlessApp> app_;
    PathServer server_;
    stage::Scene* below_ = nullptr;
};

TEST(AdsCrossPromotionFeedTest, ParsesUpToThreeMembersInOrderAndTreatsOtherTypesAsAbsent) {
    using Entry = AdsCrossPromotion::Entry;
    struct Case {
        const char* what;
        std::string body;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    const Case cases[] = {
        {"all three", R"({"App3":{"img":"c","URL":"z"},"App1":{"img":"a","URL":"x"},"App2":{"img":"b","URL":"y"}})",
         {{"a", "x"}, {"b", "y"}, {"c", "z"}}},
        {"first and third", R"({"App1":{"img":"a","URL":"x"},"App3":{"img":"c","URL":"z"}})", {{"a", "x"}, {"c", "z"}}},
        {"fourth is ignored", R"({"App4":{"img":"d","URL":"w"}})", {}},
        {"missing texts are empty", R"({"App2":{}})", {{"", ""}}},
        {"texts of other types are absent", R"({"App1":{"img":5,"URL":["x"]}})", {{"", ""}}},
        {"a member that is not an object has no texts", R"({"App1":"a"})", {{"", ""}}},
        {"not JSON", "<html>busy</html>", {}},
        {"an array", R"([{"img":"a"}])", {}},
        {"cut off", R"({"App1":{"img":"a")", {}},
        {"empty", "", {}},
        {"deep nesting", std::string(100000, '[') , {}},
    };
    for (const Case& c : cases) {
        const std::vector<Entry> entries = AdsCrossPromotion::parseFeed(c.body);
        std::vector<std::pair<std::string, std::string>> actual;
        for (const Entry& e : entries) actual.emplace_back(e.image, e.link);
        EXPECT_EQ(actual, c.expected) << c.what;
    }
}

TEST(AdsCrossPromotionFeedTest, LaunchCounterRotatesThroughTheFeed) {
    struct Case {
        std::size_t count;
        int32_t counter;
        std::size_t expected;
    };
    const Case cases[] = {{2, 1, 0}, {2, 2, 1}, {2, 3, 0}, {3, 1, 0}, {3, 3, 2}, {3, 6, 2},
                          {1, 5, 0}, {3, -1, 1}, {2, -1, 0}, {3, 2147483647, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(AdsCrossPromotion::pickIndex(c.count, c.counter), c.expected)
            << c.count << " entries, counter " << c.counter;
    }
}

// The engine checks the header of every picture from bytes; the promotion's
// part is its own side bound, at which a picture is still taken.
TEST(AdsCrossPromotionFeedTest, PicturesDecodeUpToTheSideBound) {
    const std::string folder = std::string(::testing::TempDir());
    const int side = AdsCrossPromotion::kMaxPictureSide;
    struct Case {
        int width;
        int height;
        bool decoded;
    };
    const Case cases[] = {{4, 3, true}, {side, 1, true}, {1, side, true}, {side + 1, 1, false}, {1, side + 1, false}};
    for (const Case& c : cases) {
        stage::RefPtr<stage::Image> image = AdsCrossPromotion::decodePicture(pngBytes(folder, c.width, c.height));
        EXPECT_EQ(image.get() != nullptr, c.decoded) << c.width << " by " << c.height;
        if (image) {
            EXPECT_EQ(image->size(), stage::Size(static_cast<float>(c.width), static_cast<float>(c.height)));
        }
    }
    EXPECT_EQ(AdsCrossPromotion::decodePicture("GIF89a"), nullptr);
    stage::AutoreleasePool::drain();
}

TEST(AdsCrossPromotionFeedTest, FeedAddressIsHttpsExceptOnThisMachine) {
    const std::string tail = std::string("/ad/top/banner.php?os=android&pn=com.quorvane.velvetine&cat=4&l=cn&s=taptap");
    struct Case {
        const char* host;
        std::string expected;
    };
    const Case cases[] = {
        {"", ""},
        {"promo.example.com", "https://promo.example.com" + tail},
        {"https://promo.example.com/", "https://promo.example.com" + tail},
        {"http://promo.example.com", ""},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080" + tail},
        {"http://localhost", "http://localhost" + tail},
        {"http://127.0.0.1.example.com", ""},
        {"http://127.0.0.1@example.com", ""},
        {"ftp://promo.example.com", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(AdsCrossPromotion::feedUrl(c.host), c.expected) << c.host;
}

TEST_F(AdsCrossPromotionTest, PopupShowsThePictureThatTheCounterPicksAndRotatesOverLaunches) {
    struct Case {
        int counter;
        const char* picture;
        stage::Size size;
        const char* link;
    };
    const Case cases[] = {{1, "/pic1.png", {200, 100}, "market://details?id=one"},
                          {2, "/pic3.png", {300, 150}, "market://details?id=three"},
                          {3, "/pic1.png", {200, 100}, "market://details?id=one"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("counter " + std::to_string(c.counter));
        AdsManager& ads = adsAtLaunchCount(c.counter);
        const std::size_t before = server_.seen().size();
        ads.createCrossPromotionAd(feedOfFirstAndThird());
        ASSERT_TRUE(pumpUntil([&] { return popupUp(ads); })) << "no pop-up came";
        const std::vector<std::string> seen = server_.seen();
        ASSERT_EQ(seen.size(), before + 2);
        EXPECT_EQ(seen[before], AdsCrossPromotion::kFeedPath);
        EXPECT_EQ(seen[before + 1], c.picture);

        AdsCrossPromotion* promotion = ads.getCrossPromotionAd();
        EXPECT_EQ(promotion->getLink(), c.link);
        stage::Node* container = promotion->getContainer();
        EXPECT_EQ(container->parent(), below_);
        EXPECT_EQ(container->localZOrder(), AdsCrossPromotion::kPopupZOrder);
        auto* picture = dynamic_cast<stage::Sprite*>(find(AdsCrossPromotion::kPictureName));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->contentSize(), c.size);
        EXPECT_TRUE(ads.isCrossPromotionAdShowing());
        const std::vector<std::string> calls = Host::takeCalls();
        EXPECT_EQ(adstest::callsNamed(calls, "hideAnyThinkBanner"), std::vector<std::string>{"hideAnyThinkBanner(0)"})
            << "banners are hidden for a moment when the pop-up comes";
        EXPECT_EQ(adstest::callsNamed(calls, "hideAnyThinkNative"),
                  (std::vector<std::string>{"hideAnyThinkNative(0)", "hideAnyThinkNative(1)", "hideAnyThinkNative(2)"}))
            << "so are the native ads, which the host also draws over the pop-up";

        app().run(AdsCrossPromotion::kAnimationSeconds + 2 * support::kFrameSeconds, support::kFrameSeconds);
        EXPECT_FLOAT_EQ(container->scaleX(), 1.0f);
        EXPECT_TRUE(container->isVisible());
        below_->removeChild(container);
    }
}

TEST_F(AdsCrossPromotionTest, PopupIsLaidOutOnTheFrameAndCoversTheScreen) {
    AdsManager& ads = adsAtLaunchCount(1);
    ads.createCrossPromotionAd(feedOfFirstAndThird());
    ASSERT_TRUE(pumpUntil([&] { return popupUp(ads); }));
    app().run(AdsCrossPromotion::kAnimationSeconds + 2 * support::kFrameSeconds, support::kFrameSeconds);

    const stage::Size visible = stage::Director::instance().visibleSize();
    stage::Node* container = ads.getCrossPromotionAd()->getContainer();
    EXPECT_EQ(container->position(), (stage::Vec2{visible.width * 0.5f, visible.height * 0.5f}));
    const stage::Rect block = find(AdsCrossPromotion::kBlockButtonName)->worldBoundingBox();
    EXPECT_EQ(block, (stage::Rect{0.0f, 0.0f, visible.width, visible.height}));

    stage::Node* frame = find(AdsCrossPromotion::kFrameName);
    const stage::Size frameSize = frame->contentSize();
    EXPECT_EQ(frameSize, opening_test::pictureSize(LocaleManager::getInstance()->getResourceName(
                             "other/frame_velvetine.png")));
    stage::Node* close = find(AdsCrossPromotion::kCloseButtonName);
    EXPECT_EQ(close->parent(), frame);
    EXPECT_EQ(close->position(), (stage::Vec2{frameSize.width - 32.0f, frameSize.height - 30.0f}));
    EXPECT_EQ(close->boundingBox().size, (stage::Size{150.0f, 60.0f}));
    EXPECT_EQ(close->opacity(), 0);

    stage::Node* picture = find(AdsCrossPromotion::kPictureName);
    EXPECT_EQ(picture->parent(), frame);
    EXPECT_EQ(picture->anchorPoint(), (stage::Vec2{0.5f, 0.0f}));
    EXPECT_EQ(picture->position(), (stage::Vec2{frameSize.width * 0.5f, 30.0f}));
    stage::Node* hit = find(AdsCrossPromotion::kPictureButtonName);
    EXPECT_EQ(hit->worldBoundingBox(), picture->worldBoundingBox());
}

TEST_F(AdsCrossPromotionTest, ButtonsCloseOpenTheLinkAndKeepTouchesFromTheSceneBelow) {
    // A button of the scene below, in a corner the pop-up only darkens.
    bool belowClicked = false;
    auto* underneath = stage::make<stage::Button>("Ads/none.png");
    underneath->setScale(80.0f);
    underneath->setPosition(40.0f, 40.0f);
    underneath->setClickListener([&](stage::Ref*) { belowClicked = true; });
    below_->addChild(underneath);

    for (const char* pressed : {AdsCrossPromotion::kCloseButtonName, AdsCrossPromotion::kPictureButtonName}) {
        SCOPED_TRACE(pressed);
        stage::clearOpenedUrls();
        AdsManager& ads = adsAtLaunchCount(1);
        ads.createCrossPromotionAd(feedOfFirstAndThird());
        ASSERT_TRUE(pumpUntil([&] { return popupUp(ads); }));
        app().run(AdsCrossPromotion::kAnimationSeconds + 2 * support::kFrameSeconds, support::kFrameSeconds);
        Host::takeCalls();

        app().tapAt({40.0f, 40.0f});
        EXPECT_FALSE(belowClicked) << "a touch went through the darkening layer";
        EXPECT_TRUE(ads.isCrossPromotionAdShowing());

        app().tap(find(pressed));
        EXPECT_FALSE(ads.isCrossPromotionAdShowing());
        app().step(2, support::kFrameSeconds);
        app().tap(find(pressed));  // on its way out: nothing more
        app().run(AdsCrossPromotion::kAnimationSeconds + 2 * support::kFrameSeconds, support::kFrameSeconds);
        EXPECT_EQ(ads.getCrossPromotionAd()->getContainer()->parent(), nullptr);
        EXPECT_EQ(adstest::callsNamed(Host::takeCalls(), "showAnyThinkBanner"),
                  std::vector<std::string>{"showAnyThinkBanner(0)"})
            << "banner 0 comes back once the pop-up has gone";
        const bool picture = std::string(pressed) == AdsCrossPromotion::kPictureButtonName;
        EXPECT_EQ(stage::openedUrls(), picture ? std::vector<std::string>{"market://details?id=one"}
                                               : std::vector<std::string>{});

        app().tapAt({40.0f, 40.0f});
        EXPECT_TRUE(belowClicked) << "the scene below takes touches again";
        belowClicked = false;
    }
}

TEST_F(AdsCrossPromotionTest, ChinaReleaseOpensTheConfiguredStorePage) {
    ASSERT_TRUE(BuildSettings::getInstance()->loadFromText(
        R"({"store": {"chinaCrossPromotionPage": "https://store.example.cn/app/velvetine-two"}})", "test"));
    Host::setResult("isChinaRelease", "true");
    AdsManager& ads = adsAtLaunchCount(2);
    ads.createCrossPromotionAd(feedOfFirstAndThird());
    ASSERT_TRUE(pumpUntil([&] { return popupUp(ads); }));
    EXPECT_EQ(server_.seen().back(), "/pic3.png") << "the picture still comes from the feed";
    app().run(AdsCrossPromotion::kAnimationSeconds + 2 * support::kFrameSeconds, support::kFrameSeconds);
    app().tap(find(AdsCrossPromotion::kPictureButtonName));
    EXPECT_EQ(stage::openedUrls(), std::vector<std::string>{"https://store.example.cn/app/velvetine-two"});
}

TEST_F(AdsCrossPromotionTest, NoRequestOnTheFirstLaunchOrWithoutTheDialogFlag) {
    struct Case {
        const char* what;
        int counter;
        bool dialogAds;
    };
    for (const Case& c : {Case{"first launch", 0, true}, Case{"no dialog-ad flag", 3, false}}) {
        AdsManager& ads = adsAtLaunchCount(c.counter, c.dialogAds);
        ads.createCrossPromotionAd(feedOfFirstAndThird());
        ads.setHasDialogAds(true);  // too late for this launch
        settle();
        EXPECT_TRUE(server_.seen().empty()) << c.what;
        EXPECT_EQ(ads.getCrossPromotionAd(), nullptr) << c.what;
        EXPECT_FALSE(ads.isCrossPromotionAdShowing()) << c.what;
    }
}

// A feed or picture reply that fails shows nothing; a picture that arrives but
// cannot be decoded shows the frame and its close area alone.
TEST_F(AdsCrossPromotionTest, BadFeedsAndPicturesShowNothingAndUndecodablePicturesTheFrameAlone) {
    server_.answer("/text.png", {200, "this is not a picture", "image/png"});
    server_.answer("/wide.png", {200, pngBytes(app_->writablePath(), AdsCrossPromotion::kMaxPictureSide + 1, 1),
                                 "image/png"});
    server_.answer("/gone.png", {404, pngBytes(app_->writablePath(), 20, 20), "image/png"});
    server_.answer("/truncated.png", {200, pngBytes(app_->writablePath(), 64, 64).substr(0, 40), "image/png"});
    struct Case {
        const char* what;
        int feedStatus;
        std::string feedBody;
        bool promotionMade;
        bool frameAlone = false;
    };
    auto one = [this](const std::string& path) {
        return "{\"App1\": {\"img\": \"" + server_.url(path) + "\", \"URL\": \"market://details?id=one\"}}";
    };
    const Case cases[] = {
        {"feed not JSON", 200, "<html>oops</html>", false},
        {"feed an array", 200, "[1, 2]", false},
        {"feed without members", 200, "{\"App9\": {}}", false},
        {"feed failed", 500, one("/pic1.png"), false},
        {"entry of wrong types", 200, R"({"App1": {"img": 42, "URL": {"a": 1}}})", true},
        {"picture missing", 200, one("/gone.png"), true},
        {"picture host refuses", 200, R"({"App1": {"img": "http://127.0.0.1:1/x.png"}})", true},
        // Last: their pop-ups stay on the scene.
        {"picture not an image", 200, one("/text.png"), true, true},
        {"picture too wide", 200, one("/wide.png"), true, true},
        {"picture cut short", 200, one("/truncated.png"), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdsManager& ads = adsAtLaunchCount(1);
        server_.answer(AdsCrossPromotion::kFeedPath, {c.feedStatus, c.feedBody, "application/json"});
        ads.createCrossPromotionAd(server_.url(AdsCrossPromotion::kFeedPath));
        ASSERT_TRUE(pumpUntil([&] { return !server_.seen().empty(); }));
        settle();
        EXPECT_EQ(ads.getCrossPromotionAd() != nullptr, c.promotionMade);
        if (c.frameAlone) {
            EXPECT_TRUE(ads.isCrossPromotionAdShowing());
            stage::Node* container = ads.getCrossPromotionAd() ? ads.getCrossPromotionAd()->getContainer() : nullptr;
            ASSERT_NE(container, nullptr);
            EXPECT_NE(stage::findByName(container, AdsCrossPromotion::kFrameName), nullptr);
            EXPECT_NE(stage::findByName(container, AdsCrossPromotion::kCloseButtonName), nullptr);
            EXPECT_EQ(stage::findByName(container, AdsCrossPromotion::kPictureName), nullptr);
            continue;
        }
        if (AdsCrossPromotion* promotion = ads.getCrossPromotionAd()) {
            EXPECT_EQ(promotion->getContainer(), nullptr);
        }
        EXPECT_FALSE(ads.isCrossPromotionAdShowing());
        EXPECT_EQ(below_->childCount(), 0u);
    }
}

// Tests and a new process drop the ad manager; replies still on their way must find nobody.
TEST_F(AdsCrossPromotionTest, RepliesAfterTheManagerIsGoneAreDropped) {
    for (int stage = 0; stage < 2; ++stage) {
        AdsManager& ads = adsAtLaunchCount(1);
        ads.createCrossPromotionAd(feedOfFirstAndThird());
        if (stage == 1) {
            ASSERT_TRUE(pumpUntil([&] { return ads.getCrossPromotionAd() != nullptr; }));
        }
        AdsManager::destroyInstance();  // the feed (stage 0) or the picture (stage 1) is in flight
        settle();
        EXPECT_EQ(below_->childCount(), 0u);
    }
    // A request that could not even start answers on a later poll.
    {
        AdsCrossPromotion promotion("not a url", "");
    }
    settle();
}

TEST_F(AdsCrossPromotionTest, WithoutAUsablePictureOnlyTheFrameAndTheCloseAreaCome) {
    AdsCrossPromotion promotion("", "market://details?id=one");
    promotion.createAds(nullptr);
    ASSERT_NE(promotion.getContainer(), nullptr);
    EXPECT_TRUE(promotion.isShowing());
    EXPECT_NE(app().find(AdsCrossPromotion::kFrameName), nullptr);
    EXPECT_NE(app().find(AdsCrossPromotion::kCloseButtonName), nullptr);
    EXPECT_EQ(app().find(AdsCrossPromotion::kPictureName), nullptr);
    app().run(AdsCrossPromotion::kAnimationSeconds + 2 * support::kFrameSeconds, support::kFrameSeconds);
    app().tap(app().find(AdsCrossPromotion::kCloseButtonName));
    EXPECT_FALSE(promotion.isShowing());
    settle();
}

TEST_F(AdsCrossPromotionTest, WithNoSceneRunningNothingClaimsToShow) {
    stage::Director::instance().reset();
    AdsCrossPromotion promotion("", "");
    promotion.createAds(nullptr);
    EXPECT_FALSE(promotion.isShowing());
    settle();
}

TEST_F(AdsCrossPromotionTest, PopupComingDuringATransitionLandsOnTheIncomingScene) {
    AdsManager& ads = adsAtLaunchCount(1);
    stage::Scene* next = stage::make<stage::Scene>();
    stage::Director::instance().replaceScene(stage::make<stage::FadeTransition>(30.0f, next));
    app().step(1, support::kFrameSeconds);
    ads.createCrossPromotionAd(feedOfFirstAndThird());
    ASSERT_TRUE(pumpUntil([&] { return popupUp(ads); }));
    EXPECT_EQ(ads.getCrossPromotionAd()->getContainer()->parent(), next);
}

// Leaving the splash on a later run asks for the feed on the configured host.
TEST_F(AdsCrossPromotionTest, SplashAsksForTheFeedWhenItIsLeftOnALaterRun) {
    const std::string host = server_.url("");
    ASSERT_TRUE(BuildSettings::getInstance()->loadFromText("{\"hosts\": {\"crossPromotion\": \"" + host + "\"}}",
                                                           "test"));
    DataManager::getInstance()->saveData("isFirstTime", false, true);
    adsAtLaunchCount(2);
    Game::getInstance();
    stage::Director::instance().replaceScene(SplashScene::create());
    app().run(SplashScene::kDelay + 0.3f + 3 * support::kFrameSeconds, support::kFrameSeconds);
    ASSERT_TRUE(pumpUntil([&] { return !server_.seen().empty(); }));
    EXPECT_EQ(server_.seen().front(),
              std::string(AdsCrossPromotion::kFeedPath) + "?" + AdsCrossPromotion::kFeedQuery);
    settle();
}

// Inside the area the form goes over the splash first; only the splash after
// the answer asks, so the feed is asked for once.
TEST_F(AdsCrossPromotionTest, SplashUnderTheConsentFormDoesNotAskForTheFeed) {
    const std::string host = server_.url("");
    ASSERT_TRUE(BuildSettings::getInstance()->loadFromText("{\"hosts\": {\"crossPromotion\": \"" + host + "\"}}",
                                                           "test"));
    DataManager::getInstance()->saveData("isFirstTime", false, true);
    Host::setResult("getCountryCode", "FR");
    ConsentManager::getInstance()->reload();
    adsAtLaunchCount(2);
    Game::getInstance();
    stage::Director::instance().replaceScene(SplashScene::create());
    app().run(SplashScene::kDelay + 1.0f, support::kFrameSeconds);
    settle();
    EXPECT_TRUE(server_.seen().empty()) << "asked while the form was up";
    ASSERT_NE(app().find(ConsentScene::kYesButtonName), nullptr) << app().dump();
    app().tap(app().find(ConsentScene::kYesButtonName));
    app().run(SplashScene::kDelay + 0.3f + 3 * support::kFrameSeconds, support::kFrameSeconds);
    ASSERT_TRUE(pumpUntil([&] { return !server_.seen().empty(); }));
    settle();
    EXPECT_EQ(server_.seen().size(), 1u);
}

TEST(AdsCrossPromotionScreenshot, PopupOnTwoScreenShapes) {
    ASSERT_TRUE(adstest::ensureJavaVM());
    adstest::onEveryScreenshotShape([](support::HeadlessApp& app, const opening_test::ScreenShape& shape) {
        // A scene with something to darken.
        auto* scene = stage::make<stage::Scene>();
        auto* background = stage::make<stage::Sprite>("opening/start_pg.png");
        background->setPosition(Game::SCREEN_CENTER);
        background->setScale(Game::SCREEN_SIZE.height / 960.0f);
        scene->addChild(background);
        stage::Director::instance().runWithScene(scene);
        AdsCrossPromotion promotion("", "market://details?id=one");
        const std::string bytes = pngBytes(app.writablePath(), 480, 560);
        stage::Image* picture = stage::Image::fromBytes(bytes.data(), bytes.size(), "picture");
        ASSERT_NE(picture, nullptr);
        promotion.createAds(picture);
        app.run(AdsCrossPromotion::kAnimationSeconds + 3 * support::kFrameSeconds, support::kFrameSeconds);
        EXPECT_FALSE(
            opening_test::saveScreenshot(std::string("crosspromotion_") + shape.label + ".png", shape.frame).empty());
    });
}

}  // namespace
