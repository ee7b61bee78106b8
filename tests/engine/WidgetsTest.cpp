// Buttons, menus, scroll and page views, edit boxes, progress bars and
// layouts, driven through the headless application's touches and frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessApp.h"
#include "stage/Button.h"
#include "stage/EditBox.h"
#include "stage/FileLookup.h"
#include "stage/Layout.h"
#include "stage/Log.h"
#include "stage/Menu.h"
#include "stage/ProgressBar.h"
#include "stage/Renderer.h"
#include "stage/Scene.h"
#include "stage/ScrollView.h"

namespace {

using stage::TouchPhase;
using stage::Vec2;

class WidgetTest : public ::testing::Test {
protected:
    WidgetTest() {
        stage::FileLookup::addSearchPath(VELVETINE_TEST_DATA_DIR "/engine");
        scene_ = stage::make<stage::Scene>();
        stage::Director::instance().runWithScene(scene_);
    }
    void drag(Vec2 from, Vec2 to, int steps = 4) {
        app_.touch(TouchPhase::Began, from);
        for (int i = 1; i <= steps; ++i) app_.touch(TouchPhase::Moved, from + (to - from) * (float(i) / steps));
        app_.touch(TouchPhase::Ended, to);
    }
    support::HeadlessApp app_;
    stage::Scene* scene_;
};

// A button that records its state hooks.
struct RecordingButton : stage::Button {
    RecordingButton() : stage::Button("button_normal.png", "button_pressed.png", "button_disabled.png") {}
    std::vector<std::string> hooks;
    void onPressStateChangedToNormal() override { hooks.push_back("normal"); }
    void onPressStateChangedToPressed() override { hooks.push_back("pressed"); }
    void onPressStateChangedToDisabled() override { hooks.push_back("disabled"); }
};

TEST_F(WidgetTest, ButtonClicksOnReleaseInsideOnly) {
    auto* button = stage::make<RecordingButton>();
    button->setPosition(320, 480);
    scene_->addChild(button);
    EXPECT_EQ(button->contentSize(), stage::Size(120, 60));
    int clicks = 0;
    button->setClickListener([&](stage::Ref* sender) {
        EXPECT_EQ(sender, button);
        ++clicks;
    });
    struct Case {
        const char* what;
        Vec2 down, up;
        int clicks;
    } cases[] = {{"tap in the middle", {320, 480}, {320, 480}, 1},
                 {"tap on the edge", {260, 450}, {260, 450}, 1},
                 {"press outside", {200, 480}, {320, 480}, 0},
                 {"slide off before release", {320, 480}, {500, 480}, 0}};
    for (const Case& c : cases) {
        clicks = 0;
        app_.touch(TouchPhase::Began, c.down);
        app_.touch(TouchPhase::Moved, c.up);
        app_.touch(TouchPhase::Ended, c.up);
        EXPECT_EQ(clicks, c.clicks) << c.what;
        EXPECT_FALSE(button->isHighlighted()) << c.what;
    }
    button->hooks.clear();
    app_.touch(TouchPhase::Began, {320, 480});
    EXPECT_TRUE(button->isHighlighted());
    app_.touch(TouchPhase::Cancelled, {320, 480});
    button->setEnabled(false);
    clicks = 0;
    app_.tapAt({320, 480});
    EXPECT_EQ(clicks, 0);
    button->setEnabled(true);
    EXPECT_EQ(button->hooks, (std::vector<std::string>{"pressed", "normal", "disabled", "normal"}));
}

// A button whose picture is missing or damaged must still be tappable, or a
// screen whose only way out it is cannot be left.
TEST_F(WidgetTest, ButtonsWithoutTheirPictureKeepATapArea) {
    const stage::Size fingertip = stage::Sprite::kMissingPictureTapSize;
    struct Case {
        const char* what;
        std::string picture;
        stage::Size askedSize;  // zero: sized from the picture
        stage::Size expected;
    } cases[] = {{"missing picture", "no_such_button.png", {}, fingertip},
                 {"damaged picture", "truncated_button.png", {}, fingertip},
                 {"missing picture, size from the layout", "no_such_button.png", {200, 50}, {200, 50}},
                 {"good picture", "button_normal.png", {}, {120, 60}}};
    for (const Case& c : cases) {
        stage::ImageCache::purge();  // each case's failure is logged afresh
        stage::LogCapture log;
        auto* button = stage::make<stage::Button>();
        if (c.askedSize != stage::Size()) button->setContentSize(c.askedSize);
        button->loadNormalImage(c.picture);
        button->setPosition(320, 480);
        scene_->addChild(button);
        int clicks = 0;
        button->setClickListener([&](stage::Ref*) { ++clicks; });
        EXPECT_EQ(button->contentSize(), c.expected) << c.what;
        app_.tapAt({320 + c.expected.width / 2 - 1, 480 + c.expected.height / 2 - 1});
        EXPECT_EQ(clicks, 1) << c.what;
        if (c.picture != "button_normal.png") {
            EXPECT_TRUE(log.contains(c.picture)) << c.what << ": " << log.text();
        }
        button->removeFromParent();
    }
    auto* item = stage::make<stage::MenuItemImage>("no_such_button.png", "", [](stage::MenuItemImage*) {});
    stage::RefPtr<stage::MenuItemImage> keep(item);
    EXPECT_EQ(item->contentSize(), fingertip);
}

TEST_F(WidgetTest, ButtonDrawsItsStateImagesAndZoom) {
    auto* button = stage::make<stage::Button>("button_normal.png", "button_pressed.png", "button_disabled.png");
    button->setPosition(100, 100);
    scene_->addChild(button);
    stage::OffscreenRenderer out(200, 200, 1.0f);
    auto centre = [&] {
        out.renderScene();
        return out.pixel(100, 100);
    };
    EXPECT_EQ(centre(), stage::Color(230, 120, 150));
    app_.touch(TouchPhase::Began, {100, 100});
    EXPECT_EQ(centre(), stage::Color(180, 60, 100));
    // The pressed image zooms only when asked; its edge at x = 40 then grows past 38.
    EXPECT_EQ(out.pixel(37, 100), stage::Color(0, 0, 0));
    button->setPressedImageZooms(true);
    out.renderScene();
    EXPECT_EQ(out.pixel(37, 100), stage::Color(180, 60, 100));
    app_.touch(TouchPhase::Ended, {100, 100});
    button->setEnabled(false);
    EXPECT_EQ(centre(), stage::Color(150, 150, 150));

    // Without a pressed image the normal one zooms by the zoom scale.
    auto* plain = stage::make<stage::Button>("button_normal.png");
    plain->setPosition(100, 100);
    plain->setZoomScale(0.5f);
    scene_->addChild(plain, 1);
    app_.touch(TouchPhase::Began, {100, 100});
    out.renderScene();
    EXPECT_EQ(out.pixel(15, 100), stage::Color(230, 120, 150));  // 60 * 1.5 = 90 from the centre
    app_.touch(TouchPhase::Ended, {100, 100});
}

TEST_F(WidgetTest, MenuItemsCallBackWithTheItem) {
    std::vector<std::string> calls;
    auto* first = stage::make<stage::MenuItemImage>("button_normal.png", "button_pressed.png",
                                                    [&](stage::MenuItemImage* item) { calls.push_back(item->name()); });
    auto* second = stage::make<stage::MenuItemImage>("button_normal.png", "button_pressed.png",
                                                     [&](stage::MenuItemImage* item) { calls.push_back(item->name()); });
    first->setName("first");
    second->setName("second");
    first->setPosition(100, 100);
    second->setPosition(300, 100);
    auto* menu = stage::make<stage::Menu>(std::vector<stage::MenuItemImage*>{first, second});
    scene_->addChild(menu);
    app_.tapAt({300, 100});
    app_.tapAt({100, 110});
    app_.tapAt({200, 100});  // between the items
    app_.touch(TouchPhase::Began, {100, 100});
    EXPECT_TRUE(first->isSelected());
    app_.touch(TouchPhase::Moved, {300, 100});
    EXPECT_FALSE(first->isSelected());
    EXPECT_TRUE(second->isSelected());
    app_.touch(TouchPhase::Ended, {300, 100});
    second->setEnabled(false);
    app_.tapAt({300, 100});
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "first", "second"}));
}

