// The frame gate: a change anyone can see makes the next frame draw, a change
// no pixel shows and an untouched scene do not; a frame drawn from its
// recording has the pixels of the scene drawn directly.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineState.h"
#include "stage/Director.h"
#include "stage/FrameRecording.h"
#include "stage/Image.h"
#include "stage/Layer.h"
#include "stage/Renderer.h"
#include "stage/Scene.h"
#include "stage/Sprite.h"

namespace {

// At a scale of 0.1 the 64x96 output shows 640x960 scene units, so one output pixel is 10 units
// wide. The cases below choose their moves by that.
constexpr int kGateWidth = 64, kGateHeight = 96;
constexpr float kGateScale = 0.1f;

// Each call makes a new image, even for a colour used before; one case below relies on that.
stage::Image* solidPicture(stage::Color color) {
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(pixels, nullptr, SDL_MapRGBA(pixels->format, color.r, color.g, color.b, color.a));
    return stage::Image::fromSurface(pixels, "solid");
}

class FrameRecordingTest : public support::EngineTest {
protected:
    void SetUp() override {
        auto* scene = stage::make<stage::Scene>();
        // The box spans 100 to 300 units both ways, which is pixels 10 to 30 of the output.
        box_ = stage::make<stage::ColorLayer>(stage::Color(200, 40, 40), 200.0f, 200.0f);
        box_->setPosition(100.0f, 100.0f);
        scene->addChild(box_);
        sprite_ = stage::make<stage::Sprite>(solidPicture(stage::Color(0, 0, 255)));
        sprite_->setPosition(300.0f, 500.0f);
        scene->addChild(sprite_);
        stage::Director::instance().runWithScene(scene);
    }
    // Size, scale and background stay fixed here, so between two calls only the scene can make the
    // answer differ.
    bool changed() { return gate_.changed(kGateWidth, kGateHeight, kGateScale, stage::Color(0, 0, 0)); }
    // Records and, when it changed, draws into `out` as a host would.
    bool frame(stage::OffscreenRenderer& out) {
        const bool drew = changed();
        // Drawing follows only a true answer. It is also what makes the recorded frame the one
        // later frames are compared with.
        if (drew) gate_.draw(*out.canvas().backend());
        return drew;
    }

