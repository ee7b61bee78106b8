#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessApp.h"
#include "stage/Application.h"
#include "stage/Clock.h"
#include "stage/Director.h"
#include "stage/FileLookup.h"
#include "stage/Layer.h"
#include "stage/Touch.h"
#include "stage/View.h"

namespace {

// An application that builds one scene with a tappable button.
struct TinyGame : stage::Application {
    explicit TinyGame(std::vector<std::string>* calls) : calls_(calls) {}
    bool didFinishLaunching() override {
        calls_->push_back("launch");
        auto* scene = stage::make<stage::Scene>();
        auto* button = stage::make<stage::ColorLayer>(stage::Color(255, 0, 0), 100.0f, 50.0f);
        button->setName("button");
        button->setTag(3);
        button->setPosition(200, 300);
        auto* listener = stage::make<stage::TouchListener>();
        listener->onBegan = [button](const stage::Touch& t) { return button->containsWorldPoint(t.location); };
        listener->onEnded = [this](const stage::Touch&) { calls_->push_back("tapped"); };
        button->addTouchListener(listener);
        scene->addChild(button);
        stage::Director::instance().runWithScene(scene);
        return true;
    }
    void didEnterBackground() override {}
    void willEnterForeground() override {}
    std::vector<std::string>* calls_;
};

TEST(HeadlessAppTest, StartsTheApplicationAndDrivesItsScene) {
    std::vector<std::string> calls;
    support::HeadlessConfig config;
    config.frameSize = {1080, 1920};
    config.safeArea = stage::Rect{0, 40, 640, 1000};
    config.language = stage::Language::Japanese;
    config.application = [&] { return std::make_unique<TinyGame>(&calls); };
    support::HeadlessApp app(config);
    EXPECT_TRUE(app.launched());
    EXPECT_EQ(stage::Device::language(), stage::Language::Japanese);
    EXPECT_EQ(stage::View::current()->safeArea(), (stage::Rect{0, 40, 640, 1000}));
    EXPECT_EQ(stage::Director::instance().visibleSize().height, 1920.0f / 1080.0f * 640.0f);

    stage::Node* button = app.find("button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(app.findTag(3), button);
    EXPECT_TRUE(app.tap(button));
    EXPECT_FALSE(app.tapAt({10, 10}));
    EXPECT_EQ(calls, (std::vector<std::string>{"launch", "tapped"}));
    EXPECT_NE(app.dump().find("ColorLayer \"button\" tag=3 z=0 pos=(200,300) size=(100,50)"), std::string::npos)
        << app.dump();
}

TEST(HeadlessAppTest, StepsMoveTheClockWithTheFrames) {
    support::HeadlessConfig config;
    config.clockStart = 1000.0;
    support::HeadlessApp app(config);
    app.step(3, 0.5f);
    EXPECT_DOUBLE_EQ(stage::Clock::nowPrecise(), 1001.5);
    app.run(1.0f);
    EXPECT_NEAR(stage::Clock::nowPrecise(), 1002.5, 1e-4);
    EXPECT_EQ(stage::Director::instance().frameCount(), 63u);
}

TEST(HeadlessAppTest, EachAppGetsAFreshWritableFolder) {
    std::string first;
    {
        support::HeadlessApp app;
        first = app.writablePath();
        EXPECT_EQ(stage::FileLookup::writablePath(), first);
        EXPECT_TRUE(std::filesystem::is_directory(first));
    }
    EXPECT_FALSE(std::filesystem::exists(first));
    support::HeadlessApp second;
    EXPECT_NE(second.writablePath(), first);
    EXPECT_EQ(stage::Director::instance().runningScene(), nullptr);
}

}  // namespace