class ScrollTest : public WidgetTest {
protected:
    ScrollTest() {
        view_ = stage::make<stage::ScrollView>();
        view_->setContentSize({640, 400});
        view_->setInnerContainerSize({640, 1000});
        view_->setPosition(0, 100);
        scene_->addChild(view_);
    }
    stage::ScrollView* view_;
};

TEST_F(ScrollTest, DragsWithinTheRangeWithoutBounce) {
    EXPECT_EQ(view_->minOffset(), -600.0f);
    EXPECT_EQ(view_->innerContainerPosition(), Vec2(0, -600));  // the top row in view
    view_->jumpToBottom();
    EXPECT_EQ(view_->innerContainerPosition(), Vec2(0, 0));
    struct Case {
        const char* what;
        float startY, dragBy, expectedY;
    } cases[] = {{"drag down shows earlier rows", 0, -200, -200},
                 {"drag past the top stops there", -500, -300, -600},
                 {"drag past the bottom stops there", -100, 300, 0},
                 {"a small wobble is not a drag", -300, 8, -300}};
    for (const Case& c : cases) {
        view_->setInnerContainerPosition({0, c.startY});
        drag({320, 300}, {320, 300 + c.dragBy});
        EXPECT_EQ(view_->innerContainerPosition().y, c.expectedY) << c.what;
    }
    view_->setInnerContainerPosition({0, 50});
    EXPECT_EQ(view_->innerContainerPosition().y, 0.0f);
    // Growing the container keeps the top row where it was.
    view_->jumpToTop();
    view_->setInnerContainerSize({640, 1200});
    EXPECT_EQ(view_->innerContainerPosition().y, -800.0f);
    // Smaller than the view: the container takes the view's size.
    view_->setInnerContainerSize({640, 100});
    EXPECT_EQ(view_->innerContainerSize(), stage::Size(640, 400));
}