    // One gate lives through a whole test, as its answers depend on the frame it drew last.
    stage::FrameGate gate_;
    stage::ColorLayer* box_ = nullptr;
    stage::Sprite* sprite_ = nullptr;
};

TEST_F(FrameRecordingTest, WhatPixelsShowDecidesWhetherTheNextFrameDraws) {
    stage::OffscreenRenderer out(kGateWidth, kGateHeight, kGateScale, stage::RendererKind::Software);
    ASSERT_TRUE(frame(out));
    EXPECT_FALSE(frame(out)) << "an untouched scene";

    struct Case {
        const char* change;
        std::function<void()> apply;
        bool draws;
    };
    // The cases run in order and each starts from what the one before left. Moving from 100 to 110
    // units goes from pixel 10 to 11; 111 units is 11.1, which still rounds to 11. The new picture
    // has the same blue as the old one and must draw all the same, so it is the image object that
    // counts, not its colours.
    const std::vector<Case> cases = {
        {"moved by a whole pixel", [&] { box_->setPositionX(110.0f); }, true},
        {"moved by less than half a pixel", [&] { box_->setPositionX(111.0f); }, false},
        {"opacity", [&] { box_->setOpacity(128); }, true},
        {"colour", [&] { box_->setColor(stage::Color(10, 200, 10)); }, true},
        {"hidden", [&] { sprite_->setVisible(false); }, true},
        {"shown again", [&] { sprite_->setVisible(true); }, true},
        {"a new picture of the same size", [&] { sprite_->setImage(solidPicture(stage::Color(0, 0, 255))); }, true},
        {"the same value set again", [&] { box_->setOpacity(128); }, false},
        {"drawing order", [&] { sprite_->setLocalZOrder(-1); }, true},
    };
    for (const Case& c : cases) {
        c.apply();
        EXPECT_EQ(frame(out), c.draws) << c.change;
        // With nothing applied in between, a second frame must stay quiet, whether or not the
        // change itself drew.
        EXPECT_FALSE(frame(out)) << "after " << c.change;
    }

    // An output of another size, or one that lost its pixels, draws whatever the scene holds.
    EXPECT_TRUE(gate_.changed(kGateWidth + 1, kGateHeight, kGateScale, stage::Color(0, 0, 0)));
    // Asking without drawing leaves the last drawn frame as the reference, so the usual size still
    // matches it.
    EXPECT_FALSE(frame(out)) << "the frame recorded at the other size was never drawn";
    gate_.forget();
    EXPECT_TRUE(frame(out));
    EXPECT_TRUE(gate_.changed(kGateWidth, kGateHeight, kGateScale, stage::Color(1, 1, 1))) << "another background";
}

// Counts what reaches the output.
struct CountingBackend : stage::DrawBackend {
    void clear(stage::Color) override {}
    // Stores the rectangle as it was handed over; clips are ignored, so a clipped fill is listed
    // at its full size.
    void fill(const stage::PixelRect& target, stage::Color) override { fills.push_back(target); }
    void drawImage(stage::Image&, const stage::Rect&, const stage::PixelRect&, stage::Color, std::uint8_t) override {
        ++pictures;
    }
    void setClip(const stage::PixelRect*) override {}
    int drawCalls() const override { return 0; }
    std::vector<stage::PixelRect> fills;
    int pictures = 0;
};

TEST(FrameRecordingReplay, WhatALaterOpaqueCallCoversWholeIsLeftOut) {
    stage::FrameRecording frame;
    stage::RefPtr<stage::Image> picture = solidPicture(stage::Color(0, 0, 255));
    frame.setClip(nullptr);
    frame.fill({10, 10, 20, 20}, stage::Color(9, 9, 9));            // under the cover: left out
    frame.drawImage(*picture, stage::Rect(0, 0, 40, 40), {0, 0, 40, 40}, stage::Color(), 255);  // left out
    // Rectangles are x, y, width and height: the first ends at 50 and lies within the 100x100
    // cover, the second runs from 50 to 150 and leaves it.
    const stage::PixelRect inside{0, 0, 50, 50}, across{50, 50, 100, 100};
    frame.setClip(&inside);
    frame.fill({0, 0, 200, 200}, stage::Color(6, 6, 6));            // shows only inside its clip, covered: left out
    frame.setClip(&across);
    frame.fill({0, 0, 200, 200}, stage::Color(7, 7, 7));            // its clip reaches past the cover: kept
    frame.setClip(nullptr);
    frame.fill({90, 90, 40, 40}, stage::Color(8, 8, 8));            // half outside the cover: kept
    frame.fill({0, 0, 100, 100}, stage::Color(1, 2, 3));            // the cover
    frame.fill({20, 20, 10, 10}, stage::Color(4, 4, 4, 128));       // over the cover: kept
    // Were this taken as opaque, it would remove the cover itself and the small fill at 20, 20,
    // and the count below would drop.
    frame.fill({0, 0, 100, 100}, stage::Color(1, 2, 3, 200));       // not opaque: covers nothing
    CountingBackend out;
    frame.replay(out, 200, 200);
    EXPECT_EQ(out.pictures, 0);
    // Kept, in their recorded order: the fill clipped by the second rectangle, the one at 90, 90,
    // the cover, the small one over it and the translucent last one.
    ASSERT_EQ(out.fills.size(), 5u);
    EXPECT_EQ(out.fills[0], (stage::PixelRect{0, 0, 200, 200}));
    EXPECT_EQ(out.fills[1], (stage::PixelRect{90, 90, 40, 40}));
}

TEST_F(FrameRecordingTest, AFrameDrawnFromItsRecordingHasThePixelsOfTheSceneDrawnDirectly) {
    // A translucent box makes the replay blend with what lies beneath, so a lost clear or a wrong
    // opacity would show in the comparison.
    box_->setOpacity(100);
    stage::OffscreenRenderer direct(kGateWidth, kGateHeight, kGateScale, stage::RendererKind::Software);
    stage::OffscreenRenderer replayed(kGateWidth, kGateHeight, kGateScale, stage::RendererKind::Software);
    direct.renderScene();
    ASSERT_TRUE(frame(replayed));
    for (int y = 0; y < kGateHeight; ++y)
        for (int x = 0; x < kGateWidth; ++x) ASSERT_EQ(direct.pixel(x, y), replayed.pixel(x, y)) << x << "," << y;
    // Guards against two equally empty pictures. Rows count from the top, so row 76 is 20 up from
    // the bottom: 200 by 200 units, the middle of the box.
    EXPECT_FALSE(direct.pixel(20, 76) == stage::Color(0, 0, 0, 255)) << "the box is drawn";
}

}  // namespace
