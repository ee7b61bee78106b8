#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineState.h"
#include "stage/Director.h"
#include "stage/Node.h"
#include "stage/Scene.h"
#include "stage/Scheduler.h"

namespace {

using Runs = std::vector<int>;

class SchedulerTest : public support::EngineTest {
protected:
    // Steps `frames` frames of `dt` and returns the frame numbers at which `key` ran on `scheduler`.
    Runs framesOfRuns(float dt, int frames) {
        for (int i = 1; i <= frames; ++i) {
            frame_ = i;
            scheduler.update(dt);
        }
        return runs_;
    }
    stage::Scheduler::Callback recorder() {
        return [this](float elapsed) {
            runs_.push_back(frame_);
            elapsed_.push_back(elapsed);
        };
    }
    stage::Scheduler scheduler;
    Runs runs_;
    std::vector<float> elapsed_;
    int frame_ = 0;
    int target_ = 0;  // any address serves as a target
};

TEST_F(SchedulerTest, IntervalRepeatAndDelayTable) {
    struct Case {
        float interval;
        unsigned runs;
        float delay;
        Runs expected;
    };
    // dt 0.1 over 12 frames.
    const Case cases[] = {
        {0.0f, stage::Scheduler::kForever, 0.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {0.25f, stage::Scheduler::kForever, 0.0f, {3, 5, 8, 10}},  // 0.25, 0.5, 0.75, 1.0 s
        {0.3f, 2, 0.0f, {3, 6}},
        {0.1f, 3, 0.5f, {5, 6, 7}},
        {0.0f, 1, 0.35f, {4}},
        {0.5f, stage::Scheduler::kForever, 0.05f, {1, 6, 11}},
    };
    for (const Case& c : cases) {
        runs_.clear();
        scheduler.clear();
        scheduler.schedule(&target_, "k", recorder(), c.interval, c.runs, c.delay);
        Runs got = framesOfRuns(0.1f, 12);
        EXPECT_EQ(got, c.expected) << "interval " << c.interval << " runs " << c.runs << " delay " << c.delay;
    }
}

TEST_F(SchedulerTest, CallbackGetsTheTimeSinceItsPreviousRun) {
    scheduler.schedule(&target_, "k", recorder(), 0.25f);
    framesOfRuns(0.1f, 10);
    ASSERT_EQ(elapsed_.size(), 4u);
    EXPECT_NEAR(elapsed_[0], 0.3f, 1e-6);
    EXPECT_NEAR(elapsed_[1], 0.2f, 1e-6);
    EXPECT_NEAR(elapsed_[2], 0.3f, 1e-6);
    EXPECT_NEAR(elapsed_[3], 0.2f, 1e-6);
}

TEST_F(SchedulerTest, SixtyFramesReachOneSecond) {
    scheduler.scheduleOnce(&target_, "k", recorder(), 1.0f);
    EXPECT_EQ(framesOfRuns(1.0f / 60, 70), Runs{60});
}

TEST_F(SchedulerTest, SameKeyReplacesAndTargetsAreSeparate) {
    int other = 0, a = 0, b = 0;
    scheduler.schedule(&target_, "k", [&](float) { ++a; });
    scheduler.schedule(&target_, "k", [&](float) { ++b; });
    scheduler.schedule(&other, "k", [&](float) { ++b; });
    EXPECT_EQ(scheduler.countFor(&target_), 1u);
    scheduler.update(0.1f);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2);
    scheduler.unscheduleAll(&target_);
    EXPECT_FALSE(scheduler.isScheduled(&target_, "k"));
    EXPECT_TRUE(scheduler.isScheduled(&other, "k"));
}

TEST_F(SchedulerTest, PausedTargetCountsNoTime) {
    scheduler.schedule(&target_, "k", recorder(), 0.3f);
    frame_ = 1;
    scheduler.update(0.1f);
    scheduler.pauseTarget(&target_);
    for (frame_ = 2; frame_ <= 5; ++frame_) scheduler.update(0.1f);
    scheduler.resumeTarget(&target_);
    for (frame_ = 6; frame_ <= 8; ++frame_) scheduler.update(0.1f);
    EXPECT_EQ(runs_, Runs{7});
}

TEST_F(SchedulerTest, ChangesFromInsideACallbackAreSafe) {
    int self = 0, added = 0;
    scheduler.schedule(&target_, "self", [&](float) {
        ++self;
        scheduler.unschedule(&target_, "self");
        scheduler.schedule(&target_, "added", [&](float) { ++added; });
    });
    scheduler.update(0.1f);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(added, 0) << "a callback scheduled during a frame starts on the next";
    scheduler.update(0.1f);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(added, 1);
    scheduler.schedule(&target_, "clear", [&](float) { scheduler.clear(); });
    scheduler.update(0.1f);
    scheduler.update(0.1f);
    EXPECT_EQ(added, 2);
}

TEST_F(SchedulerTest, NodeSchedulesWaitUntilTheNodeRuns) {
    auto& director = stage::Director::instance();
    auto* scene = stage::make<stage::Scene>();
    director.runWithScene(scene);
    stage::RefPtr<stage::Node> node = stage::make<stage::Node>();
    int ticks = 0;
    node->schedule("tick", [&](float) { ++ticks; });
    director.mainLoop(0.1f);
    EXPECT_EQ(ticks, 0);
    scene->addChild(node);
    director.mainLoop(0.1f);
    EXPECT_EQ(ticks, 1);
    node->removeFromParent();  // cleanup drops the schedule
    scene->addChild(node);
    director.mainLoop(0.1f);
    EXPECT_EQ(ticks, 1);
}

TEST_F(SchedulerTest, ScheduleUpdateCallsTheHookWithTheFrameTime) {
    struct Ticker : stage::Node {
        void update(float dt) override { total += dt; }
        float total = 0;
    };
    auto& director = stage::Director::instance();
    auto* scene = stage::make<stage::Scene>();
    director.runWithScene(scene);
    auto* ticker = stage::make<Ticker>();
    scene->addChild(ticker);
    ticker->scheduleUpdate();
    director.mainLoop(0.25f);
    director.mainLoop(0.5f);
    EXPECT_FLOAT_EQ(ticker->total, 0.75f);
    ticker->unscheduleUpdate();
    director.mainLoop(0.5f);
    EXPECT_FLOAT_EQ(ticker->total, 0.75f);
}

}  // namespace
