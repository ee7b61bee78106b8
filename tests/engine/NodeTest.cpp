#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineState.h"
#include "NodeQuery.h"
#include "stage/Director.h"
#include "stage/Layer.h"
#include "stage/Log.h"
#include "stage/Node.h"
#include "stage/Scene.h"

namespace {

using stage::Node;
using stage::Rect;
using stage::Size;
using stage::Vec2;

using NodeTest = support::EngineTest;

Node* named(const char* name) {
    Node* node = stage::make<Node>();
    node->setName(name);
    return node;
}

std::string childNames(const Node* parent) {
    std::string out;
    for (const Node* child : parent->children()) out += child->name() + " ";
    return out;
}

TEST_F(NodeTest, ChildrenOrderByZThenInsertion) {
    stage::RefPtr<Node> parent = stage::make<Node>();
    parent->addChild(named("a"), 0);
    parent->addChild(named("b"), -1);
    parent->addChild(named("c"), 5);
    parent->addChild(named("d"), 0);
    parent->addChild(named("e"), -1);
    EXPECT_EQ(childNames(parent), "b e a d c ");
    EXPECT_EQ(parent->firstChildAboveSelf(), 2u);

    // Changing z re-sorts but keeps the original insertion rank among equals.
    parent->childByName("a")->setLocalZOrder(5);
    EXPECT_EQ(childNames(parent), "b e d a c ");
    parent->childByName("c")->setLocalZOrder(-1);
    EXPECT_EQ(childNames(parent), "b c e d a ");
}

TEST_F(NodeTest, AddChildRefusesBadChildrenWithALogLine) {
    stage::LogCapture log;
    stage::RefPtr<Node> parent = stage::make<Node>();
    stage::RefPtr<Node> other = stage::make<Node>();
    Node* child = stage::make<Node>();
    parent->addChild(child);
    other->addChild(child);    // already has a parent
    parent->addChild(nullptr);
    parent->addChild(parent);  // itself
    child->addChild(parent);   // its own ancestor
    EXPECT_EQ(child->parent(), parent.get());
    EXPECT_EQ(other->childCount(), 0u);
    EXPECT_EQ(parent->childCount(), 1u);
    EXPECT_EQ(child->childCount(), 0u);
    EXPECT_EQ(log.count("stage: addChild"), 4);
}

TEST_F(NodeTest, RemovalByTagNameAndFromParent) {
    stage::RefPtr<Node> parent = stage::make<Node>();
    Node* a = named("a");
    parent->addChild(a, 0, 7);
    parent->addChild(named("b"), 0, std::string("bee"));
    parent->addChild(named("c"));
    EXPECT_EQ(parent->childByTag(7), a);
    EXPECT_NE(parent->childByName("bee"), nullptr);
    EXPECT_TRUE(parent->removeChildByTag(7));
    EXPECT_FALSE(parent->removeChildByTag(7));
    EXPECT_TRUE(parent->removeChildByName("bee"));
    parent->childByName("c")->removeFromParent();
    EXPECT_EQ(parent->childCount(), 0u);
}

struct ConversionCase {
    Vec2 position, anchor;
    float scaleX, scaleY;
    Vec2 nodePoint, worldPoint;
};

TEST_F(NodeTest, ConversionTable) {
    // The parent sits at (100, 200) with scale 2, anchor (0, 0), size 100x100.
    const ConversionCase cases[] = {
        {{0, 0}, {0, 0}, 1, 1, {0, 0}, {100, 200}},
        {{10, 20}, {0, 0}, 1, 1, {5, 5}, {130, 250}},
        {{10, 20}, {0.5f, 0.5f}, 1, 1, {0, 0}, {80, 200}},        // size 40x40: origin at -20,-20
        {{10, 20}, {0.5f, 0.5f}, 0.5f, 0.5f, {40, 40}, {140, 260}},
        {{0, 0}, {1, 1}, 1, 2, {40, 40}, {100, 200}},
        {{-10, 0}, {0, 0}, -1, 1, {10, 0}, {60, 200}},            // mirrored
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "position (" << c.position.x << "," << c.position.y << ") anchor ("
                                        << c.anchor.x << "," << c.anchor.y << ") scale " << c.scaleX << ","
                                        << c.scaleY << " node point (" << c.nodePoint.x << "," << c.nodePoint.y << ")");
        stage::RefPtr<Node> parent = stage::make<Node>();
        parent->setPosition(100, 200);
        parent->setScale(2);
        parent->setContentSize({100, 100});
        Node* child = stage::make<Node>();
        child->setContentSize({40, 40});
        child->setPosition(c.position);
        child->setAnchorPoint(c.anchor);
        child->setScale(c.scaleX, c.scaleY);
        parent->addChild(child);
        Vec2 world = child->convertToWorldSpace(c.nodePoint);
        EXPECT_FLOAT_EQ(world.x, c.worldPoint.x);
        EXPECT_FLOAT_EQ(world.y, c.worldPoint.y);
        Vec2 back = child->convertToNodeSpace(c.worldPoint);
        EXPECT_FLOAT_EQ(back.x, c.nodePoint.x);
        EXPECT_FLOAT_EQ(back.y, c.nodePoint.y);
    }
}

