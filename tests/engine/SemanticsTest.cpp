// What a screen reader is told of the shown scene: items from widgets and from
// what a screen set, what is left out, reading order, pixel bounds, actions
// and the change count a host polls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HeadlessApp.h"
#include "stage/Button.h"
#include "stage/EditBox.h"
#include "stage/FileLookup.h"
#include "stage/Label.h"
#include "stage/Scene.h"
#include "stage/ScrollView.h"
#include "stage/Semantics.h"
#include "stage/Sprite.h"

namespace {

using stage::SemanticItem;
using stage::SemanticRole;

// Each test builds a small scene in a running headless app, asks the engine for the semantic items
// it finds there, and compares their roles, labels, order or bounds with what a listener should
// get. The fixture starts the scene first; the helpers then add labels and buttons to it, and
// spoken() flattens the items into short strings. Items are read anew at each request, while their
// ids serve to send actions back and to check the focus. The change count and the announcements
// are polled in the same way, as a host would do it.
class SemanticsTest : public ::testing::Test {
protected:
    // A derived fixture can pass another frame shape. The app comes before the scene, which is
    // made and run in the engine the app has set up.
    explicit SemanticsTest(support::HeadlessConfig config = {}) : app_(config) {
        stage::FileLookup::addSearchPath(VELVETINE_TEST_DATA_DIR "/engine");
        scene_ = stage::make<stage::Scene>();
        stage::Director::instance().runWithScene(scene_);
        app_.step();
    }
    // x and y give the centre of the text, in the parent's own coordinates when there is a parent
    // and in the scene's otherwise.
    stage::Label* label(const std::string& text, float x, float y, stage::Node* parent = nullptr) {
        auto* node = stage::make<stage::Label>(text, "", 24.0f);
        node->setAnchorPoint({0.5f, 0.5f});
        node->setPosition(x, y);
        (parent ? parent : scene_)->addChild(node);
        return node;
    }
    // The listener keeps the pointer, so the counter must live as long as the button can be
    // clicked.
    stage::Button* button(float x, float y, int* clicks) {
        auto* node = stage::make<stage::Button>("button_normal.png");
        node->setAnchorPoint({0.5f, 0.5f});
        node->setPosition(x, y);
        node->setClickListener([clicks](stage::Ref*) { ++*clicks; });
        scene_->addChild(node);
        return node;
    }
    // "role label" of every item, in reading order.
    static std::vector<std::string> spoken() {
        // An item without a label leaves its role and a space, hence the "list " in the expected
        // texts.
        std::vector<std::string> out;
        for (const SemanticItem& item : stage::semanticItems())
            out.push_back(std::string(stage::roleName(item.role)) + " " + item.label);
        return out;
    }
    // Returns the first match as a pointer into the caller's vector, good only while that vector
    // lives, or null when nothing matches.
    static const SemanticItem* itemLabelled(const std::vector<SemanticItem>& items, const std::string& label) {
        for (const SemanticItem& item : items)
            if (item.label == label) return &item;
        return nullptr;
    }
    // Declared before the scene pointer so that it is built first; the pointer does not own the
    // scene.
    support::HeadlessApp app_;
    stage::Scene* scene_;
};

TEST_F(SemanticsTest, WidgetsAreReadFromWhatTheyShowAndScreensOverride) {
    int clicks = 0;
    label("Title", 320, 900);
    stage::Button* captioned = button(320, 700, &clicks);
    captioned->setTitleText("Send");
    // Without a title the button is read by the labels inside it, joined in reading order: "Hana"
    // stands higher, so "Hana Hi!".
    stage::Button* withTexts = button(320, 600, &clicks);
    label("Hana", 0, 30, withTexts);
    label("Hi!", 0, 10, withTexts);  // read with the button, not on its own
    stage::Button* disabled = button(320, 500, &clicks);
    disabled->setTitleText("Later");
    disabled->setEnabled(false);
    auto* box = stage::make<stage::EditBox>(stage::Size(300, 50), "");
    box->setPlaceholder("Your name");
    box->setPosition(170, 380);
    scene_->addChild(box);
    auto* picture = stage::make<stage::Sprite>("button_normal.png");
    picture->setPosition(320, 250);
    scene_->addChild(picture);  // a picture nobody described says nothing
    stage::Button* heading = button(320, 150, &clicks);
    // The description wins over what the widget would say: this button is read as a heading.
    stage::describe(heading, SemanticRole::Heading, "Friends");
    label("", 320, 100);  // an empty text says nothing

    EXPECT_EQ(spoken(), (std::vector<std::string>{"text Title", "button Send", "button Hana Hi!", "button Later",
                                                  "text field Your name", "heading Friends"}));
    const std::vector<SemanticItem> items = stage::semanticItems();
    EXPECT_TRUE(itemLabelled(items, "Later")->state.disabled);
    // A disabled button can still take the focus, so a listener learns that it exists, but it
    // cannot be activated.
    EXPECT_EQ(itemLabelled(items, "Later")->actions, unsigned(stage::kFocus));
    EXPECT_EQ(itemLabelled(items, "Send")->actions, unsigned(stage::kActivate | stage::kFocus));

    // Once there is text, it is read in place of the placeholder.
    box->setText("Kai");
    EXPECT_EQ(spoken()[4], "text field Kai");
}

TEST_F(SemanticsTest, HiddenClippedOffScreenAndCoveredNodesAreLeftOut) {
    label("shown", 320, 900);
    // Far above the 960 units that the default frame shows.
    label("off screen", 320, 2000);
    stage::Label* hidden = label("hidden", 320, 800);
    hidden->setVisible(false);
    auto* holder = stage::make<stage::Node>();
    scene_->addChild(holder);
    label("under a hidden parent", 320, 700, holder);
    holder->setVisible(false);
    auto* decoration = stage::make<stage::Node>();
    scene_->addChild(decoration);
    label("decoration", 320, 650, decoration);
    // Hiding a node from the reader takes its children along, as making it invisible does.
    stage::hideFromReader(decoration);
    stage::Label* faded = label("faded out", 320, 620);
    faded->setOpacity(0);

    auto* list = stage::make<stage::ScrollView>();
    list->setContentSize({640, 200});
    list->setPosition(0, 300);
    // The view shows 200 of 600 units. At the top these are inner y 400 to 600, so a row at 550 is
    // seen and one at 100 is not.
    list->setInnerContainerSize({640, 600});
    scene_->addChild(list);
    label("row in view", 320, 550,
          list->innerContainer());                              // inner top is at the view's top
    label("row below view", 320, 100, list->innerContainer());  // clipped away
    EXPECT_EQ(spoken(), (std::vector<std::string>{"text shown", "list ", "text row in view"}));

    // A modal cover hides what was drawn before it; what comes after stays.
    auto* cover = stage::make<stage::Node>();
    cover->semantics().modal = true;
    scene_->addChild(cover);
    auto* dialog = stage::make<stage::Node>();
    stage::describe(dialog, SemanticRole::Dialog, "Retry?");
    scene_->addChild(dialog);
    label("Yes", 200, 400, dialog);
    label("No", 440, 400, dialog);
    EXPECT_EQ(spoken(), (std::vector<std::string>{"dialog Retry?", "text Yes", "text No"}));
    const std::vector<SemanticItem> items = stage::semanticItems();
    // The cover itself yields no item, so the dialog comes first and its texts name it as their
    // parent.
    EXPECT_EQ(items[1].parent, items[0].id);
}

TEST_F(SemanticsTest, ReadingOrderIsTopToBottomThenLeftToRightUnlessOrdered) {
    label("bottom", 320, 100);
    // Added before "left" at the same height, so the order of adding cannot be what decides.
    label("right", 500, 500);
    label("left", 100, 500);
    label("top", 320, 900);
    stage::Label* first = label("first", 320, 50);
    // Placed lowest of all, yet read first: an order below the default goes ahead of the position.
    first->semantics().order = -1;
    EXPECT_EQ(spoken(), (std::vector<std::string>{"text first", "text top", "text left", "text right", "text bottom"}));
}

// Runs the same fixture on a 1080 x 2340 frame. The config comes from a static function because it
// is needed before the base class is constructed.
class SemanticsOnTallPhoneTest : public SemanticsTest {
protected:
    SemanticsOnTallPhoneTest() : SemanticsTest(tallPhone()) {}
    static support::HeadlessConfig tallPhone() {
        support::HeadlessConfig config;
        config.frameSize = {1080, 2340};
        return config;
    }
};

TEST_F(SemanticsOnTallPhoneTest, BoundsAreSurfacePixelsFromTheTopLeft) {
    int clicks = 0;
    button(320, 100, &clicks)->setTitleText("Go");  // 120 x 60 design units, centred
    const std::vector<SemanticItem> items = stage::semanticItems();
    ASSERT_EQ(items.size(), 1u);
    const float scale = 1080.0f / 640.0f;
    const float designHeight = 2340.0f / scale;
    // Bounds count y downwards, so the button's upper edge at design y 130 becomes 2340 - 130 *
    // 1.6875 = 2120.6, rounded to 2121. The left edge is 260 * 1.6875 = 438.75, rounded to 439,
    // and the size 203 x 101.
    EXPECT_EQ(items[0].bounds, stage::Rect(std::round(260 * scale), std::round((designHeight - 130) * scale),
                                           std::round(120 * scale), std::round(60 * scale)));
}

TEST_F(SemanticsTest, ActionsReachTheItemByIdOnly) {
    int clicks = 0;
    stage::Button* send = button(320, 400, &clicks);
    send->setTitleText("Send");
    stage::Button* later = button(320, 200, &clicks);
    later->setTitleText("Later");
    later->setEnabled(false);
    std::vector<SemanticItem> items = stage::semanticItems();
    const int sendId = itemLabelled(items, "Send")->id;
    const int laterId = itemLabelled(items, "Later")->id;

    EXPECT_TRUE(stage::performSemanticAction(sendId, stage::kActivate));
    EXPECT_EQ(clicks, 1);
    // Four refusals follow: a disabled button, an action the item does not offer, an unknown id,
    // and an item hidden since its id was read. None of them may run the listener, so the count
    // stays at 1.
    EXPECT_FALSE(stage::performSemanticAction(laterId, stage::kActivate));
    EXPECT_FALSE(stage::performSemanticAction(sendId, stage::kScrollForward));
    EXPECT_FALSE(stage::performSemanticAction(9999, stage::kActivate));
    send->setVisible(false);
    EXPECT_FALSE(stage::performSemanticAction(sendId, stage::kActivate));
    EXPECT_EQ(clicks, 1);

    EXPECT_TRUE(stage::performSemanticAction(laterId, stage::kFocus));
    EXPECT_EQ(stage::semanticFocus(), laterId);
}

TEST_F(SemanticsTest, ScrollingMovesAListByAPageEachWay) {
    auto* list = stage::make<stage::ScrollView>();
    list->setContentSize({640, 400});
    // Three views tall: at the top it shows inner y 800 to 1200, which holds the rows at 1100 and
    // 900.
    list->setInnerContainerSize({640, 1200});
    scene_->addChild(list);
    for (int row = 0; row < 6; ++row)
        label("row " + std::to_string(row), 320, 1100 - row * 200, list->innerContainer());
    const int listId = stage::semanticItems()[0].id;
    // At the top there is nothing to go back to, so only the forward direction is offered.
    EXPECT_EQ(stage::semanticItems()[0].actions, unsigned(stage::kScrollForward | stage::kFocus));
    EXPECT_EQ(spoken(), (std::vector<std::string>{"list ", "text row 0", "text row 1"}));

    EXPECT_TRUE(stage::performSemanticAction(listId, stage::kScrollForward));
    EXPECT_EQ(spoken()[1], "text row 2");
    EXPECT_TRUE(stage::performSemanticAction(listId, stage::kScrollForward));
    // There are 800 units to travel and the third step still moves, so a step is shorter than the
    // view's full 400.
    EXPECT_TRUE(stage::performSemanticAction(listId, stage::kScrollForward));
    EXPECT_EQ(spoken().back(), "text row 5");
    EXPECT_FALSE(stage::performSemanticAction(listId, stage::kScrollForward));  // at the end
    EXPECT_TRUE(stage::performSemanticAction(listId, stage::kScrollBackward));
    // One step back from the end leaves room both ways.
    EXPECT_EQ(stage::semanticItems()[0].actions,
              unsigned(stage::kScrollForward | stage::kScrollBackward | stage::kFocus));
}

TEST_F(SemanticsTest, ChangeCountMovesOnlyWithWhatTheReaderWouldSay) {
    stage::Label* text = label("one", 320, 500);
    const std::uint64_t start = stage::semanticsChangeCount();
    // Frames that pass without a change in what would be read must not move the count.
    app_.step(3);
    EXPECT_EQ(stage::semanticsChangeCount(), start);

    text->setString("two");
    const std::uint64_t afterText = stage::semanticsChangeCount();
    EXPECT_GT(afterText, start);
    // Asking again gives the same number: the count moves with the scene, not with the polling.
    EXPECT_EQ(stage::semanticsChangeCount(), afterText);

    stage::announce("Hana: Hi!");
    const std::uint64_t afterAnnouncement = stage::semanticsChangeCount();
    EXPECT_GT(afterAnnouncement, afterText);
    EXPECT_EQ(stage::takeAnnouncements(), std::vector<std::string>{"Hana: Hi!"});
    // Taking the announcements empties the queue, so each is spoken once.
    EXPECT_TRUE(stage::takeAnnouncements().empty());

    // A dialog that appears takes the focus, and loses it when it goes.
    auto* dialog = stage::make<stage::Node>();
    stage::describe(dialog, SemanticRole::Dialog, "Retry?");
    scene_->addChild(dialog);
    EXPECT_GT(stage::semanticsChangeCount(), afterAnnouncement);
    EXPECT_EQ(stage::semanticFocus(), stage::semanticItems()[0].id);
    dialog->removeFromParent();
    // Called for its effect, not its result: the poll looks at the scene again, and the focus
    // drops to 0, no item, now that the dialog is gone.
    stage::semanticsChangeCount();
    EXPECT_EQ(stage::semanticFocus(), 0);
}

}  // namespace
