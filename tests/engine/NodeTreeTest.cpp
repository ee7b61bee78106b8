#include <gtest/gtest.h>

#include <string>

#include "EngineState.h"
#include "SystemFonts.h"
#include "stage/NodeTree.h"
#include "stage/Label.h"
#include "stage/Layer.h"
#include "stage/Node.h"

namespace {

using stage::Node;
using NodeTreeTest = support::EngineTest;


// root
//   panel "panel" tag=1
//     row tag=2 (hidden)
//       caption "caption" tag=3, a label
//   row tag=2 "second", drawn after the panel
struct SmallTree {
    stage::RefPtr<Node> root = stage::make<stage::Layer>();
    Node* panel = stage::make<Node>();
    Node* row = stage::make<Node>();
    stage::Label* caption = stage::make<stage::Label>("Hello", support::kLatin, 20);
    Node* second = stage::make<Node>();

    SmallTree() {
        panel->setName("panel");
        panel->setTag(1);
        row->setTag(2);
        row->setVisible(false);
        row->setPosition(4, 8);
        caption->setName("caption");
        caption->setTag(3);
        second->setName("second");
        second->setTag(2);
        root->addChild(second, 1);
        root->addChild(panel, 0);
        panel->addChild(row);
        row->addChild(caption);
    }
};

TEST_F(NodeTreeTest, FindsByNameTagAndTagPathInDrawingOrder) {
    SmallTree tree;
    EXPECT_EQ(stage::findByName(tree.root, "caption"), tree.caption);
    EXPECT_EQ(stage::findByName(tree.root, "missing"), nullptr);
    EXPECT_EQ(stage::findByTag(tree.root, 2), tree.row) << "the panel (z 0) is searched before the second row (z 1)";
    EXPECT_EQ(stage::findByTagPath(tree.root, {1, 2, 3}), tree.caption);
    EXPECT_EQ(stage::findByTagPath(tree.root, {2}), tree.second) << "a path step looks only at direct children";
    EXPECT_EQ(stage::findByTagPath(tree.root, {1, 3}), nullptr);
    EXPECT_EQ(stage::findByTagPath(tree.root, {}), tree.root.get());
    EXPECT_EQ(stage::findAll(tree.root, [](Node* n) { return n->tag() == 2; }),
              (std::vector<Node*>{tree.row, tree.second}));
    EXPECT_EQ(stage::findByName(nullptr, "caption"), nullptr);
    EXPECT_EQ(stage::findByTagPath(nullptr, {1}), nullptr);
    EXPECT_TRUE(stage::findAll(nullptr, [](Node*) { return true; }).empty());
}

TEST_F(NodeTreeTest, DumpShowsTypeNamePlaceSizeVisibilityAndText) {
    SmallTree tree;
    const stage::Size text = tree.caption->contentSize();
    char size[64];
    std::snprintf(size, sizeof size, "size=(%g,%g)", static_cast<double>(text.width), static_cast<double>(text.height));
    EXPECT_EQ(stage::dumpTree(tree.root),
              "Layer z=0 pos=(0,0) size=(640,960)\n"
              "  Node \"panel\" tag=1 z=0 pos=(0,0) size=(0,0)\n"
              "    Node tag=2 z=0 pos=(4,8) size=(0,0) [hidden]\n"
              "      Label \"caption\" tag=3 z=0 pos=(0,0) " + std::string(size) + " text=\"Hello\"\n"
              "  Node \"second\" tag=2 z=1 pos=(0,0) size=(0,0)\n");
    EXPECT_GT(text.width, 0.0f) << "the label is measured on the real font";
    EXPECT_EQ(stage::dumpTree(nullptr), "");
}

}  // namespace
