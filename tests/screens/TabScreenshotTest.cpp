// Screenshots of the friend, talk, gift and other tabs in English and
// Japanese, the gift viewer's two pages, the purchase dialog and the sequel
// promotion, on a phone, a tall phone with a notch band and a tablet, drawn
// with the sample content into <build>/screenshots/. Regenerate with
//   build/bin/test_screens --gtest_filter='TabScreenshots.*'
#include "MainSceneSupport.h"
#include "Screenshot.h"
#include "conversation/ConversationKeys.h"
#include "screens/GiftScene.h"
#include "screens/NextChapterLayer.h"
#include "services/BuildSettings.h"

namespace mainscene {
namespace {

struct Shape {
    const char* name;
    stage::Size frame;
    std::optional<stage::Rect> safe;
    bool tablet;
};

// 2340 pixels are 1386.7 units high at 640 across: a notch takes the top 96.7
// units, the gesture bar the bottom 40.
const Shape kShapes[] = {
    {"640x960", {640, 960}, std::nullopt, false},
    {"1080x2340", {1080, 2340}, stage::Rect(0, 40, 640, 1250), false},
    {"1536x2048", {1536, 2048}, std::nullopt, true},
};

class TabScreenshots : public MainSceneTest {
protected:
    // Six contacts of a male player; the first story has ended well, two
    // cells have been opened, the remove-ads purchase is bought.
    GameScene& build(const Shape& shape, int language) {
        support::HeadlessConfig config;
        config.frameSize = shape.frame;
        config.safeArea = shape.safe;
        config.tablet = shape.tablet;
        start(config);
        stage::FileLookup::setSearchPaths({});
        stage::FileLookup::setResourceRoot(VELVETINE_BUILD_RESOURCES_DIR);
        stage::FileLookup::addSearchPath("artworks");
        BuildSettings::getInstance()->load(std::string(VELVETINE_BUILD_RESOURCES_DIR) + "/config/settings.json");
        saveInt("mySelectLanguage", language);
        saveText("myname", language == 0 ? "ゆう" : "Robin");
        saveText("FirstPlayTime", std::to_string(stage::Clock::now() - 8000));
        saveBool(conversation::keys::contactKey(conversation::keys::kIsEnd, "M", 0), true);
        saveInt(conversation::keys::contactKey(conversation::keys::kMotion, "M", 0), 90);
        for (int contact : {0, 2}) saveBool(conversation::keys::contactKey(conversation::keys::kGiftSee, "M", contact), true);
        saveBool("KEY_IAP_REMOVE_ADS", true);
        GameScene& main = open(6, 0);
        app().step(2, 0.0f);
        return main;
    }

    void TearDown() override {
        BuildSettings::getInstance()->reset();
        MainSceneTest::TearDown();
    }
};

TEST_F(TabScreenshots, EveryTabInEnglishAndJapaneseOnThreeScreens) {
    if (!support::sampleContentBuilt()) GTEST_SKIP() << "the build has not made the sample content";
    const char* tabs[] = {"friend", "talk", "gift", "other"};
    for (const Shape& shape : kShapes) {
        for (int language : {3, 0}) {
            SCOPED_TRACE(std::string(shape.name) + (language == 3 ? " en" : " ja"));
            GameScene& main = build(shape, language);
            for (int tab = 0; tab < 4; ++tab) {
                main.ChangeNodeBtnCallback(nullptr, tab);
                app().step(1, 0.0f);
                support::saveScreenshot(std::string("tab_") + tabs[tab] + "_" + (language == 3 ? "en" : "ja") + "_" +
                                        shape.name + ".png");
            }
        }
    }
}

TEST_F(TabScreenshots, GiftViewerPurchaseDialogAndSequelPromotion) {
    if (!support::sampleContentBuilt()) GTEST_SKIP() << "the build has not made the sample content";
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        GameScene& main = build(shape, 3);
        main.ChangeNodeBtnCallback(nullptr, 2);
        ASSERT_TRUE(app().tap(find("giftCell0")));
        app().step(1, 0.0f);
        support::saveScreenshot(std::string("gift_viewer_page0_") + shape.name + ".png");
        main.giftScene->pageView()->scrollToPage(1, 0.05f);
        app().run(0.2f);
        support::saveScreenshot(std::string("gift_viewer_page1_") + shape.name + ".png");
        main.closeGiftScene(nullptr);

        main.ChangeNodeBtnCallback(nullptr, 3);
        main.setupIapDialog(true);
        app().step(1, 0.0f);
        support::saveScreenshot(std::string("purchase_dialog_") + shape.name + ".png");
        main.closeBtnCallback(nullptr, 1);

        main.showNextChapterMenu();
        app().run(1.1f);
        support::saveScreenshot(std::string("sequel_promotion_") + shape.name + ".png");
    }
}

}  // namespace
}  // namespace mainscene
