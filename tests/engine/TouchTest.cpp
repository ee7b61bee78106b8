#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineState.h"
#include "stage/Director.h"
#include "stage/Key.h"
#include "stage/Log.h"
#include "stage/Scene.h"
#include "stage/Touch.h"

namespace {

using stage::Node;
using stage::TouchPhase;
using Log = std::vector<std::string>;

class TouchTest : public support::EngineTest {
protected:
    void SetUp() override {
        scene_ = stage::make<stage::Scene>();
        stage::Director::instance().runWithScene(scene_);
    }
    // A listener named `id` on `node` that logs every event and claims when `claim`.
    stage::TouchListener* listen(Node* node, const std::string& id, bool claim, bool swallow = false) {
        auto* listener = stage::make<stage::TouchListener>();
        listener->swallowTouches = swallow;
        listener->onBegan = [this, id, claim](const stage::Touch&) {
            log_.push_back(id + ".began");
            return claim;
        };
        listener->onMoved = [this, id](const stage::Touch&) { log_.push_back(id + ".moved"); };
        listener->onEnded = [this, id](const stage::Touch&) { log_.push_back(id + ".ended"); };
        listener->onCancelled = [this, id](const stage::Touch&) { log_.push_back(id + ".cancelled"); };
        node->addTouchListener(listener);
        return listener;
    }
    Node* child(Node* parent, int z) {
        Node* node = stage::make<Node>();
        parent->addChild(node, z);
        return node;
    }
    bool touch(TouchPhase phase, stage::Vec2 at = {0, 0}) {
        return stage::Director::instance().dispatchTouch(phase, at);
    }
    stage::Scene* scene_ = nullptr;
    Log log_;
};

TEST_F(TouchTest, BeganReachesListenersTopMostFirst) {
    Node* a = child(scene_, 0);
    Node* a1 = child(a, 0);
    Node* a2 = child(a, -1);
    Node* b = child(scene_, 1);
    Node* c = child(scene_, 0);
    listen(scene_, "scene", false);
    listen(a, "a", false);
    listen(a1, "a1", false);
    listen(a2, "a2", false);
    listen(b, "b", false);
    listen(c, "c", false);
    EXPECT_FALSE(touch(TouchPhase::Began));
    // Highest z first, then the later of equal z; a node's children above it
    // come before it, those drawn under it (negative z) after it.
    EXPECT_EQ(log_, (Log{"b.began", "c.began", "a1.began", "a.began", "a2.began", "scene.began"}));
}

TEST_F(TouchTest, SwallowingStopsTheBeganAndOnlyClaimersHearTheRest) {
    Node* bottom = child(scene_, 0);
    Node* top = child(scene_, 1);
    listen(bottom, "bottom", true);
    listen(top, "top", true, true);
    EXPECT_TRUE(touch(TouchPhase::Began));
    EXPECT_TRUE(touch(TouchPhase::Moved));
    EXPECT_TRUE(touch(TouchPhase::Ended));
    EXPECT_EQ(log_, (Log{"top.began", "top.moved", "top.ended"}));
    EXPECT_FALSE(touch(TouchPhase::Ended)) << "the touch is over";
}

TEST_F(TouchTest, ClaimsWithoutSwallowingShareTheTouch) {
    Node* bottom = child(scene_, 0);
    Node* middle = child(scene_, 1);
    Node* top = child(scene_, 2);
    listen(bottom, "bottom", true);
    listen(middle, "middle", false);
    listen(top, "top", true);
    touch(TouchPhase::Began);
    touch(TouchPhase::Cancelled);
    EXPECT_EQ(log_, (Log{"top.began", "middle.began", "bottom.began", "top.cancelled", "bottom.cancelled"}));
}

TEST_F(TouchTest, TouchCarriesStartAndPreviousLocations) {
    auto* listener = listen(scene_, "scene", true);
    std::vector<stage::Touch> seen;
    listener->onMoved = [&](const stage::Touch& t) { seen.push_back(t); };
    listener->onEnded = [&](const stage::Touch& t) { seen.push_back(t); };
    touch(TouchPhase::Began, {10, 20});
    touch(TouchPhase::Moved, {15, 25});
    touch(TouchPhase::Ended, {30, 40});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].location, stage::Vec2(30, 40));
    EXPECT_EQ(seen[1].previousLocation, stage::Vec2(15, 25));
    EXPECT_EQ(seen[1].startLocation, stage::Vec2(10, 20));
}

