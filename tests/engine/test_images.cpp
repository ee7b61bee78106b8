// Images, the texture cache, sprites and nine-slice sprites, drawn on a real
// software canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineState.h"
#include "stage/Action.h"
#include "stage/Director.h"
#include "stage/FileLookup.h"
#include "stage/Image.h"
#include "stage/Log.h"
#include "stage/Renderer.h"
#include "stage/Scene.h"
#include "stage/Sprite.h"

namespace {

std::string rgba(stage::Color c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

class ImageTest : public support::EngineTest {
protected:
    void SetUp() override { stage::FileLookup::addSearchPath(VELVETINE_TEST_DATA_DIR "/engine"); }
};

TEST_F(ImageTest, DecodesRealSizesAndPixelsWithoutAWindow) {
    stage::RefPtr<stage::Image> image = stage::Image::fromFile("quadrants_24x16.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 24);
    EXPECT_EQ(image->height(), 16);
    EXPECT_TRUE(image->isOpaque());
    EXPECT_FALSE(stage::ImageCache::get("icon_64.png")->isOpaque());
    struct Case {
        int x, y;
        stage::Color expected;
    } cases[] = {{0, 0, {255, 0, 0}},     {23, 0, {0, 255, 0}},       {0, 15, {0, 0, 255}},
                 {23, 15, {255, 255, 255}}, {24, 0, {0, 0, 0, 0}}, {-1, 3, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        stage::Color actual = image->pixel(c.x, c.y);
        EXPECT_EQ(actual, c.expected) << "pixel (" << c.x << "," << c.y << ") expected " << rgba(c.expected)
                                      << " actual " << rgba(actual);
    }
}

TEST_F(ImageTest, MissingFileGivesOneLogLineAndAnEmptySprite) {
    stage::LogCapture log;
    auto* sprite = stage::make<stage::Sprite>("no/such/picture_for_image_test.png");
    EXPECT_EQ(log.count("picture_for_image_test.png"), 1) << log.text();
    EXPECT_EQ(sprite->image(), nullptr);
    EXPECT_EQ(sprite->contentSize(), stage::Size(0, 0));
    // Drawing an empty sprite draws nothing and does not crash.
    stage::OffscreenRenderer out(8, 8, 1.0f);
    out.renderTree(*sprite, stage::Color(1, 2, 3));
    EXPECT_EQ(out.canvas().drawCalls(), 0);
}

TEST_F(ImageTest, BytesDecodeOrFailCleanly) {
    std::vector<uint8_t> png = *stage::FileLookup::readBytes("quadrants_24x16.png");
    stage::RefPtr<stage::Image> good = stage::Image::fromBytes(png.data(), png.size(), "download");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->size(), stage::Size(24, 16));

    std::vector<uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    std::vector<uint8_t> text = *stage::FileLookup::readBytes("not_an_image.png");
    struct Case {
        const char* name;
        const void* data;
        std::size_t size;
    } bad[] = {{"null", nullptr, 10}, {"empty", png.data(), 0}, {"truncated", truncated.data(), truncated.size()},
               {"text", text.data(), text.size()}};
    for (const Case& c : bad) {
        stage::LogCapture log;
        EXPECT_EQ(stage::Image::fromBytes(c.data, c.size, c.name), nullptr) << c.name;
        EXPECT_EQ(log.count(c.name), 1) << c.name << ": " << log.text();
    }
    stage::LogCapture log;
    EXPECT_EQ(stage::Image::fromFile("not_an_image.png"), nullptr);
    EXPECT_TRUE(log.contains("not_an_image.png"));
}

TEST_F(ImageTest, CacheDecodesOnceAndTexturesAreMadePerRenderer) {
    stage::ImageCache::remove("quadrants_24x16.png");
    stage::Image* first = stage::ImageCache::get("quadrants_24x16.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(stage::ImageCache::get("quadrants_24x16.png"), first);
    EXPECT_TRUE(stage::ImageCache::contains("quadrants_24x16.png"));

    auto* sprite = stage::make<stage::Sprite>("quadrants_24x16.png");
    sprite->setAnchorPoint({0, 0});
    stage::RefPtr<stage::Sprite> keep(sprite);
    {
        stage::OffscreenRenderer a(24, 16, 1.0f), b(24, 16, 1.0f);
        a.renderTree(*sprite);
        b.renderTree(*sprite);
        EXPECT_EQ(a.pixel(0, 0), b.pixel(0, 0));
        EXPECT_EQ(a.pixel(0, 0), stage::Color(255, 0, 0));
    }
    // The renderers are gone; a new one still draws (textures were dropped with them).
    stage::OffscreenRenderer c(24, 16, 1.0f);
    c.renderTree(*sprite);
    EXPECT_EQ(c.pixel(23, 15), stage::Color(255, 255, 255));
}

TEST_F(ImageTest, SpriteDrawsUprightAtTheCanvasScale) {
    auto* sprite = stage::make<stage::Sprite>("quadrants_24x16.png");
    stage::RefPtr<stage::Sprite> keep(sprite);
    sprite->setPosition(12, 8);  // anchor at the centre
    stage::OffscreenRenderer out(48, 32, 2.0f);
    out.renderTree(*sprite);
    struct Case {
        int x, y;
        stage::Color expected;
    } cases[] = {{2, 2, {255, 0, 0}}, {45, 2, {0, 255, 0}}, {2, 29, {0, 0, 255}}, {45, 29, {255, 255, 255}}};
    for (const Case& c : cases) {
        stage::Color actual = out.pixel(c.x, c.y);
        EXPECT_EQ(actual, c.expected) << "output pixel (" << c.x << "," << c.y << ") expected " << rgba(c.expected)
                                      << " actual " << rgba(actual);
    }
}

TEST_F(ImageTest, OpacityAndColourTintTheSprite) {
    auto* sprite = stage::make<stage::Sprite>("quadrants_24x16.png");
    stage::RefPtr<stage::Sprite> keep(sprite);
    sprite->setAnchorPoint({0, 0});
    sprite->setColor(stage::Color(128, 255, 255));
    stage::OffscreenRenderer out(24, 16, 1.0f);
    out.renderTree(*sprite, stage::Color(0, 0, 0));
    EXPECT_NEAR(out.pixel(20, 12).r, 128, 2);  // white tinted
    EXPECT_EQ(out.pixel(20, 12).g, 255);
    sprite->setColor(stage::Color());
    sprite->setOpacity(128);
    out.renderTree(*sprite, stage::Color(0, 0, 0));
    EXPECT_NEAR(out.pixel(20, 12).g, 128, 2);  // half white over black
}

TEST_F(ImageTest, FramesAndFrameAnimationChangeTheShownImage) {
    stage::Image* image = stage::ImageCache::get("quadrants_24x16.png");
    auto* part = stage::make<stage::Sprite>(image, stage::Rect(12, 0, 12, 8));  // the green quarter
    stage::RefPtr<stage::Sprite> keepPart(part);
    EXPECT_EQ(part->contentSize(), stage::Size(12, 8));
    part->setAnchorPoint({0, 0});
    stage::OffscreenRenderer out(12, 8, 1.0f);
    out.renderTree(*part);
    EXPECT_EQ(out.pixel(6, 4), stage::Color(0, 255, 0));
    part->setFrame(stage::Rect(20, 10, 100, 100));  // clamped to the image
    EXPECT_EQ(part->frame(), stage::Rect(20, 10, 4, 6));

    auto* scene = stage::make<stage::Scene>();
    stage::Director::instance().runWithScene(scene);
    auto* sprite = stage::make<stage::Sprite>("button_normal.png");
    scene->addChild(sprite);
    stage::Animation frames;
    frames.frames = {"quadrants_24x16.png", "frame_30x30.png"};
    frames.delayPerFrame = 0.5f;
    sprite->runAction(stage::make<stage::Animate>(frames));
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        stage::Director::instance().mainLoop(0.25f);
        shown.push_back(sprite->file() + " " + std::to_string(static_cast<int>(sprite->contentSize().width)));
    }
    // Frame k shows once the summed time reaches k x 0.5 s; the content size follows the file.
    EXPECT_EQ(shown, (std::vector<std::string>{"quadrants_24x16.png 24", "frame_30x30.png 30", "frame_30x30.png 30",
                                               "frame_30x30.png 30"}));
}

TEST_F(ImageTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
    auto* frame = stage::make<stage::NineSliceSprite>("frame_30x30.png", 10, 10, 10, 10);
    stage::RefPtr<stage::NineSliceSprite> keep(frame);
    EXPECT_EQ(frame->preferredSize(), stage::Size(30, 30));
    frame->setPreferredSize({200, 60});
    frame->setAnchorPoint({0, 0});
    EXPECT_EQ(frame->contentSize(), stage::Size(200, 60));
    stage::OffscreenRenderer out(200, 60, 1.0f);
    out.renderTree(*frame, stage::Color(255, 0, 0));
    const stage::Color dark(40, 40, 120), light(240, 240, 250);
    struct Case {
        int x, y;
        stage::Color expected;
    } cases[] = {{0, 0, dark},    {9, 9, dark},   {10, 10, light}, {189, 49, light},
                 {190, 50, dark}, {199, 59, dark}, {100, 5, dark},  {100, 30, light}};
    for (const Case& c : cases) {
        stage::Color actual = out.pixel(c.x, c.y);
        EXPECT_EQ(actual, c.expected) << "(" << c.x << "," << c.y << ") expected " << rgba(c.expected) << " actual "
                                      << rgba(actual);
    }
    // Insets wider than the image are scaled down to fit.
    frame->setInsets(40, 40, 5, 5);
    EXPECT_FLOAT_EQ(frame->insetLeft() + frame->insetRight(), 30.0f);
}

}  // namespace