struct BoxCase {
    Vec2 position, anchor;
    float scaleX, scaleY;
    Rect box, worldBox;
};

TEST_F(NodeTest, BoundingBoxTable) {
    // Child of size 40x20 inside a parent at (50, 60) with scale 1.
    const BoxCase cases[] = {
        {{0, 0}, {0, 0}, 1, 1, {0, 0, 40, 20}, {50, 60, 40, 20}},
        {{100, 100}, {0.5f, 0.5f}, 1, 1, {80, 90, 40, 20}, {130, 150, 40, 20}},
        {{100, 100}, {0.5f, 0}, 2, 3, {60, 100, 80, 60}, {110, 160, 80, 60}},
        {{100, 100}, {1, 1}, 0.5f, 0.5f, {80, 90, 20, 10}, {130, 150, 20, 10}},
        {{100, 100}, {0, 0}, -1, 1, {60, 100, 40, 20}, {110, 160, 40, 20}},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "position (" << c.position.x << "," << c.position.y << ") anchor ("
                                        << c.anchor.x << "," << c.anchor.y << ") scale " << c.scaleX << ","
                                        << c.scaleY);
        stage::RefPtr<Node> parent = stage::make<Node>();
        parent->setPosition(50, 60);
        Node* child = stage::make<Node>();
        child->setContentSize({40, 20});
        child->setPosition(c.position);
        child->setAnchorPoint(c.anchor);
        child->setScale(c.scaleX, c.scaleY);
        parent->addChild(child);
        Rect box = child->boundingBox();
        Rect world = child->worldBoundingBox();
        EXPECT_EQ(box, c.box) << "box " << box.origin.x << "," << box.origin.y << " " << box.size.width << "x"
                              << box.size.height;
        EXPECT_EQ(world, c.worldBox) << "world " << world.origin.x << "," << world.origin.y << " "
                                     << world.size.width << "x" << world.size.height;
    }
}

TEST_F(NodeTest, AnchorRelativeConversionAndZeroScale) {
    stage::RefPtr<Node> node = stage::make<Node>();
    node->setContentSize({100, 50});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(320, 480);
    EXPECT_EQ(node->convertToWorldSpaceAR({0, 0}), Vec2(320, 480));
    EXPECT_EQ(node->convertToNodeSpaceAR({330, 470}), Vec2(10, -10));
    // A collapsed node must not produce infinities.
    node->setScale(0);
    Vec2 p = node->convertToNodeSpace({1, 1});
    EXPECT_EQ(p, Vec2(0, 0));
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyFromCascadingParents) {
    stage::RefPtr<Node> parent = stage::make<Node>();
    Node* child = stage::make<Node>();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor({255, 0, 128});
    child->setOpacity(128);
    EXPECT_EQ(child->displayedOpacity(), 128);
    EXPECT_EQ(child->displayedColor(), stage::Color(255, 255, 255));
    parent->setCascadeOpacity(true);
    parent->setCascadeColor(true);
    EXPECT_EQ(child->displayedOpacity(), 64);
    EXPECT_EQ(child->displayedColor(), stage::Color(255, 0, 128));

    stage::DrawState state = child->stateUnder(parent->stateUnder(stage::DrawState{}));
    EXPECT_EQ(state.opacity, 64);
}

