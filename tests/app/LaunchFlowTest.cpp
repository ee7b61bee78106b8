// The first scenes of a run, driven frame by frame on the headless engine.
#include <string>

#include "AppTestSupport.h"
#include "app/SplashScene.h"
#include "screens/OpeningScene.h"
#include "services/DataManager.h"
#include "stage/Director.h"
#include "stage/FileLookup.h"
#include "stage/Transition.h"
#include "stage/View.h"

namespace {

using apptest::AppTest;


stage::Scene* running() { return stage::Director::instance().runningScene(); }

std::string runningClass() {
    stage::Scene* scene = running();
    return scene ? scene->className() : "none";
}

class LaunchFlowTest : public AppTest {};

TEST_F(LaunchFlowTest, FirstRunShowsTheSplashForThreeSecondsThenFadesToTheFirstRunScene) {
    start();
    launch();
    ASSERT_EQ(runningClass(), "SplashScene");

    // 179 frames are just short of 3 s; the frame that reaches 3 s asks for the
    // change, and the director applies it at the start of the next one.
    app().step(180, support::kFrameSeconds);
    EXPECT_EQ(runningClass(), "SplashScene") << "the splash left before 3 seconds";
    app().step(1, support::kFrameSeconds);
    auto* fade = dynamic_cast<stage::FadeTransition*>(running());
    ASSERT_NE(fade, nullptr) << "expected a fade after 3 seconds, running: " << runningClass();
    EXPECT_FLOAT_EQ(fade->duration(), 0.3f);
    EXPECT_NE(support::findByName(fade->incoming(), "OpeningScene"), nullptr) << support::dumpTree(fade->incoming());
    EXPECT_EQ(support::findByName(fade->incoming(), "GameScene"), nullptr);

    app().run(0.3f + 2 * support::kFrameSeconds, support::kFrameSeconds);
    EXPECT_EQ(runningClass(), "Scene");
    EXPECT_NE(app().find("OpeningScene"), nullptr) << app().dump();
    EXPECT_EQ(stage::Director::instance().sceneCount(), 1u);
}

TEST_F(LaunchFlowTest, LaterRunGoesToTheMainSceneOnTheFriendTab) {
    start();
    DataManager::getInstance()->saveData("isFirstTime", false, true);
    checkPage = 3;
    launch();

    app().run(SplashScene::kDelay + 2 * support::kFrameSeconds, support::kFrameSeconds);
    auto* fade = dynamic_cast<stage::FadeTransition*>(running());
    ASSERT_NE(fade, nullptr) << "running: " << runningClass();
    EXPECT_FLOAT_EQ(fade->duration(), 0.3f);

    app().run(0.3f + 2 * support::kFrameSeconds, support::kFrameSeconds);
    auto* main = dynamic_cast<GameScene*>(app().find("GameScene"));
    ASSERT_NE(main, nullptr) << app().dump();
    EXPECT_EQ(checkPage, 0);
    EXPECT_EQ(main->openedPage(), 0);
    EXPECT_EQ(app().find("OpeningScene"), nullptr);
}

TEST_F(LaunchFlowTest, SplashDecidesByTheStoredFlagAtEntry) {
    // The flag is read when the splash is entered, not when the app launched.
    start();
    launch();
    stage::Director::instance().replaceScene(SplashScene::create());
    DataManager::getInstance()->saveData("isFirstTime", false, true);
    app().step(1, support::kFrameSeconds);  // the fresh splash enters with the flag now false
    app().run(SplashScene::kDelay + 0.3f + 4 * support::kFrameSeconds, support::kFrameSeconds);
    EXPECT_NE(app().find("GameScene"), nullptr) << app().dump();
}

TEST_F(LaunchFlowTest, LaunchConfiguresTheEngineAndReportsToAttribution) {
    start();
    stage::FileLookup::addSearchPath("first");
    AppDelegate& delegate = launch();

    const stage::Director& director = stage::Director::instance();
    EXPECT_FALSE(director.showsStatistics());
    EXPECT_DOUBLE_EQ(director.frameInterval(), 1.0 / 60.0);
    const auto& paths = stage::FileLookup::searchPaths();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0], "first/");
    EXPECT_EQ(paths[1], "artworks/") << "the artwork folder is appended, not put in front";

    EXPECT_EQ(Game::getInstance()->getMode(), GameMode::Debug);
    EXPECT_EQ(delegate.appLaunchCount(), 0);

    EXPECT_EQ(attribution().developerKey(), "Wd3kQz7LpVn2Hs9TxR4bYe");
    EXPECT_EQ(attribution().recorded().count("appLaunched"), 1);

    const stage::SurfaceAttributes expected{8, 8, 8, 8, 24, 8, 0};
    EXPECT_TRUE(delegate.surfaceAttributes() == expected);
}

