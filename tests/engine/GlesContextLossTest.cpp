// The GLES back end across a lost context, as a phone loses it whenever the
// app goes to the background: draw, destroy the context, make a new one and
// draw again. Pictures from a file, from bytes and from text all come back.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <memory>
#include <string>
#include <vector>

#include "BackendComparison.h"
#include "HeadlessApp.h"
#include "stage/FileLookup.h"
#include "stage/GlesContext.h"
#include "stage/GlesRenderer.h"
#include "stage/Image.h"
#include "stage/Label.h"
#include "stage/Layer.h"
#include "stage/Scene.h"
#include "stage/ScrollView.h"
#include "stage/Sprite.h"

namespace {

const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kWidth = 640, kHeight = 960;

// A PNG wider than an atlas page holds, so it gets a texture of its own.
std::vector<std::uint8_t> widePng(const std::string& folder) {
    stage::OffscreenRenderer out(1500, 40, 1.0f, stage::RendererKind::Software);
    out.canvas().clear(stage::Color(40, 160, 90, 200));
    const std::string path = folder + "wide.png";
    EXPECT_TRUE(out.savePng(path));
    std::optional<std::vector<std::uint8_t>> bytes = stage::FileLookup::readBytes(path);
    return bytes ? *bytes : std::vector<std::uint8_t>();
}

class GlesContextLossTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string whyNot;
        if (!stage::offscreenGlesAvailable(&whyNot)) GTEST_SKIP() << "no OpenGL ES through EGL surfaceless here: " << whyNot;
        app_ = std::make_unique<support::HeadlessApp>();
        stage::FileLookup::addSearchPath(VELVETINE_TEST_DATA_DIR "/engine");
        auto* scene = stage::make<stage::Scene>();
        stage::Director::instance().runWithScene(scene);
        scene->addChild(stage::make<stage::ColorLayer>(stage::Color(250, 236, 240)));
        // Drawn over most of the frame, so from a copy at its drawn size.
        auto* backdrop = stage::make<stage::Sprite>("quadrants_24x16.png");
        backdrop->setScale(40.0f);
        backdrop->setPosition(0, 0);
        scene->addChild(backdrop);
        auto* view = stage::make<stage::ScrollView>();
        view->setContentSize({600, 500});
        view->setInnerContainerSize({600, 900});
        view->setPosition(20, 300);
        scene->addChild(view);
        auto* bubble = stage::make<stage::NineSliceSprite>("bubble_60x60.png", 20, 20, 20, 20);
        bubble->setPreferredSize({400, 160});
        bubble->setPosition(300, 820);
        view->addChild(bubble);
        label_ = stage::make<stage::Label>("Back from the background", kFont, 28);
        label_->setTextColor(stage::Color(51, 51, 51));
        label_->setPosition(300, 820);
        view->addChild(label_);
        auto* icon = stage::make<stage::Sprite>("icon_64.png");
        icon->setPosition(80, 860);
        icon->setOpacity(180);
        scene->addChild(icon);
        const std::vector<std::uint8_t> png = widePng(app_->writablePath());
        wide_ = stage::make<stage::Sprite>(stage::Image::fromBytes(png.data(), png.size(), "wide", 2048));
        wide_->setPosition(320, 150);
        scene->addChild(wide_);
        app_->step();
    }

    // One frame into a fresh buffer of the current context, read back.
    std::vector<std::uint8_t> drawFrame(stage::GlesRenderer& renderer) {
        stage::GlesFrameBuffer target(kWidth, kHeight);
        EXPECT_TRUE(target.isReady());
        target.bind();
        renderer.renderScene(kWidth, kHeight, stage::Color(0, 0, 0));
        std::vector<std::uint8_t> pixels = stage::GlesContext::readPixels(kWidth, kHeight);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return pixels;
    }

    // Texture names alive in the current context, whoever made them.
    static int liveTextureNames() {
        int live = 0;
        for (GLuint name = 1; name < 2000; ++name) live += glIsTexture(name) ? 1 : 0;
        return live;
    }

    std::unique_ptr<support::HeadlessApp> app_;
    stage::Label* label_ = nullptr;
    stage::Sprite* wide_ = nullptr;
};

TEST_F(GlesContextLossTest, ANewContextDrawsTheSamePixelsWithEveryTextureMadeAgain) {
    stage::GlesRenderer renderer;
    auto context = stage::GlesContext::create();
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(renderer.contextCreated());
    const std::vector<std::uint8_t> before = drawFrame(renderer);
    const std::size_t textures = renderer.textureCount();
    // An atlas page, the wide picture's own texture and the backdrop's scaled copy at least.
    EXPECT_GE(textures, 3u);
    EXPECT_EQ(liveTextureNames(), static_cast<int>(textures));
    const int callsBefore = renderer.drawCalls();

    for (int loss = 1; loss <= 3; ++loss) {
        SCOPED_TRACE("loss " + std::to_string(loss));
        renderer.contextLost();
        context.reset();
        // Frames while there is no context draw nothing and touch no GL state.
        renderer.renderScene(kWidth, kHeight);
        app_->step();
        EXPECT_FALSE(renderer.hasContext());
        EXPECT_EQ(renderer.textureCount(), 0u);

        context = stage::GlesContext::create();
        ASSERT_NE(context, nullptr);
        EXPECT_EQ(liveTextureNames(), 0);
        ASSERT_TRUE(renderer.contextCreated());
        EXPECT_TRUE(drawFrame(renderer) == before) << "the frame after the loss differs";
        EXPECT_EQ(renderer.textureCount(), textures);
        EXPECT_EQ(liveTextureNames(), static_cast<int>(textures));
    }
    EXPECT_GT(renderer.drawCalls(), callsBefore);
    renderer.release();
    EXPECT_EQ(liveTextureNames(), 0);
}

TEST_F(GlesContextLossTest, PicturesThatGoFreeTheirTexturesAtTheNextFrame) {
    stage::GlesRenderer renderer;
    auto context = stage::GlesContext::create();
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(renderer.contextCreated());
    drawFrame(renderer);
    const std::size_t textures = renderer.textureCount();

    // The wide picture had a texture of its own; a new text only takes atlas room.
    wide_->removeFromParent();
    label_->setString("A new line of text");
    stage::AutoreleasePool::drain();
    drawFrame(renderer);
    EXPECT_EQ(renderer.textureCount(), textures - 1);
    EXPECT_EQ(liveTextureNames(), static_cast<int>(textures - 1));

    // A picture released while the context is gone leaves nothing to delete in the next one.
    label_->setString("Written while in the background");
    renderer.contextLost();
    context.reset();
    stage::AutoreleasePool::drain();
    context = stage::GlesContext::create();
    ASSERT_TRUE(renderer.contextCreated());
    drawFrame(renderer);
    EXPECT_EQ(liveTextureNames(), static_cast<int>(renderer.textureCount()));
    renderer.release();
}

}  // namespace
