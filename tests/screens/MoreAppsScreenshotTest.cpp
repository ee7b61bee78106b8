// The other tab's more-apps page over the main scene, its page fetched from
// a loopback server through the desktop page loader, on a phone and a tall
// phone with a notch band. Regenerate with
//   build/bin/test_screens --gtest_filter='MoreAppsScreenshots.*'
#include "LoopbackHttp.h"
#include "MainSceneSupport.h"
#include "Screenshot.h"
#include "services/BuildSettings.h"
#include "stage/HttpClient.h"
#include "stage/WebPageLoader.h"
#include "stage/WebView.h"

namespace mainscene {
namespace {

class MoreAppsScreenshots : public MainSceneTest {
protected:
    void TearDown() override {
        stage::HttpClient::instance().shutdown();
        BuildSettings::getInstance()->reset();
        MainSceneTest::TearDown();
    }
};

TEST_F(MoreAppsScreenshots, TheMoreAppsPageOnTwoScreens) {
    if (!support::sampleContentBuilt()) GTEST_SKIP() << "the build has not made the sample content";
    support::LoopbackHttp server([](httplib::Server& s) {
        s.Get("/app/apps2.php", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><head><title>More apps by the makers</title></head></html>", "text/html");
        });
    });
    struct Shape {
        const char* name;
        stage::Size frame;
        std::optional<stage::Rect> safe;
    } shapes[] = {{"640x960", {640, 960}, std::nullopt}, {"1080x2340", {1080, 2340}, stage::Rect(0, 40, 640, 1250)}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        support::HeadlessConfig config;
        config.frameSize = shape.frame;
        config.safeArea = shape.safe;
        start(config);
        stage::FileLookup::setSearchPaths({});
        stage::FileLookup::setResourceRoot(VELVETINE_BUILD_RESOURCES_DIR);
        stage::FileLookup::addSearchPath("artworks");
        BuildSettings::getInstance()->loadFromText("{\"hosts\": {\"web\": \"127.0.0.1\"}}", "test settings");
        saveInt("mySelectLanguage", 3);
        saveText("myname", "Robin");
        GameScene& main = open(3, 3);
        stage::WebView::setPageLoader(stage::httpPageLoader());
        // The loopback stands in for the maker's https server.
        AdsManager::getInstance()->createMoreApp(server.url("/app/apps2.php?l=en&os=android&pn=com.tessaly.velvetine"));
        ASSERT_TRUE(app().tap(find("otherMoreApps")));
        stage::WebView* page = AdsManager::getInstance()->getMoreApp();
        for (int i = 0; i < 500 && page->isLoading(); ++i) {
            stage::HttpClient::instance().poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(page->pageTitle(), "More apps by the makers");
        EXPECT_EQ(page->parent(), &main);
        app().step(1, 0.0f);
        support::saveScreenshot(std::string("more_apps_") + shape.name + ".png");
    }
}

}  // namespace
}  // namespace mainscene
