// SmartButton: children that follow the press zoom, the long press, and the
// hit test that ignores transparent pixels of the normal image.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HeadlessApp.h"
#include "services/SmartButton.h"
#include "stage/Action.h"
#include "stage/FileLookup.h"
#include "stage/Label.h"
#include "stage/Scene.h"

namespace {

using stage::TouchPhase;
using stage::Vec2;

class SmartButtonTest : public ::testing::Test {
protected:
    SmartButtonTest() {
        stage::FileLookup::addSearchPath(VELVETINE_TEST_DATA_DIR "/services/smart_button");
        scene_ = stage::make<stage::Scene>();
        stage::Director::instance().runWithScene(scene_);
    }
    SmartButton* addButton(const std::string& normal, const std::string& pressed = "") {
        SmartButton* button = SmartButton::create(normal, pressed);
        button->setPosition(320, 480);
        scene_->addChild(button);
        return button;
    }
    support::HeadlessApp app_;
    stage::Scene* scene_;
};

TEST_F(SmartButtonTest, ChildrenJumpToTheZoomWhilePressed) {
    SmartButton* button = addButton("button_normal.png", "button_pressed.png");
    auto* title = stage::make<stage::Label>("OK", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 25);
    button->addChild(title);
    title->runAction(stage::make<stage::ScaleTo>(5.0f, 3.0f));
    app_.step();
    EXPECT_EQ(button->zoomScale(), 0.1f);

    app_.touch(TouchPhase::Began, {320, 480});
    EXPECT_EQ(title->scaleX(), 1.1f);
    EXPECT_EQ(title->numberOfRunningActions(), 0u);
    app_.step(3);
    EXPECT_EQ(title->scaleX(), 1.1f);  // no animation in between
    app_.touch(TouchPhase::Ended, {320, 480});
    EXPECT_EQ(title->scaleX(), 1.0f);
    EXPECT_EQ(title->scaleY(), 1.0f);

    button->setZoomScale(0.25f);
    app_.touch(TouchPhase::Began, {320, 480});
    EXPECT_EQ(title->scaleY(), 1.25f);
    button->setEnabled(false);  // disabling releases like a normal release
    EXPECT_EQ(title->scaleY(), 1.0f);
}

TEST_F(SmartButtonTest, LongPressFiresOnceAfterTheTriggerTimeThenEveryFrame) {
    struct Case {
        const char* what;
        float trigger;
        float dt;
        int framesHeld;
        int once;
        int repeated;
    } cases[] = {
        {"released before the time is used up", 1.0f, 0.25f, 4, 0, 0},
        {"the frame after the time reaches zero", 1.0f, 0.25f, 5, 1, 0},
        {"then every further frame", 1.0f, 0.25f, 8, 1, 3},
        {"half a second at 60 frames", 1.0f, 1.0f / 60, 30, 0, 0},
        {"sixty frames of 1/60 are not yet past", 1.0f, 1.0f / 60, 60, 0, 0},
        {"a few frames later it has fired", 1.0f, 1.0f / 60, 63, 1, 1},
        {"trigger time 0 fires on the first frame", 0.0f, 1.0f / 60, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SmartButton* button = addButton("button_normal.png");
        int once = 0, repeated = 0, clicks = 0;
        button->setLongPressTriggerTime(c.trigger);
        button->addLongPressEventOnceListener([&](stage::Ref* sender) {
            EXPECT_EQ(sender, button);
            ++once;
        });
        button->addLongPressEventListener([&](stage::Ref*) { ++repeated; });
        button->setClickListener([&](stage::Ref*) { ++clicks; });
        app_.touch(TouchPhase::Began, {320, 480});
        app_.step(c.framesHeld, c.dt);
        app_.touch(TouchPhase::Ended, {320, 480});
        app_.step(5, c.dt);  // nothing more after the release
        EXPECT_EQ(once, c.once) << c.what;
        EXPECT_EQ(repeated, c.repeated) << c.what;
        EXPECT_EQ(clicks, 1) << c.what << ": the click comes on release, long press or not";
        button->removeFromParent();
    }
}

TEST_F(SmartButtonTest, CancelOrDisableStopsTheLongPress) {
    SmartButton* button = addButton("button_normal.png");
    int once = 0;
    button->setLongPressTriggerTime(0.1f);
    button->addLongPressEventOnceListener([&](stage::Ref*) { ++once; });
    app_.touch(TouchPhase::Began, {320, 480});
    app_.touch(TouchPhase::Cancelled, {320, 480});
    app_.step(20);
    app_.touch(TouchPhase::Began, {320, 480});
    button->setEnabled(false);
    app_.step(20);
    EXPECT_EQ(once, 0);
    EXPECT_FLOAT_EQ(button->getLongPressRemainingTime(), 0.1f);
}

TEST_F(SmartButtonTest, TransparentPixelsDoNotCountAsHits) {
    // shaped_100x50.png: red is 0 in the left 30 columns and the top 10 rows.
    SmartButton* button = addButton("shaped_100x50.png");  // world 270..370 x 455..505
    button->setPressIgnoreTransparent(true);
    EXPECT_EQ(button->getAlphaMapWidth(), 100);
    EXPECT_EQ(button->getAlphaMapHeight(), 50);
    struct Case {
        const char* what;
        Vec2 world;
        bool hit;
    } cases[] = {{"left band, red 0", {275, 470}, false},     {"opaque part", {340, 470}, true},
                 {"top rows, red 0", {340, 502}, false},      {"bottom-right corner", {369, 456}, true},
                 {"outside the rectangle", {380, 470}, false}, {"below it", {340, 450}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(button->hitTest(c.world), c.hit) << c.what << " at (" << c.world.x << "," << c.world.y << ")";

    int clicks = 0;
    button->setClickListener([&](stage::Ref*) { ++clicks; });
    app_.tapAt({275, 470});
    app_.tapAt({340, 470});
    EXPECT_EQ(clicks, 1);

    button->setPressIgnoreTransparent(false);
    EXPECT_TRUE(button->hitTest({275, 470}));
}

TEST_F(SmartButtonTest, SamplingClampsToTheMapEdges) {
    SmartButton* button = addButton("shaped_100x50.png");
    button->loadNormalTransparentInfoFromFile();
    struct Case {
        Vec2 local;
        bool transparent;
    } cases[] = {{{0.5f, 20}, true},   // left of x = 1: column 0
                 {{30, 20}, true},     // column 29
                 {{31, 20}, false},    // column 30
                 {{250, 20}, false},   // past the right edge: the last column
                 {{50, 45}, true},     // row 4 from the top
                 {{50, 70}, true},     // above the top row: row 0
                 {{50, 40}, true},     // row 9
                 {{50, 39}, false},    // row 10
                 {{50, -30}, false},   // below the bottom: the last row
                 // Far outside int's range, or not a number at all: still the edges.
                 {{1e20f, 20}, false},
                 {{-1e20f, 20}, true},
                 {{50, 1e20f}, true},
                 {{50, -1e20f}, false},
                 {{std::nanf(""), 20}, true}};
    for (const Case& c : cases)
        EXPECT_EQ(button->isTransparentAtPoint(c.local), c.transparent)
            << "local (" << c.local.x << "," << c.local.y << ") expected " << c.transparent;

    // The map from the drawn image and from the file agree.
    std::vector<bool> fromFile;
    for (const Case& c : cases) fromFile.push_back(button->isTransparentAtPoint(c.local));
    button->loadNormalTransparentInfo();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(button->isTransparentAtPoint(cases[i].local), fromFile[i]) << i;
}

TEST_F(SmartButtonTest, AMissingImageLeavesAWorkingEmptyButton) {
    SmartButton* empty = SmartButton::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->contentSize(), stage::Size(0, 0));

    SmartButton* button = addButton("smart_button_missing.png");
    ASSERT_NE(button, nullptr);
    button->setContentSize({100, 100});
    button->setPressIgnoreTransparent(true);  // nothing to read: the rectangle decides
    EXPECT_EQ(button->getAlphaMapWidth(), 0);
    button->loadNormalTransparentInfoFromFile();
    EXPECT_EQ(button->getAlphaMapHeight(), 0);
    EXPECT_FALSE(button->isTransparentAtPoint({10, 10}));
    EXPECT_TRUE(button->hitTest({320, 480}));
    int clicks = 0;
    button->setClickListener([&](stage::Ref*) { ++clicks; });
    app_.tapAt({320, 480});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