TEST_F(TouchTest, HiddenSubtreesDisabledListenersAndIdleScenesHearNothing) {
    Node* hidden = child(scene_, 0);
    Node* inside = child(hidden, 0);
    hidden->setVisible(false);
    listen(inside, "inside", true);
    listen(child(scene_, 0), "disabled", true)->enabled = false;
    stage::RefPtr<stage::Scene> idle = stage::make<stage::Scene>();
    listen(idle, "idle", true);
    EXPECT_FALSE(touch(TouchPhase::Began));
    EXPECT_TRUE(log_.empty());
}

TEST_F(TouchTest, ClaimerRemovedMidTouchIsSkippedSafely) {
    Node* button = child(scene_, 0);
    listen(button, "button", true);
    listen(scene_, "scene", true);
    touch(TouchPhase::Began);
    button->removeFromParent();
    stage::AutoreleasePool::drain();  // the button is gone
    touch(TouchPhase::Ended);
    EXPECT_EQ(log_, (Log{"button.began", "scene.began", "scene.ended"}));
}

TEST_F(TouchTest, NewBeganCancelsAnUnfinishedTouch) {
    listen(scene_, "scene", true);
    touch(TouchPhase::Began);
    touch(TouchPhase::Began);
    EXPECT_EQ(log_, (Log{"scene.began", "scene.cancelled", "scene.began"}));
}

TEST_F(TouchTest, BackKeyReachesEveryRunningKeyListener) {
    int backs = 0;
    auto* counting = stage::make<stage::KeyListener>();
    counting->onBackKey = [&] { ++backs; };
    scene_->addKeyListener(counting);
    child(scene_, 0)->addKeyListener(stage::make<stage::KeyListener>());  // empty handler
    EXPECT_TRUE(stage::Director::instance().dispatchKey(stage::Key::Back));
    EXPECT_EQ(backs, 1);
    scene_->removeKeyListener(counting);
    stage::Director::instance().dispatchKey(stage::Key::Back);
    EXPECT_EQ(backs, 1);
}

TEST_F(TouchTest, ListenerAttachesToOneNodeOnly) {
    auto* listener = stage::make<stage::TouchListener>();
    Node* a = child(scene_, 0);
    Node* b = child(scene_, 0);
    a->addTouchListener(listener);
    b->addTouchListener(listener);
    EXPECT_EQ(listener->node(), a);
    EXPECT_TRUE(b->touchListeners().empty());
    b->removeTouchListener(listener);  // not b's: stays on a
    EXPECT_EQ(listener->node(), a);
    a->removeTouchListener(listener);
    EXPECT_EQ(listener->node(), nullptr);
    EXPECT_TRUE(a->touchListeners().empty());
}

TEST_F(TouchTest, KeyListenerAttachesToOneNodeOnly) {
    auto* listener = stage::make<stage::KeyListener>();
    Node* a = child(scene_, 0);
    Node* b = child(scene_, 0);
    stage::LogCapture capture;
    a->addKeyListener(listener);
    b->addKeyListener(listener);
    a->addKeyListener(nullptr);
    EXPECT_EQ(capture.count("addKeyListener with a null or already attached listener"), 2);
    EXPECT_EQ(listener->node(), a);
    EXPECT_TRUE(b->keyListeners().empty());
    b->removeKeyListener(listener);
    EXPECT_EQ(listener->node(), a);
    a->removeKeyListener(listener);
    EXPECT_EQ(listener->node(), nullptr);
    EXPECT_TRUE(a->keyListeners().empty());
}

}  // namespace