TEST_F(ScrollTest, BounceSpringsBackAndScrollToBottomAnimates) {
    view_->setBounceEnabled(true);
    view_->jumpToBottom();
    app_.touch(TouchPhase::Began, {320, 300});
    app_.touch(TouchPhase::Moved, {320, 400});
    EXPECT_GT(view_->innerContainerPosition().y, 0.0f);  // pulled past the end
    app_.touch(TouchPhase::Ended, {320, 400});
    app_.run(0.5f);
    EXPECT_EQ(view_->innerContainerPosition().y, 0.0f);

    view_->jumpToTop();
    view_->scrollToBottom(0.3f);
    app_.step(2);
    float midway = view_->innerContainerPosition().y;
    EXPECT_GT(midway, -600.0f);
    EXPECT_LT(midway, 0.0f);
    app_.run(0.5f);
    EXPECT_EQ(view_->contentOffset(), Vec2(0, 0));
}

TEST_F(ScrollTest, ItemsGoIntoTheInnerContainerAndClip) {
    auto* row = stage::make<stage::Button>("button_normal.png");
    row->setPosition(320, 30);
    view_->addChild(row, 3004);
    EXPECT_EQ(row->parent(), view_->innerContainer());
    view_->jumpToBottom();
    EXPECT_EQ(row->convertToWorldSpace({0, 0}), Vec2(260, 100));
    int clicks = 0;
    row->setClickListener([&](stage::Ref*) { ++clicks; });
    app_.tapAt({320, 130});
    EXPECT_EQ(clicks, 1);
    // A drag that starts on the row scrolls and does not click.
    view_->jumpToTop();
    row->setPosition(320, 900);  // world y 400
    drag({320, 400}, {320, 600});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(view_->innerContainerPosition().y, -400.0f);
    // Scrolled out of the view, the row cannot be tapped through the clip.
    view_->jumpToBottom();
    row->setPosition(320, 410);  // world 480..540, across the view's top at 500
    app_.tapAt({320, 520});
    EXPECT_EQ(clicks, 1);

    stage::OffscreenRenderer out(640, 960, 1.0f);
    out.renderScene();
    EXPECT_EQ(out.pixel(320, 960 - 505), stage::Color(0, 0, 0));         // clipped above the view
    EXPECT_EQ(out.pixel(320, 960 - 495), stage::Color(230, 120, 150));  // inside it
}

