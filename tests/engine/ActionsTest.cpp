#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineState.h"
#include "stage/Action.h"
#include "stage/Director.h"
#include "stage/Log.h"
#include "stage/Node.h"
#include "stage/Scene.h"

namespace {

using stage::Node;
using stage::Vec2;

// Each test runs its node inside a running scene, since actions only advance there.
class ActionTest : public support::EngineTest {
protected:
    void SetUp() override {
        scene_ = stage::make<stage::Scene>();
        stage::Director::instance().runWithScene(scene_);
        node_ = stage::make<Node>();
        scene_->addChild(node_);
    }
    void frame(float dt) { stage::Director::instance().mainLoop(dt); }
    // Steps until the node has no action left; returns the number of frames (0: never within the limit).
    int framesUntilIdle(float dt, int limit = 1000) {
        for (int i = 1; i <= limit; ++i) {
            frame(dt);
            if (node_->numberOfRunningActions() == 0) return i;
        }
        return 0;
    }
    stage::Scene* scene_ = nullptr;
    Node* node_ = nullptr;
};

TEST_F(ActionTest, FinishesOnTheFirstFrameWhoseSummedTimeReachesTheDuration) {
    struct Case {
        float duration, dt;
        int frames;
    };
    const Case cases[] = {
        {1.0f, 1.0f / 60, 60}, {0.3f, 1.0f / 60, 18}, {0.5f, 0.1f, 5},   {0.25f, 0.1f, 3},
        {1.0f, 0.3f, 4},       {0.0f, 1.0f / 60, 1},  {3.0f, 1.0f / 30, 90}, {0.15f, 1.0f / 60, 9},
        {70.0f, 0.7f, 100},  // 0.7f is a little under 0.7: the rounding must not cost a frame
    };
    for (const Case& c : cases) {
        node_->runAction(stage::make<stage::Delay>(c.duration));
        int frames = framesUntilIdle(c.dt);
        EXPECT_EQ(frames, c.frames) << "duration " << c.duration << " dt " << c.dt;
    }
}

TEST_F(ActionTest, SequenceHandsTheOvershootToTheNextAction) {
    node_->runAction(stage::sequence(stage::make<stage::MoveBy>(0.25f, Vec2{100, 0}),
                                     stage::make<stage::MoveBy>(1.0f, Vec2{0, 100})));
    struct Step {
        int frame;
        Vec2 position;
    };
    // dt 0.1: the first move ends at 0.3 with 0.05 to spare, which the second uses at once.
    const Step steps[] = {{1, {40, 0}}, {2, {80, 0}}, {3, {100, 5}}, {4, {100, 15}}, {12, {100, 95}}, {13, {100, 100}}};
    int done = 0;
    for (const Step& s : steps) {
        while (done < s.frame) {
            frame(0.1f);
            ++done;
        }
        EXPECT_NEAR(node_->position().x, s.position.x, 1e-3) << "frame " << s.frame;
        EXPECT_NEAR(node_->position().y, s.position.y, 1e-3) << "frame " << s.frame;
    }
    EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, InstantActionsInASequenceTakeNoTime) {
    std::vector<std::string> calls;
    node_->runAction(stage::sequence(stage::make<stage::Call>([&] { calls.push_back("first"); }),
                                     stage::make<stage::Delay>(0.2f),
                                     stage::make<stage::Call>([&] { calls.push_back("second"); }),
                                     stage::make<stage::Hide>()));
    EXPECT_TRUE(calls.empty()) << "nothing runs before the next frame";
    frame(0.1f);
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    frame(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(node_->isVisible());
    EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, IntervalActionsInterpolateFromTheStateAtStart) {
    node_->setPosition(100, 100);
    node_->runAction(stage::make<stage::MoveTo>(1.0f, Vec2{200, 0}));
    node_->runAction(stage::make<stage::FadeOut>(1.0f));
    node_->runAction(stage::make<stage::ScaleTo>(1.0f, 3.0f, 0.0f));
    frame(0.5f);
    EXPECT_EQ(node_->position(), Vec2(150, 50));
    EXPECT_EQ(node_->opacity(), 128);  // 127.5 rounds up
    EXPECT_FLOAT_EQ(node_->scaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node_->scaleY(), 0.5f);
    frame(0.5f);
    EXPECT_EQ(node_->position(), Vec2(200, 0));
    EXPECT_EQ(node_->opacity(), 0);
    EXPECT_FLOAT_EQ(node_->scaleX(), 3.0f);
    node_->runAction(stage::make<stage::FadeIn>(0.0f));
    frame(0.01f);
    EXPECT_EQ(node_->opacity(), 255);
}

TEST_F(ActionTest, BackEasingTable) {
    struct Case {
        const char* name;
        float t, value;
    };
    const Case cases[] = {
        {"in", 0.0f, 0.0f},  {"in", 0.5f, -0.0876975f}, {"in", 1.0f, 1.0f},
        {"out", 0.0f, 0.0f}, {"out", 0.5f, 1.0876975f}, {"out", 1.0f, 1.0f},
    };
    stage::RefPtr<stage::Ease> in = stage::make<stage::EaseBackIn>(stage::make<stage::Delay>(1.0f));
    stage::RefPtr<stage::Ease> out = stage::make<stage::EaseBackOut>(stage::make<stage::Delay>(1.0f));
    for (const Case& c : cases) {
        const stage::Ease& ease = std::string(c.name) == "in" ? *in : *out;
        EXPECT_NEAR(ease.ease(c.t), c.value, 1e-5) << c.name << " at " << c.t;
    }
}

TEST_F(ActionTest, EasingWrapsTheInnerActionsProgress) {
    node_->runAction(stage::make<stage::EaseBackOut>(stage::make<stage::MoveTo>(1.0f, Vec2{100, 0})));
    frame(0.5f);
    EXPECT_NEAR(node_->position().x, 108.76975f, 1e-3);  // overshoots
    frame(0.5f);
    EXPECT_EQ(node_->position(), Vec2(100, 0));
    EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

// A node that records the images a frame animation shows.
struct Picture : Node {
    void setDisplayImage(const std::string& image) override {
        image_ = image;
        shown.push_back(image);
    }
    std::string displayImage() const override { return image_; }
    std::string image_ = "idle.png";
    std::vector<std::string> shown;
};

TEST_F(ActionTest, FrameAnimationShowsEachFrameAtItsTimeAndRestores) {
    auto* picture = stage::make<Picture>();
    scene_->addChild(picture);
    stage::Animation animation{{"a.png", "b.png", "c.png"}, 0.1f, true};
    auto* animate = stage::make<stage::Animate>(animation);
    EXPECT_FLOAT_EQ(animate->duration(), 0.3f);
    picture->runAction(animate);
    std::vector<std::vector<std::string>> afterFrame;
    for (int i = 0; i < 6; ++i) {
        frame(0.05f);
        afterFrame.push_back(picture->shown);
    }
    using V = std::vector<std::string>;
    EXPECT_EQ(afterFrame[0], V({"a.png"}));
    EXPECT_EQ(afterFrame[1], V({"a.png", "b.png"}));
    EXPECT_EQ(afterFrame[2], V({"a.png", "b.png"}));
    EXPECT_EQ(afterFrame[3], V({"a.png", "b.png", "c.png"}));
    EXPECT_EQ(afterFrame[5], V({"a.png", "b.png", "c.png", "idle.png"}));
    EXPECT_EQ(picture->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, FrameAnimationWithoutRestoreKeepsTheLastFrame) {
    auto* picture = stage::make<Picture>();
    scene_->addChild(picture);
    picture->runAction(stage::make<stage::Animate>(stage::Animation{{"a.png", "b.png"}, 0.1f, false}));
    frame(0.5f);  // one long frame jumps straight to the end
    EXPECT_EQ(picture->shown, std::vector<std::string>{"b.png"});
    EXPECT_EQ(picture->displayImage(), "b.png");
}

struct Probe : Node {
    explicit Probe(int* deaths) : deaths_(deaths) {}
    ~Probe() override { ++*deaths_; }
    int* deaths_;
};

TEST_F(ActionTest, RemoveSelfDestroysTheNodeSafelyAndStopsTheRestOfItsSequence) {
    int deaths = 0;
    bool calledAfter = false;
    auto* probe = stage::make<Probe>(&deaths);
    scene_->addChild(probe);
    stage::AutoreleasePool::drain();  // only the scene owns it now
    probe->runAction(stage::sequence(stage::make<stage::Delay>(0.1f), stage::make<stage::RemoveSelf>(),
                                     stage::make<stage::Call>([&] { calledAfter = true; })));
    frame(0.1f);
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(calledAfter);
    EXPECT_EQ(scene_->childCount(), 1u);  // node_ is left
    frame(0.1f);
    EXPECT_EQ(stage::Director::instance().actionManager().totalCount(), 0u);
}

TEST_F(ActionTest, RemoveSelfWithoutCleanupLetsTheSequenceFinish) {
    bool calledAfter = false;
    stage::RefPtr<Node> kept = node_;
    node_->runAction(stage::sequence(stage::make<stage::RemoveSelf>(false),
                                     stage::make<stage::Call>([&] { calledAfter = true; })));
    frame(0.1f);
    EXPECT_EQ(node_->parent(), nullptr);
    EXPECT_TRUE(calledAfter);
}

TEST_F(ActionTest, StopByTagAndCounting) {
    auto* slow = stage::make<stage::Delay>(5.0f);
    slow->setTag(7);
    node_->runAction(slow);
    node_->runAction(stage::make<stage::Delay>(5.0f));
    EXPECT_EQ(node_->numberOfRunningActions(), 2u);
    EXPECT_EQ(node_->actionByTag(7), slow);
    node_->stopActionByTag(7);
    EXPECT_EQ(node_->numberOfRunningActions(), 1u);
    EXPECT_EQ(node_->actionByTag(7), nullptr);
    node_->stopAllActions();
    EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, StoppingFromInsideACallbackIsSafe) {
    int moved = 0;
    node_->runAction(stage::make<stage::Call>([this] { node_->stopAllActions(); }));
    node_->runAction(stage::make<stage::Call>([&] { ++moved; }));
    frame(0.1f);
    EXPECT_EQ(moved, 0) << "the second action was stopped before its turn";
    EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ActionsWaitWhileTheNodeIsOutsideTheRunningScene) {
    stage::RefPtr<Node> loose = stage::make<Node>();
    loose->runAction(stage::make<stage::MoveTo>(0.2f, Vec2{10, 0}));
    frame(0.1f);
    EXPECT_EQ(loose->position(), Vec2(0, 0));
    scene_->addChild(loose);
    frame(0.1f);
    EXPECT_EQ(loose->position(), Vec2(5, 0));
    loose->pause();
    frame(0.1f);
    EXPECT_EQ(loose->position(), Vec2(5, 0));
    loose->resume();
    frame(0.1f);
    EXPECT_EQ(loose->position(), Vec2(10, 0));
}

TEST_F(ActionTest, RepeatRunsTheGivenNumberOfRoundsWithOvershoot) {
    int calls = 0;
    node_->runAction(stage::make<stage::Repeat>(
        stage::sequence(stage::make<stage::Delay>(0.25f), stage::make<stage::Call>([&] { ++calls; })), 3u));
    std::vector<int> callsAfter;
    for (int i = 0; i < 8; ++i) {
        frame(0.1f);
        callsAfter.push_back(calls);
    }
    // Rounds end at 0.25, 0.5 and 0.75 seconds of summed time: frames 3, 5 and 8.
    EXPECT_EQ(callsAfter, (std::vector<int>{0, 0, 1, 1, 2, 2, 2, 3}));
    EXPECT_EQ(node_->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverKeepsGoingUntilStopped) {
    int calls = 0;
    node_->runAction(stage::make<stage::RepeatForever>(
        stage::sequence(stage::make<stage::Delay>(0.1f), stage::make<stage::Call>([&] { ++calls; }))));
    for (int i = 0; i < 10; ++i) frame(0.1f);
    EXPECT_EQ(calls, 10);
    node_->stopAllActions();
    frame(0.1f);
    EXPECT_EQ(calls, 10);
}

TEST_F(ActionTest, BadInputIsIgnoredWithALog) {
    stage::LogCapture log;
    EXPECT_EQ(node_->runAction(nullptr), nullptr);
    auto* sequence = stage::make<stage::Sequence>(std::vector<stage::Action*>{nullptr, stage::make<stage::Delay>(0.1f)});
    EXPECT_EQ(sequence->size(), 1u);
    auto* delay = stage::make<stage::Delay>(1.0f);
    node_->runAction(delay);
    node_->runAction(delay);
    EXPECT_EQ(node_->numberOfRunningActions(), 1u);
    auto* other = stage::make<Node>();
    scene_->addChild(other);
    other->runAction(delay);  // one node at a time
    EXPECT_EQ(other->numberOfRunningActions(), 0u);
    EXPECT_EQ(delay->target(), node_);
    EXPECT_TRUE(log.contains("null action"));
    EXPECT_TRUE(log.contains("already running on the node"));
    EXPECT_TRUE(log.contains("already running on another node"));
}

}  // namespace
