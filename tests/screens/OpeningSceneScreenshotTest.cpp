// Pictures of the first-run form for people to look at, written into the build
// folder's screenshots/ (not compared with anything).
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "OpeningSceneResources.h"
#include "app/Game.h"
#include "monetisation/AdsManager.h"
#include "screens/OpeningScene.h"
#include "services/LocaleManager.h"
#include "stage/Director.h"

namespace {

TEST(OpeningSceneScreenshot, PickerAndFormOnTwoScreenShapes) {
    for (const opening_test::ScreenShape& shape : opening_test::screenshotShapes()) {
        SCOPED_TRACE(shape.label);
        support::HeadlessConfig config;
        config.frameSize = shape.frame;
        config.safeArea = shape.safeArea;
        {
            support::HeadlessApp app(config);
            opening_test::useSampleContent(app.writablePath(), false);
            Game::destroyInstance();
            LocaleManager::destroyInstance();
            AdsManager::destroyInstance();
            Game::getInstance();
            stage::Director::instance().runWithScene(OpeningScene::scene());
            app.step(2);
            EXPECT_FALSE(opening_test::saveScreenshot(std::string("opening_picker_") + shape.label + ".png",
                                                      shape.frame).empty());

            ASSERT_TRUE(app.tap(app.find(std::string(OpeningScene::kLanguageButtonPrefix) + "3")));
            app.step(1);
            app.tap(app.find(OpeningScene::kGenderFButtonName));
            app.tap(app.find(OpeningScene::kConfirmButtonName));  // no name yet: the warning shows
            app.step(1);
            EXPECT_FALSE(opening_test::saveScreenshot(std::string("opening_form_") + shape.label + ".png",
                                                      shape.frame).empty());
            stage::Director::instance().reset();
        }
        AdsManager::destroyInstance();
        LocaleManager::destroyInstance();
        Game::destroyInstance();
    }
}

}  // namespace