TEST_F(ScrollTest, SwallowDecidesWhetherTouchesReachWhatIsBelow) {
    int below = 0;
    auto* under = stage::make<stage::Button>("button_normal.png");
    under->setScale(6);
    under->setPosition(320, 300);
    scene_->addChild(under, -1);
    under->setClickListener([&](stage::Ref*) { ++below; });
    app_.tapAt({320, 300});
    EXPECT_EQ(below, 0);
    view_->setSwallowTouches(false);
    app_.tapAt({320, 300});
    EXPECT_EQ(below, 1);
}

TEST_F(WidgetTest, PageViewTurnsPagesAndReports) {
    auto* pages = stage::make<stage::PageView>();
    pages->setContentSize({400, 300});
    pages->setPosition(100, 100);
    scene_->addChild(pages);
    for (int i = 0; i < 3; ++i) pages->addPage(stage::make<stage::Layout>());
    EXPECT_EQ(pages->pageCount(), 3u);
    EXPECT_EQ(pages->page(1)->position(), Vec2(400, 0));
    std::vector<int> turns;
    pages->setPageTurnListener([&](stage::PageView*, int index) { turns.push_back(index); });
    drag({400, 250}, {200, 250});  // half a page to the left
    app_.run(0.5f);
    EXPECT_EQ(pages->currentPageIndex(), 1);
    EXPECT_EQ(pages->innerContainerPosition().x, -400.0f);
    drag({400, 250}, {350, 250});  // too short: back to the same page
    app_.run(0.5f);
    EXPECT_EQ(pages->currentPageIndex(), 1);
    EXPECT_EQ(pages->innerContainerPosition().x, -400.0f);
    drag({200, 250}, {450, 250});
    drag({200, 250}, {450, 250});  // already on the first page
    app_.run(0.5f);
    EXPECT_EQ(turns, (std::vector<int>{1, 0}));
    pages->setCurrentPageIndex(7);
    EXPECT_EQ(pages->currentPageIndex(), 2);
}