TEST_F(NodeTest, VisibilityInTree) {
    stage::RefPtr<Node> parent = stage::make<Node>();
    Node* child = stage::make<Node>();
    parent->addChild(child);
    EXPECT_TRUE(child->isVisibleInTree());
    parent->setVisible(false);
    EXPECT_TRUE(child->isVisible());
    EXPECT_FALSE(child->isVisibleInTree());
}

TEST_F(NodeTest, LayersFillTheVisibleAreaAndColorLayerTakesAlphaAsOpacity) {
    auto* layer = stage::make<stage::ColorLayer>(stage::Color(10, 20, 30, 40));
    EXPECT_EQ(layer->contentSize(), Size(640, 960));
    EXPECT_EQ(layer->opacity(), 40);
    EXPECT_EQ(layer->anchorPoint(), Vec2(0, 0));
    auto* small = stage::make<stage::ColorLayer>(stage::Color(0, 0, 0), 10.0f, 20.0f);
    EXPECT_EQ(small->contentSize(), Size(10, 20));
    EXPECT_EQ(small->opacity(), 255);
}

// Records the lifecycle calls a node receives.
struct Recorder : Node {
    Recorder(std::vector<std::string>* log, std::string id) : log_(log), id_(std::move(id)) {}
    void onEnter() override {
        Node::onEnter();
        log_->push_back(id_ + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        log_->push_back(id_ + ".entered");
    }
    void onExitTransitionDidStart() override {
        Node::onExitTransitionDidStart();
        log_->push_back(id_ + ".leaving");
    }
    void onExit() override {
        Node::onExit();
        log_->push_back(id_ + ".exit");
    }
    std::vector<std::string>* log_;
    std::string id_;
};

TEST_F(NodeTest, LifecycleFollowsTheRunningScene) {
    std::vector<std::string> log;
    auto& director = stage::Director::instance();
    auto* scene = stage::make<stage::Scene>();
    auto* early = stage::make<Recorder>(&log, "early");
    scene->addChild(early);
    EXPECT_TRUE(log.empty());
    director.runWithScene(scene);
    EXPECT_EQ(log, (std::vector<std::string>{"early.enter", "early.entered"}));
    EXPECT_TRUE(early->isRunning());

    log.clear();
    auto* late = stage::make<Recorder>(&log, "late");
    early->addChild(late);
    EXPECT_EQ(log, (std::vector<std::string>{"late.enter", "late.entered"}));

    log.clear();
    early->removeFromParent();
    // Children leave before their parent.
    EXPECT_EQ(log, (std::vector<std::string>{"late.leaving", "early.leaving", "late.exit", "early.exit"}));
    EXPECT_FALSE(late->isRunning());
}

TEST_F(NodeTest, RemovalWithoutCleanupKeepsActionsForReuse) {
    auto& director = stage::Director::instance();
    auto* scene = stage::make<stage::Scene>();
    director.runWithScene(scene);
    stage::RefPtr<Node> node = stage::make<Node>();
    scene->addChild(node);
    node->runAction(stage::make<stage::Delay>(1.0f));
    node->schedule("tick", [](float) {});
    node->removeFromParent(false);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    EXPECT_TRUE(node->isScheduled("tick"));
    scene->addChild(node);
    node->removeFromParent(true);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_FALSE(node->isScheduled("tick"));
}

TEST_F(NodeTest, DumpTreeShowsTheDocumentedLine) {
    stage::RefPtr<Node> root = stage::make<stage::Layer>();
    Node* child = named("button");
    child->setTag(4);
    child->setPosition(10.5f, 20);
    child->setContentSize({30, 40});
    child->setVisible(false);
    root->addChild(child, 3);
    EXPECT_EQ(support::dumpTree(root),
              "Layer z=0 pos=(0,0) size=(640,960)\n"
              "  Node \"button\" tag=4 z=3 pos=(10.5,20) size=(30,40) [hidden]\n");
    EXPECT_EQ(support::findByTag(root, 4), child);
    EXPECT_EQ(support::findByName(root, "button"), child);
    EXPECT_EQ(support::findByName(root, "missing"), nullptr);
}

}  // namespace
