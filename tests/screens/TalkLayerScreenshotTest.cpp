// Screenshots of the conversation screen with the sample content, drawn
// off-screen into <build>/screenshots/. Regenerate with
//   build/bin/test_screens --gtest_filter='TalkLayerScreenshots.*'
#include <cstdint>
#include <filesystem>

#include "BackendComparison.h"
#include "TalkLayerSupport.h"
#include "stage/FileLookup.h"
#include "stage/Image.h"
#include "stage/Renderer.h"
#include "stage/Sprite.h"
#include "stage/View.h"

namespace talkscreen {
namespace {

struct Shape;

class TalkLayerScreenshots : public TalkLayerTest {
protected:
    void playSixAnswers(const Shape& shape);

    static std::string folder() { return std::string(VELVETINE_BIN_DIR) + "/../screenshots/"; }

    void shoot(const std::string& name) {
        const stage::Size frame = stage::View::current()->frameSize();
        stage::OffscreenRenderer renderer(static_cast<int>(frame.width), static_cast<int>(frame.height));
        ASSERT_TRUE(renderer.isReady());
        renderer.renderScene(stage::Color(255, 255, 255));
        std::filesystem::create_directories(folder());
        const std::string path = folder() + name;
        ASSERT_TRUE(renderer.savePng(path)) << path;
        std::printf("screenshot %s\n", std::filesystem::weakly_canonical(path).c_str());
    }
};

struct Shape {
    const char* name;
    stage::Size frame;
    std::optional<stage::Rect> safe;
};
const Shape kShapes[] = {
    {"640x960", {640, 960}, std::nullopt},
    // A notch band of 96.7 units over the top, a gesture bar of 40 under the bottom.
    {"1080x2340", {1080, 2340}, stage::Rect(0, 40, 640, 1250)},
};

support::HeadlessConfig configOf(const Shape& shape) {
    support::HeadlessConfig config;
    config.frameSize = shape.frame;
    config.safeArea = shape.safe;
    return config;
}

// Bubbles of one, two and three lines: six answers into the sample story.
TEST_F(TalkLayerScreenshots, TimelineInEnglishAndJapanese) {
    for (const Shape& shape : kShapes) {
        for (int language : {3, 0}) {
            SCOPED_TRACE(std::string(shape.name) + (language == 3 ? " en" : " ja"));
            begin(configOf(shape), language);
            openTalk();
            for (int q = 0; q < 6; ++q) {
                ASSERT_TRUE(untilQuestion());
                ASSERT_TRUE(answerSlot(q % 3));
            }
            ASSERT_TRUE(untilQuestion());
            app().run(2.0f);  // the heart animation of the last answer has played
            const std::string suffix = std::string(language == 3 ? "en_" : "ja_") + shape.name + ".png";
            shoot("talk_timeline_" + suffix);

            ASSERT_TRUE(app().tap(find(TalkLayer::kMessageButtonName)));
            app().step(1, 0.0f);
            shoot("talk_chooser_" + suffix);

            // An answer that raises affection, a third of a second later.
            int slot = 0;
            while (talk()->manager->answerOrder[slot] != 0) ++slot;
            ASSERT_TRUE(app().tap(find(TalkLayer::kAnswerNamePrefix + std::to_string(slot))));
            app().run(0.3f);
            shoot("talk_heart_" + suffix);
        }
    }
}

// Six answers into the sample story, the next question pending, every animation played.
void TalkLayerScreenshots::playSixAnswers(const Shape& shape) {
    begin(configOf(shape));
    openTalk();
    for (int q = 0; q < 6; ++q) {
        ASSERT_TRUE(untilQuestion());
        ASSERT_TRUE(answerSlot(q % 3));
    }
    ASSERT_TRUE(untilQuestion());
    app().run(2.0f);
}

// The timeline drawn by the GLES back end matches the software picture.
TEST_F(TalkLayerScreenshots, TimelineLooksTheSameOnTheGpu) {
    VELVETINE_SKIP_WITHOUT_GLES();
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        ASSERT_NO_FATAL_FAILURE(playSixAnswers(shape));
        EXPECT_TRUE(support::withinTolerance(
            support::compareBackends(std::string("timeline_") + shape.name, stage::Color(255, 255, 255))));
    }
}

// A photo over the wallpaper, of its size: a picture with nothing plain to fill.
void photoOver(stage::Node& wallpaper, const std::string& folder) {
    const stage::Size size = wallpaper.contentSize();
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    stage::OffscreenRenderer painter(w, h, 1.0f, stage::RendererKind::Software);
    for (int y = 0; y < h; y += 8)
        for (int x = 0; x < w; x += 8)
            painter.canvas().fillRect(stage::Rect(x, y, 8, 8),
                                      stage::Color(static_cast<std::uint8_t>(x * 255 / w), static_cast<std::uint8_t>(y * 255 / h),
                                                   static_cast<std::uint8_t>(96 + (x ^ y) % 64)));
    const std::string path = folder + "photo.png";
    ASSERT_TRUE(painter.savePng(path));
    const std::optional<std::vector<std::uint8_t>> bytes = stage::FileLookup::readBytes(path);
    ASSERT_TRUE(bytes);
    auto* photo = stage::make<stage::Sprite>(stage::Image::fromBytes(bytes->data(), bytes->size(), "photo"));
    photo->setAnchorPoint({0.0f, 0.0f});
    photo->setPosition(0.0f, 0.0f);
    wallpaper.addChild(photo);
}

// The played conversation on a phone's screen: its wallpaper is drawn 1:1 from
// a copy at the screen's size, bubbles' plain middles are filled and hide what
// is under them, so the GPU samples little more than one screen of texels.
TEST_F(TalkLayerScreenshots, ConversationSamplesAboutOneScreenOfTexturesOnTheGpu) {
    VELVETINE_SKIP_WITHOUT_GLES();
    const Shape& phone = kShapes[1];
    for (const bool photo : {false, true}) {
        SCOPED_TRACE(photo ? "a photo for a wallpaper" : "the sample wallpaper");
        ASSERT_NO_FATAL_FAILURE(playSixAnswers(phone));
        if (photo) {
            ASSERT_NO_FATAL_FAILURE(photoOver(*talk()->wallpaper, folder()));
        }
        app().step(1, 0.0f);
        const int w = static_cast<int>(phone.frame.width), h = static_cast<int>(phone.frame.height);
        stage::OffscreenRenderer gpu(w, h, 0.0f, stage::RendererKind::Gles);
        ASSERT_TRUE(gpu.isReady());
        gpu.renderScene(stage::Color(255, 255, 255));
        const std::int64_t first = gpu.texturedPixels();
        gpu.renderScene(stage::Color(255, 255, 255));
        const double screens = static_cast<double>(gpu.texturedPixels() - first) / (static_cast<double>(w) * h);
        EXPECT_LE(screens, 1.1);
        EXPECT_GT(screens, photo ? 0.5 : 0.0);
        if (photo) {
            EXPECT_TRUE(support::withinTolerance(
                support::compareBackends("timeline_photo_" + std::string(phone.name), stage::Color(255, 255, 255))));
        }
    }
}

TEST_F(TalkLayerScreenshots, RecoveryOfferAndEndingRow) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        begin(configOf(shape));
        TalkLayer& layer = openTalk();
        ASSERT_TRUE(answerSlot(2));
        ASSERT_TRUE(untilQuestion());
        layer.manager->motion = 20;
        layer.setupScrollView(true);
        ASSERT_NE(find(TalkLayer::kVideoOfferName), nullptr);
        shoot(std::string("talk_recovery_") + shape.name + ".png");