TEST_F(WidgetTest, EditBoxTakesTypedTextWithinItsLimit) {
    auto* box = stage::make<stage::EditBox>(stage::Size(456, 65), "frame_30x30.png");
    box->setPosition(320, 480);
    box->setFont("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 25);
    box->setPlaceholder("Your name");
    box->setMaxLength(8);
    box->setInputMode(stage::InputMode::SingleLine);
    box->setReturnType(stage::ReturnKeyType::Done);
    scene_->addChild(box);
    int returns = 0;
    box->setReturnListener([&](stage::EditBox*) { ++returns; });

    EXPECT_FALSE(stage::TextInput::insertText("ignored"));  // nobody has the focus
    app_.tapAt({320, 480});
    ASSERT_EQ(stage::TextInput::focused(), box);
    struct Case {
        const char* typed;
        const char* expected;
    } cases[] = {{"Aki", "Aki"},
                 {"ちゃん", "Akiちゃん"},
                 {"さまです", "Akiちゃんさま"},  // eight characters, twenty bytes
                 {"more", "Akiちゃんさま"}};
    for (const Case& c : cases) {
        stage::TextInput::insertText(c.typed);
        EXPECT_EQ(box->text(), c.expected) << "after typing " << c.typed;
    }
    stage::TextInput::deleteBackward();
    EXPECT_EQ(box->text(), "Akiちゃんさ");  // one character, three bytes
    stage::TextInput::insertText("x\ny");  // a line break ends a one-line entry
    EXPECT_EQ(box->text(), "Akiちゃんさx");
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(stage::TextInput::focused(), nullptr);

    box->setText("");
    box->setText("1234567890\n");
    EXPECT_EQ(box->text(), "12345678");
    box->setText("bad\xff");
    EXPECT_EQ(box->text(), "bad\xEF\xBF\xBD");

    app_.tapAt({320, 480});
    box->removeFromParent();
    app_.step();
    EXPECT_EQ(stage::TextInput::focused(), nullptr);  // a removed box gives the focus up
}

TEST_F(WidgetTest, ProgressBarShowsThePartOfItsImage) {
    auto* bar = stage::make<stage::ProgressBar>("bar_40x100.png");
    stage::RefPtr<stage::ProgressBar> keep(bar);
    struct Case {
        Vec2 midpoint, rate;
        float percentage;
        stage::Rect expected;
    } cases[] = {{{0, 0}, {0, 1}, 25, {0, 0, 1, 0.25f}},       // bottom up
                 {{0, 1}, {0, 1}, 25, {0, 0.75f, 1, 0.25f}},   // top down
                 {{0, 0}, {1, 0}, 60, {0, 0, 0.6f, 1}},        // left to right
                 {{0.5f, 0.5f}, {1, 1}, 50, {0.25f, 0.25f, 0.5f, 0.5f}},
                 {{0, 0}, {0, 1}, 150, {0, 0, 1, 1}},          // clamped
                 {{0, 0}, {0, 1}, -5, {0, 0, 1, 0}}};
    for (const Case& c : cases) {
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percentage);
        stage::Rect actual = bar->shownFraction();
        std::string got = std::to_string(actual.origin.x) + "," + std::to_string(actual.origin.y) + " " +
                          std::to_string(actual.size.width) + "x" + std::to_string(actual.size.height);
        EXPECT_NEAR(actual.origin.x, c.expected.origin.x, 1e-5) << c.percentage << "%: " << got;
        EXPECT_NEAR(actual.origin.y, c.expected.origin.y, 1e-5) << c.percentage << "%: " << got;
        EXPECT_NEAR(actual.size.width, c.expected.size.width, 1e-5) << c.percentage << "%: " << got;
        EXPECT_NEAR(actual.size.height, c.expected.size.height, 1e-5) << c.percentage << "%: " << got;
    }
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({0, 1});
    bar->setPercentage(30);
    bar->setAnchorPoint({0, 0});
    stage::OffscreenRenderer out(40, 100, 1.0f);
    out.renderTree(*bar);
    EXPECT_EQ(out.pixel(20, 95), stage::Color(255, 80, 120));  // near the bottom: filled
    EXPECT_EQ(out.pixel(20, 60), stage::Color(0, 0, 0));       // above 30 %: empty
}

TEST_F(WidgetTest, LayoutPaintsItsBackground) {
    auto* layout = stage::make<stage::Layout>(stage::Size(140, 140));
    stage::RefPtr<stage::Layout> keep(layout);
    stage::OffscreenRenderer out(200, 200, 1.0f);
    out.renderTree(*layout, stage::Color(10, 10, 10));
    EXPECT_EQ(out.pixel(70, 130), stage::Color(10, 10, 10));  // no background by default
    layout->setBackgroundColor(stage::Color(0, 0, 255));
    out.renderTree(*layout, stage::Color(10, 10, 10));
    EXPECT_EQ(out.pixel(70, 130), stage::Color(0, 0, 255));
    EXPECT_EQ(out.pixel(150, 130), stage::Color(10, 10, 10));
}

}  // namespace
