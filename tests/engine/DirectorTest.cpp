#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineState.h"
#include "stage/Director.h"
#include "stage/Log.h"
#include "stage/Scene.h"
#include "stage/Touch.h"
#include "stage/Transition.h"

namespace {

using Log = std::vector<std::string>;

// A scene that records its notifications and its destruction.
struct Recorded : stage::Scene {
    Recorded(Log* log, std::string id) : log_(log), id_(std::move(id)) {}
    ~Recorded() override { log_->push_back(id_ + ".deleted"); }
    void onEnter() override {
        Scene::onEnter();
        log_->push_back(id_ + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        log_->push_back(id_ + ".entered");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        log_->push_back(id_ + ".leaving");
    }
    void onExit() override {
        Scene::onExit();
        log_->push_back(id_ + ".exit");
    }
    Log* log_;
    std::string id_;
};

class DirectorTest : public support::EngineTest {
protected:
    stage::Director& director = stage::Director::instance();
    Log log;
    Recorded* scene(const char* id) { return stage::make<Recorded>(&log, id); }
    void frame(float dt = 1.0f / 60) { director.mainLoop(dt); }
};

TEST_F(DirectorTest, FirstSceneStartsAtOnceAndReplacementWaitsForTheNextFrame) {
    director.runWithScene(scene("a"));
    EXPECT_EQ(log, (Log{"a.enter", "a.entered"}));
    log.clear();
    Recorded* b = scene("b");
    director.replaceScene(b);
    EXPECT_TRUE(log.empty());
    frame();
    EXPECT_EQ(log, (Log{"a.leaving", "a.exit", "b.enter", "b.entered", "a.deleted"}));
    EXPECT_EQ(director.runningScene(), b);
    EXPECT_EQ(director.sceneCount(), 1u);
}

TEST_F(DirectorTest, ReplacedSceneIsCleanedUp) {
    auto* a = scene("a");
    director.runWithScene(a);
    stage::RefPtr<stage::Scene> kept = a;
    a->runAction(stage::make<stage::Delay>(10.0f));
    a->schedule("tick", [](float) {});
    director.replaceScene(scene("b"));
    frame();
    EXPECT_EQ(a->numberOfRunningActions(), 0u);
    EXPECT_FALSE(a->isScheduled("tick"));
}

TEST_F(DirectorTest, FadeTransitionNotifiesInOrderAndLastsItsDuration) {
    director.runWithScene(scene("a"));
    log.clear();
    Recorded* b = scene("b");
    director.replaceScene(stage::make<stage::FadeTransition>(0.3f, b));
    frame();
    EXPECT_EQ(log, (Log{"a.leaving", "b.enter"}));
    EXPECT_TRUE(director.isInTransition());
    log.clear();
    int frames = 1;
    while (director.isInTransition() && frames < 100) {
        frame();
        ++frames;
    }
    EXPECT_EQ(frames, 18) << "0.3 s at 60 frames a second";
    EXPECT_EQ(log, (Log{"a.exit", "b.entered", "a.deleted"}));
    EXPECT_EQ(director.runningScene(), b);
    EXPECT_EQ(director.sceneCount(), 1u);
}

TEST_F(DirectorTest, ShownSceneIsTheIncomingOneDuringATransition) {
    EXPECT_EQ(director.shownScene(), nullptr);
    Recorded* a = scene("a");
    director.runWithScene(a);
    EXPECT_EQ(director.shownScene(), a);
    Recorded* b = scene("b");
    auto* fade = stage::make<stage::FadeTransition>(0.5f, b);
    director.replaceScene(fade);
    EXPECT_EQ(director.shownScene(), a) << "the change waits for the frame's end";
    frame();
    EXPECT_EQ(director.runningScene(), fade);
    EXPECT_EQ(director.shownScene(), b);
    frame(0.5f);
    frame();
    EXPECT_FALSE(director.isInTransition());
    EXPECT_EQ(director.shownScene(), b);
}

TEST_F(DirectorTest, FadeCurtainClosesOverTheOldSceneThenOpensOnTheNew) {
    director.runWithScene(scene("a"));
    auto* fade = stage::make<stage::FadeTransition>(1.0f, scene("b"));
    stage::RefPtr<stage::FadeTransition> kept = fade;
    director.replaceScene(fade);
    struct Step {
        float progress;
        int curtain;
    };
    const Step steps[] = {{0.25f, 128}, {0.5f, 255}, {0.75f, 128}};
    for (const Step& s : steps) {
        frame(0.25f);
        EXPECT_NEAR(fade->progress(), s.progress, 1e-6);
        EXPECT_EQ(fade->curtainOpacity(), s.curtain) << "progress " << s.progress;
    }
    EXPECT_EQ(fade->outgoing()->isRunning(), true);
    frame(0.25f);
    EXPECT_TRUE(fade->isFinished());
    EXPECT_EQ(fade->curtainOpacity(), 0);
    EXPECT_EQ(director.runningScene(), fade->incoming());
}

TEST_F(DirectorTest, SlideInMovesTheNewSceneFromTheLeftEdge) {
    director.runWithScene(scene("a"));
    Recorded* b = scene("b");
    director.replaceScene(stage::make<stage::SlideInFromLeftTransition>(0.2f, b));
    frame(0.05f);
    EXPECT_FLOAT_EQ(b->position().x, -480.0f);
    frame(0.05f);
    EXPECT_FLOAT_EQ(b->position().x, -320.0f);
    frame(0.05f);
    frame(0.05f);
    EXPECT_FALSE(director.isInTransition());
    EXPECT_EQ(b->position(), stage::Vec2(0, 0));
}

TEST_F(DirectorTest, PushKeepsTheSceneUnderneathAndPopReturnsToIt) {
    auto* a = scene("a");
    director.runWithScene(a);
    a->runAction(stage::make<stage::Delay>(10.0f));
    log.clear();
    director.pushScene(scene("b"));
    frame();
    EXPECT_EQ(log, (Log{"a.leaving", "a.exit", "b.enter", "b.entered"}));
    EXPECT_EQ(director.sceneCount(), 2u);
    EXPECT_EQ(a->numberOfRunningActions(), 1u) << "a pushed-over scene keeps its actions";
    log.clear();
    director.popScene();
    frame();
    EXPECT_EQ(log, (Log{"b.leaving", "b.exit", "a.enter", "a.entered", "b.deleted"}));
    EXPECT_EQ(director.runningScene(), a);
    stage::LogCapture capture;
    director.popScene();
    frame();
    EXPECT_EQ(director.runningScene(), a);
    EXPECT_TRUE(capture.contains("popScene with no scene underneath"));
}

TEST_F(DirectorTest, PushWithATransitionKeepsTheOldSceneOnTheStack) {
    auto* a = scene("a");
    director.runWithScene(a);
    a->runAction(stage::make<stage::Delay>(10.0f));
    director.pushScene(stage::make<stage::FadeTransition>(0.1f, scene("b")));
    frame(0.1f);
    EXPECT_FALSE(director.isInTransition());
    EXPECT_EQ(director.sceneCount(), 2u);
    EXPECT_EQ(a->numberOfRunningActions(), 1u);
    director.popScene();
    frame();
    EXPECT_EQ(director.runningScene(), a);
    EXPECT_TRUE(a->isRunning());
}

TEST_F(DirectorTest, ChangeAskedDuringATransitionLandsAfterIt) {
    director.runWithScene(scene("a"));
    director.replaceScene(stage::make<stage::FadeTransition>(1.0f, scene("b")));
    frame();
    log.clear();
    Recorded* c = scene("c");
    director.replaceScene(c);
    frame();
    EXPECT_EQ(log, (Log{"a.exit", "b.entered", "a.deleted", "b.leaving", "b.exit", "c.enter", "c.entered",
                        "b.deleted"}));
    EXPECT_EQ(director.runningScene(), c);
}

TEST_F(DirectorTest, TouchesAreIgnoredAndCancelledWhileATransitionRuns) {
    auto* a = scene("a");
    director.runWithScene(a);
    Log touches;
    auto* listener = stage::make<stage::TouchListener>();
    listener->onBegan = [&](const stage::Touch&) {
        touches.push_back("began");
        return true;
    };
    listener->onEnded = [&](const stage::Touch&) { touches.push_back("ended"); };
    listener->onCancelled = [&](const stage::Touch&) { touches.push_back("cancelled"); };
    a->addTouchListener(listener);
    EXPECT_TRUE(director.dispatchTouch(stage::TouchPhase::Began, {10, 10}));
    director.replaceScene(stage::make<stage::FadeTransition>(0.5f, scene("b")));
    frame();
    EXPECT_EQ(touches, (Log{"began", "cancelled"}));
    EXPECT_FALSE(director.dispatchTouch(stage::TouchPhase::Ended, {10, 10}));
    EXPECT_FALSE(director.dispatchTouch(stage::TouchPhase::Began, {10, 10}));
    EXPECT_EQ(touches, (Log{"began", "cancelled"}));
}

TEST_F(DirectorTest, StoppedLoopNeitherAdvancesNorChangesScenes) {
    auto* a = scene("a");
    director.runWithScene(a);
    int ticks = 0;
    a->schedule("tick", [&](float) { ++ticks; });
    director.replaceScene(scene("b"));
    director.stopAnimation();
    EXPECT_FALSE(director.isAnimating());
    frame();
    frame();
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(director.runningScene(), a);
    EXPECT_EQ(director.frameCount(), 0u);
    director.startAnimation();
    frame();
    EXPECT_NE(director.runningScene(), a);
    EXPECT_EQ(director.frameCount(), 1u);
}

TEST_F(DirectorTest, SettingsAndDefaults) {
    EXPECT_DOUBLE_EQ(director.frameInterval(), 1.0 / 60.0);
    director.setFrameInterval(1.0 / 30.0);
    EXPECT_DOUBLE_EQ(director.frameInterval(), 1.0 / 30.0);
    stage::LogCapture capture;
    director.setFrameInterval(0.0);
    EXPECT_DOUBLE_EQ(director.frameInterval(), 1.0 / 30.0);
    EXPECT_TRUE(capture.contains("frame interval"));
    EXPECT_FALSE(director.showsStatistics());
    director.setShowStatistics(true);
    EXPECT_TRUE(director.showsStatistics());
    EXPECT_EQ(director.visibleSize(), stage::Size(640, 960));
    director.reset();
    EXPECT_DOUBLE_EQ(director.frameInterval(), 1.0 / 60.0);
    EXPECT_FALSE(director.showsStatistics());
    EXPECT_EQ(director.runningScene(), nullptr);
}

TEST_F(DirectorTest, NullScenesAreRefused) {
    stage::LogCapture capture;
    director.runWithScene(nullptr);
    director.replaceScene(nullptr);
    director.pushScene(nullptr);
    EXPECT_EQ(director.runningScene(), nullptr);
    EXPECT_EQ(capture.count("null scene"), 3);
}

}  // namespace
