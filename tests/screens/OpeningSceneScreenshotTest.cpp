// Pictures of the first-run form for people to look at, written into the build
// folder's screenshots/ (not compared with anything).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "BackendComparison.h"
#include "HeadlessApp.h"
#include "OpeningSceneResources.h"
#include "app/Game.h"
#include "monetisation/AdsManager.h"
#include "screens/OpeningScene.h"
#include "services/LocaleManager.h"
#include "stage/Director.h"

namespace {

// The first-run picker on the sample content, with fresh game singletons.
void startOpening(support::HeadlessApp& app) {
    opening_test::useSampleContent(app.writablePath(), false);
    Game::destroyInstance();
    LocaleManager::destroyInstance();
    AdsManager::destroyInstance();
    Game::getInstance();
    stage::Director::instance().runWithScene(OpeningScene::scene());
    app.step(2);
}

// English picked, then the form confirmed with no name yet: the warning shows.
void showFormWarning(support::HeadlessApp& app) {
    ASSERT_TRUE(app.tap(app.find(std::string(OpeningScene::kLanguageButtonPrefix) + "3")));
    app.step(1);
    app.tap(app.find(OpeningScene::kGenderFButtonName));
    app.tap(app.find(OpeningScene::kConfirmButtonName));
    app.step(1);
}

// Runs `body` on a headless app of each screenshot shape, the picker showing;
// the game's singletons go afterwards.
void onEachShape(const std::function<void(support::HeadlessApp&, const opening_test::ScreenShape&)>& body) {
    for (const opening_test::ScreenShape& shape : opening_test::screenshotShapes()) {
        SCOPED_TRACE(shape.label);
        support::HeadlessConfig config;
        config.frameSize = shape.frame;
        config.safeArea = shape.safeArea;
        {
            support::HeadlessApp app(config);
            startOpening(app);
            body(app, shape);
            stage::Director::instance().reset();
        }
        AdsManager::destroyInstance();
        LocaleManager::destroyInstance();
        Game::destroyInstance();
    }
}

TEST(OpeningSceneScreenshot, PickerAndFormOnTwoScreenShapes) {
    onEachShape([](support::HeadlessApp& app, const opening_test::ScreenShape& shape) {
        EXPECT_FALSE(opening_test::saveScreenshot(std::string("opening_picker_") + shape.label + ".png", shape.frame)
                         .empty());
        ASSERT_NO_FATAL_FAILURE(showFormWarning(app));
        EXPECT_FALSE(
            opening_test::saveScreenshot(std::string("opening_form_") + shape.label + ".png", shape.frame).empty());
    });
}

// The form with its warning, drawn by the GLES back end, matches the software picture.
TEST(OpeningSceneScreenshot, FormLooksTheSameOnTheGpu) {
    VELVETINE_SKIP_WITHOUT_GLES();
    onEachShape([](support::HeadlessApp& app, const opening_test::ScreenShape& shape) {
        ASSERT_NO_FATAL_FAILURE(showFormWarning(app));
        EXPECT_TRUE(support::withinTolerance(support::compareBackends(std::string("form_") + shape.label)));
    });
}

}  // namespace