TEST_F(LaunchFlowTest, LaunchWithoutAViewCreatesTheWindowView) {
    start();
    stage::View::uninstall();
    launch();
    stage::View* view = stage::View::current();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->title(), "Velvetine");
    EXPECT_EQ(view->designResolution(), (stage::Size{640.0f, 960.0f}));
    EXPECT_EQ(runningClass(), "SplashScene");
}

TEST_F(LaunchFlowTest, ContextIsBuiltAfterTheDesignResolution) {
    // A tall phone with a notch: the metrics must come from the 640x960 design
    // under the launch's fixed-width policy, not the test view's earlier set-up.
    support::HeadlessConfig config;
    config.frameSize = {1080.0f, 2340.0f};
    config.safeArea = stage::Rect{0.0f, 3.0f, 640.0f, 1380.0f};
    start(config);
    stage::View::current()->setDesignResolution({320.0f, 480.0f}, stage::ResolutionPolicy::FixedHeight);
    launch();

    const float visibleHeight = 2340.0f / (1080.0f / 640.0f);
    EXPECT_EQ(Game::SCREEN_BASE_SIZE, (stage::Size{640.0f, 960.0f}));
    EXPECT_EQ(Game::SCREEN_GL_SIZE, (stage::Size{1080.0f, 2340.0f}));
    EXPECT_FLOAT_EQ(Game::SCREEN_SIZE.width, 640.0f);
    EXPECT_FLOAT_EQ(Game::SCREEN_SIZE.height, visibleHeight);
    EXPECT_FLOAT_EQ(Game::SCREEN_CENTER.x, 320.0f);
    EXPECT_FLOAT_EQ(Game::SCREEN_CENTER.y, visibleHeight * 0.5f);
    EXPECT_FLOAT_EQ(Game::SCREEN_SAFE_BOTTOM, (visibleHeight - 1266.0f) * 0.5f);
    EXPECT_FLOAT_EQ(Game::SCREEN_SAFE_TOP, (visibleHeight - 1266.0f) * 0.5f + 1266.0f);
    EXPECT_FLOAT_EQ(Game::SCREEN_SAFE_HEIGHT, 1266.0f);
    EXPECT_FLOAT_EQ(Game::SCREEN_SAFE_LEFT, 0.0f);
    EXPECT_FLOAT_EQ(Game::SCREEN_SAFE_RIGHT, 640.0f);
    EXPECT_FLOAT_EQ(Game::SCREEN_SAFE_WIDTH, 640.0f);
    EXPECT_TRUE(Game::isTallScreenSize());
}

TEST_F(LaunchFlowTest, ResolutionPolicyFollowsTheFrameShape) {
    using stage::ResolutionPolicy;
    struct Case {
        stage::Size frame;
        ResolutionPolicy expected;
    };
    const Case cases[] = {
        {{1080, 1920}, ResolutionPolicy::FixedWidth},   // portrait 1.78
        {{1536, 2048}, ResolutionPolicy::FixedHeight},  // portrait tablet 1.33
        {{1, 1}, ResolutionPolicy::FixedHeight},        // square counts as portrait, r = 1
        {{640, 960}, ResolutionPolicy::FixedWidth},     // exactly 1.5 portrait
        {{640, 959}, ResolutionPolicy::FixedHeight},    // just squatter than 2:3
        {{1500, 1000}, ResolutionPolicy::FixedHeight},  // landscape exactly 1.5
        {{1499, 1000}, ResolutionPolicy::FixedWidth},   // landscape just below 1.5
        {{2048, 1536}, ResolutionPolicy::FixedWidth},   // landscape tablet 1.33
        {{2340, 1080}, ResolutionPolicy::FixedHeight},  // landscape phone
        {{0, 0}, ResolutionPolicy::FixedWidth},         // no area: a default, no division by zero
    };
    for (const Case& c : cases) {
        const ResolutionPolicy actual = AppDelegate::resolutionPolicyFor(c.frame);
        EXPECT_EQ(actual, c.expected) << "frame " << c.frame.width << "x" << c.frame.height << ": expected "
                                      << static_cast<int>(c.expected) << ", got " << static_cast<int>(actual);
    }
}

TEST_F(LaunchFlowTest, LaunchSetsThePolicyOnTheView) {
    support::HeadlessConfig config;
    config.frameSize = {1536.0f, 2048.0f};
    start(config);
    launch();
    EXPECT_EQ(stage::View::current()->policy(), stage::ResolutionPolicy::FixedHeight);
    EXPECT_FLOAT_EQ(Game::SCREEN_SIZE.height, 960.0f);
    EXPECT_FLOAT_EQ(Game::SCREEN_SIZE.width, 1536.0f / (2048.0f / 960.0f));
}

}  // namespace
