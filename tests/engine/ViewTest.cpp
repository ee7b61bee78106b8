#include "stage/View.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using stage::ResolutionPolicy;
using stage::Size;
using stage::Vec2;
using stage::View;

TEST(View, PoliciesGiveScaleAndVisibleSize) {
    struct Case {
        Size frame;
        ResolutionPolicy policy;
        float scale;
        Size visible;
    };
    const Size design{640.0f, 960.0f};
    const Case cases[] = {
        {{640, 960}, ResolutionPolicy::FixedWidth, 1.0f, {640, 960}},
        {{640, 960}, ResolutionPolicy::FixedHeight, 1.0f, {640, 960}},
        {{1080, 1920}, ResolutionPolicy::FixedWidth, 1.6875f, {640, 1137.7778f}},
        {{1080, 1920}, ResolutionPolicy::FixedHeight, 2.0f, {540, 960}},
        {{1536, 2048}, ResolutionPolicy::FixedHeight, 2.1333333f, {720, 960}},
        {{1536, 2048}, ResolutionPolicy::FixedWidth, 2.4f, {640, 853.33333f}},
        {{1125, 2436}, ResolutionPolicy::FixedWidth, 1.7578125f, {640, 1385.8133f}},
        {{1920, 1080}, ResolutionPolicy::FixedHeight, 1.125f, {1706.6666f, 960}},
        {{1, 1}, ResolutionPolicy::FixedHeight, 1.0f / 960.0f, {960, 960}},
    };
    View view("test", {100, 100});
    for (const Case& c : cases) {
        view.setFrameSize(c.frame);
        view.setDesignResolution(design, c.policy);
        SCOPED_TRACE(testing::Message() << "frame " << c.frame.width << "x" << c.frame.height << " policy "
                                        << (c.policy == ResolutionPolicy::FixedWidth ? "fixed width" : "fixed height"));
        EXPECT_FLOAT_EQ(view.scale(), c.scale);
        EXPECT_FLOAT_EQ(view.visibleSize().width, c.visible.width);
        EXPECT_FLOAT_EQ(view.visibleSize().height, c.visible.height);
        EXPECT_EQ(view.visibleOrigin(), Vec2(0, 0));
    }
}

TEST(View, ChangingTheFrameRecomputesTheVisibleArea) {
    View view("test", {640, 960});
    view.setDesignResolution({640, 960}, ResolutionPolicy::FixedWidth);
    view.setFrameSize({1280, 2560});
    EXPECT_FLOAT_EQ(view.scale(), 2.0f);
    EXPECT_FLOAT_EQ(view.visibleSize().height, 1280.0f);
}

TEST(View, ANewViewStartsWithItsFrameAsDesign) {
    View view("title", {800, 600});
    EXPECT_EQ(view.title(), "title");
    EXPECT_EQ(view.designResolution(), Size(800, 600));
    EXPECT_FLOAT_EQ(view.scale(), 1.0f);
}

TEST(View, AnEmptyFrameOrDesignDoesNotDivideByZero) {
    View view("test", {0, 0});
    view.setDesignResolution({640, 960}, ResolutionPolicy::FixedHeight);
    EXPECT_FLOAT_EQ(view.scale(), 1.0f);
    EXPECT_EQ(view.visibleSize(), Size(640, 960));
    view.setFrameSize({1080, 1920});
    view.setDesignResolution({0, 0}, ResolutionPolicy::FixedWidth);
    EXPECT_FLOAT_EQ(view.scale(), 1.0f);
}

TEST(View, SafeAreaDefaultsToTheVisibleArea) {
    View view("test", {1125, 2436});
    view.setDesignResolution({640, 960}, ResolutionPolicy::FixedWidth);
    EXPECT_EQ(view.safeArea(), stage::Rect(view.visibleOrigin(), view.visibleSize()));
    stage::Rect notch(0, 20, 640, 1300);
    view.setSafeArea(notch);
    EXPECT_EQ(view.safeArea(), notch);
    view.clearSafeArea();
    EXPECT_EQ(view.safeArea(), stage::Rect(view.visibleOrigin(), view.visibleSize()));
}

TEST(View, PixelAndDesignCoordinatesConvertBothWays) {
    View view("test", {1080, 1920});
    view.setDesignResolution({640, 960}, ResolutionPolicy::FixedWidth);
    struct Case {
        Vec2 pixel;
        Vec2 design;
    };
    const float top = 1920.0f / 1.6875f;
    const Case cases[] = {
        {{0, 1920}, {0, 0}},           // bottom-left corner
        {{0, 0}, {0, top}},            // top-left: y grows down in pixels, up in design units
        {{1080, 1920}, {640, 0}},
        {{540, 960}, {320, top / 2}},
    };
    for (const Case& c : cases) {
        Vec2 design = view.pixelToDesign(c.pixel);
        EXPECT_NEAR(design.x, c.design.x, 1e-3) << "pixel " << c.pixel.x << "," << c.pixel.y;
        EXPECT_NEAR(design.y, c.design.y, 1e-3) << "pixel " << c.pixel.x << "," << c.pixel.y;
        Vec2 back = view.designToPixel(design);
        EXPECT_NEAR(back.x, c.pixel.x, 1e-2);
        EXPECT_NEAR(back.y, c.pixel.y, 1e-2);
    }
}

TEST(View, InstallReplacesTheCurrentView) {
    View::uninstall();
    EXPECT_EQ(View::current(), nullptr);
    View* first = View::install(std::make_unique<View>("one", Size(10, 10)));
    EXPECT_EQ(View::current(), first);
    View* second = View::install(std::make_unique<View>("two", Size(20, 20)));
    EXPECT_EQ(View::current(), second);
    EXPECT_EQ(View::current()->title(), "two");
    View::uninstall();
    EXPECT_EQ(View::current(), nullptr);
}

}  // namespace
