#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineState.h"
#include "stage/Director.h"
#include "stage/Layer.h"
#include "stage/Renderer.h"
#include "stage/Scene.h"
#include "stage/Transition.h"

namespace {

struct Drawn {
    std::string id;
    stage::DrawState state;
};

// Records draw calls.
struct Mark : stage::Node {
    Mark(std::vector<Drawn>* out, std::string id) : out_(out), id_(std::move(id)) {}
    void draw(stage::Canvas&, const stage::DrawState& state) override { out_->push_back({id_, state}); }
    std::vector<Drawn>* out_;
    std::string id_;
};

class DrawOrderTest : public support::EngineTest {
protected:
    // A small software canvas: the curtain and colour layers really draw on it.
    stage::Canvas& canvas() { return output_.canvas(); }
    Mark* mark(stage::Node* parent, const char* id, int z) {
        auto* node = stage::make<Mark>(&drawn_, id);
        parent->addChild(node, z);
        return node;
    }
    std::string order() const {
        std::string out;
        for (const Drawn& d : drawn_) out += d.id + " ";
        return out;
    }
    std::vector<Drawn> drawn_;
    stage::OffscreenRenderer output_{64, 96, 0.1f};
};

TEST_F(DrawOrderTest, NegativeZUnderTheNodeOthersOverItHiddenSkipped) {
    auto* scene = stage::make<stage::Scene>();
    stage::Director::instance().runWithScene(scene);
    Mark* root = mark(scene, "root", 0);
    mark(root, "front", 2);
    mark(root, "back", -1);
    mark(root, "middle", 0);
    Mark* hidden = mark(root, "hidden", 1);
    mark(hidden, "underHidden", 0);
    hidden->setVisible(false);
    mark(root, "deepBack", -5);
    stage::Director::instance().drawScene(canvas());
    EXPECT_EQ(order(), "deepBack back root middle front ");
}

TEST_F(DrawOrderTest, StateCarriesTheWorldTransformAndCascadedOpacity) {
    auto* scene = stage::make<stage::Scene>();
    stage::Director::instance().runWithScene(scene);
    Mark* parent = mark(scene, "parent", 0);
    parent->setPosition(100, 50);
    parent->setScale(2);
    parent->setOpacity(128);
    parent->setCascadeOpacity(true);
    Mark* child = mark(parent, "child", 0);
    child->setPosition(10, 10);
    child->setOpacity(128);
    stage::Director::instance().drawScene(canvas());
    ASSERT_EQ(drawn_.size(), 2u);
    const stage::DrawState& state = drawn_[1].state;
    EXPECT_EQ(state.toWorld.apply({0, 0}), stage::Vec2(120, 70));
    EXPECT_EQ(state.toWorld.apply({5, 5}), stage::Vec2(130, 80));
    EXPECT_EQ(state.opacity, 64);
    EXPECT_EQ(state.opacity, child->displayedOpacity());
}

TEST_F(DrawOrderTest, FadeTransitionDrawsOnlyTheSceneOnItsSideOfTheCurtain) {
    auto* a = stage::make<stage::Scene>();
    mark(a, "a", 0);
    stage::Director::instance().runWithScene(a);
    auto* b = stage::make<stage::Scene>();
    mark(b, "b", 0);
    stage::Director::instance().replaceScene(stage::make<stage::FadeTransition>(1.0f, b));
    stage::Director::instance().mainLoop(0.25f);
    stage::Director::instance().drawScene(canvas());
    EXPECT_EQ(order(), "a ");
    drawn_.clear();
    stage::Director::instance().mainLoop(0.5f);
    stage::Director::instance().drawScene(canvas());
    EXPECT_EQ(order(), "b ");
}

TEST_F(DrawOrderTest, FadeCurtainDarkensTheOldSceneOnScreen) {
    ASSERT_TRUE(output_.isReady());
    auto* a = stage::make<stage::Scene>();
    a->addChild(stage::make<stage::ColorLayer>(stage::Color(255, 0, 0)));
    stage::Director::instance().runWithScene(a);
    stage::Director::instance().replaceScene(stage::make<stage::FadeTransition>(1.0f, stage::make<stage::Scene>()));
    stage::Director::instance().mainLoop(0.25f);  // curtain at 128 of 255
    output_.renderScene(stage::Color(0, 0, 255));
    stage::Color middle = output_.pixel(32, 48);
    EXPECT_NEAR(middle.r, 127, 2);
    EXPECT_EQ(middle.g, 0);
    EXPECT_EQ(middle.b, 0);
}

TEST_F(DrawOrderTest, SlideInDrawsTheNewSceneOverTheOld) {
    auto* a = stage::make<stage::Scene>();
    mark(a, "a", 0);
    stage::Director::instance().runWithScene(a);
    auto* b = stage::make<stage::Scene>();
    mark(b, "b", 0);
    stage::Director::instance().replaceScene(stage::make<stage::SlideInFromLeftTransition>(1.0f, b));
    stage::Director::instance().mainLoop(0.5f);
    stage::Director::instance().drawScene(canvas());
    EXPECT_EQ(order(), "a b ");
    EXPECT_EQ(drawn_[1].state.toWorld.apply({0, 0}), stage::Vec2(-320, 0));
}

}  // namespace
