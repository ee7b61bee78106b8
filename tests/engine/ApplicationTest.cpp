#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HeadlessApp.h"
#include "stage/Application.h"

namespace {

struct Recording : stage::Application {
    Recording(std::vector<std::string>* calls, std::string id) : calls_(calls), id_(std::move(id)) {}
    ~Recording() override { calls_->push_back(id_ + ".deleted"); }
    bool didFinishLaunching() override {
        calls_->push_back(id_ + ".launch");
        return false;
    }
    void didEnterBackground() override { calls_->push_back(id_ + ".background"); }
    void willEnterForeground() override { calls_->push_back(id_ + ".foreground"); }
    std::vector<std::string>* calls_;
    std::string id_;
};

TEST(ApplicationTest, InstallingReplacesAndDeletesTheOldInstance) {
    std::vector<std::string> calls;
    support::CleanEngine engine;
    stage::Application* first = stage::Application::install(std::make_unique<Recording>(&calls, "first"));
    EXPECT_EQ(stage::Application::current(), first);
    stage::Application* second = stage::Application::install(std::make_unique<Recording>(&calls, "second"));
    EXPECT_EQ(stage::Application::current(), second);
    EXPECT_EQ(calls, std::vector<std::string>{"first.deleted"});
    stage::Application::uninstall();
    EXPECT_EQ(stage::Application::current(), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"first.deleted", "second.deleted"}));
}

TEST(ApplicationTest, DefaultSurfaceIsRgba8Depth24Stencil8WithoutMultisampling) {
    std::vector<std::string> calls;
    Recording app(&calls, "app");
    stage::SurfaceAttributes expected;
    expected.redBits = expected.greenBits = expected.blueBits = expected.alphaBits = 8;
    expected.depthBits = 24;
    expected.stencilBits = 8;
    expected.multisamplingCount = 0;
    EXPECT_EQ(app.surfaceAttributes(), expected);
}

TEST(ApplicationTest, HeadlessHostCallsLaunchAndTheLifecycle) {
    std::vector<std::string> calls;
    support::HeadlessConfig config;
    config.application = [&] { return std::make_unique<Recording>(&calls, "app"); };
    {
        support::HeadlessApp app(config);
        EXPECT_FALSE(app.launched()) << "launch said no";
        app.enterBackground();
        app.enterForeground();
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"app.launch", "app.background", "app.foreground", "app.deleted"}));
}

}  // namespace