        int slot = 0;
        while (layer.manager->answerOrder[slot] != 1) ++slot;
        ASSERT_TRUE(answerSlot(slot));
        ASSERT_TRUE(layer.manager->isEnd);
        app().run(2.0f);
        ASSERT_NE(find(TalkLayer::kEndFrameName), nullptr);
        shoot(std::string("talk_ending_bad_") + shape.name + ".png");
    }
}

// The screen after a retry confirmed from the card over an open chooser, the
// rows after the first answer, a recovery offer below a mail notice, a text
// longer than the largest bubble, and the mail view, review prompt and card
// over a screen whose unsafe bands differ (a notch of 90 over a bar of 40).
TEST_F(TalkLayerScreenshots, RetryFirstAnswerOfferBelowAMailLongTextAndCovers) {
    const Shape shapes[] = {
        kShapes[0],
        {"1080x2340", {1080, 2340}, stage::Rect(0, 40, 640, 640.0f * 2340.0f / 1080.0f - 130.0f)},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const std::string suffix = std::string("_") + shape.name + ".png";
        begin(configOf(shape));
        TalkLayer& layer = openTalk();
        ASSERT_TRUE(untilQuestion());
        ASSERT_TRUE(answerSlot(2));
        app().run(2.0f);  // the answer's heart animation has played
        shoot("talk_first_answer" + suffix);
        ASSERT_TRUE(untilQuestion());
        ASSERT_TRUE(app().tap(find(TalkLayer::kMessageButtonName)));
        app().step(1, 0.0f);
        layer.iconBtnCallback(nullptr);
        app().step(1, 0.0f);
        shoot("talk_card_cover" + suffix);
        ASSERT_TRUE(app().tap(find("profileRetry")));
        ASSERT_TRUE(app().tap(find("ynYes")));
        app().step(1, 0.0f);
        ASSERT_TRUE(untilQuestion());
        app().run(1.0f);
        shoot("talk_retry_from_card" + suffix);

        std::string text;
        for (int words = 0; words < 60; ++words) text += "Word ";
        layer.manager->questions[0] = text;
        layer.setupScrollView(true);
        layer.scrollView->setInnerContainerPosition({0.0f, layer.scrollView->minOffset()});
        shoot("talk_long_text" + suffix);

        layer.setupReview(0);
        app().step(1, 0.0f);
        shoot("talk_review_cover" + suffix);
        ASSERT_TRUE(app().tap(find("reviewClose")));
        ASSERT_TRUE(app().tap(find(TalkLayer::kBackButtonName)));
        app().run(0.3f);

        // Contact 1 read its mail after the answer to message 9 with affection at 20.
        begin(configOf(shape));
        storeMailReadAtLowAffection();
        TalkLayer& mailed = openTalk(2, 3);
        after(21);
        ASSERT_NE(find(TalkLayer::kVideoOfferName), nullptr);
        shoot("talk_offer_below_mail" + suffix);
        mailed.mailBtnCallback(nullptr, 0);
        app().step(1, 0.0f);
        shoot("talk_mail_cover" + suffix);
    }
}

}  // namespace
}  // namespace talkscreen
