// The drawing path end to end: a widget gallery rendered off-screen at two
// frame shapes, screen capture, the message box, open-URL and the web view.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BackendComparison.h"
#include "HeadlessApp.h"
#include "SystemFonts.h"
#include "stage/Button.h"
#include "stage/EditBox.h"
#include "stage/FileLookup.h"
#include "stage/GlesContext.h"
#include "stage/GlesRenderer.h"
#include "stage/Label.h"
#include "stage/Layer.h"
#include "stage/Layout.h"
#include "stage/Log.h"
#include "stage/Menu.h"
#include "stage/MessageBox.h"
#include "stage/OpenUrl.h"
#include "stage/ProgressBar.h"
#include "stage/Renderer.h"
#include "stage/Scene.h"
#include "stage/ScrollView.h"
#include "stage/Sprite.h"
#include "stage/WebView.h"

namespace {

const stage::Color kBackdrop(250, 236, 240);
const stage::Color kHeader(214, 84, 122);

// One timeline row: icon, nine-slice bubble, wrapped text, time stamp.
float addBubble(stage::ScrollView* view, float top, bool player, const std::string& text) {
    float width = view->contentSize().width;
    auto* label = stage::make<stage::Label>(text, support::kCjk, 27, stage::Size(340, 0));
    label->setLineHeight(label->lineHeight() + 10);
    label->setLineSpacing(-5);
    label->setTextColor(stage::Color(51, 51, 51));
    stage::Size textSize = label->renderedSize();
    label->setDimensions({textSize.width, 0});  // the box hugs the text; the lines stay the same
    auto* bubble = stage::make<stage::NineSliceSprite>("bubble_60x60.png", 20, 20, 20, 20);
    bubble->setPreferredSize({textSize.width + 40, textSize.height + 30});
    float centreY = top - bubble->contentSize().height * 0.5f;
    float bubbleX = player ? width - 10 - bubble->contentSize().width * 0.5f
                           : 84 + 10 + bubble->contentSize().width * 0.5f;
    bubble->setPosition(bubbleX, centreY);
    if (player) bubble->setColor(stage::Color(255, 214, 226));
    view->addChild(bubble, 3005);
    label->setPosition(bubbleX, centreY);
    view->addChild(label, 3006);
    if (!player) {
        auto* icon = stage::make<stage::Sprite>("icon_64.png");
        icon->setPosition(42, top - 32);
        view->addChild(icon, 3005);
    }
    auto* time = stage::make<stage::Label>("12 : 34", support::kLatin, 18);
    time->setTextColor(stage::Color(120, 120, 120));
    time->setAnchorPoint({player ? 1.0f : 0.0f, 0.5f});
    float edge = bubble->boundingBox().minX() - 10;
    if (!player) edge = bubble->boundingBox().maxX() + 10;
    time->setPosition(edge, centreY);
    view->addChild(time, 3006);
    return top - bubble->contentSize().height - 30;
}

// Builds the gallery in the running scene, laid out from the visible size.
void buildGallery(stage::Scene* scene) {
    stage::Size screen = stage::Director::instance().visibleSize();
    scene->addChild(stage::make<stage::ColorLayer>(kBackdrop), 0);

    auto* header = stage::make<stage::Layout>(stage::Size(screen.width, 110));
    header->setBackgroundColor(kHeader);
    header->setPosition(0, screen.height - 110);
    scene->addChild(header, 3006);
    auto* title = stage::make<stage::Label>("Gallery ギャラリー", support::kCjk, 30);
    title->setPosition(screen.width * 0.5f, screen.height - 55);
    scene->addChild(title, 3007);

    auto* heart = stage::make<stage::ProgressBar>("bar_40x100.png");
    heart->setMidpoint({0, 0});
    heart->setBarChangeRate({0, 1});
    heart->setPercentage(65);
    heart->setScale(0.6f);
    heart->setPosition(screen.width - 50, screen.height - 55);
    scene->addChild(heart, 3007);
    auto* percent = stage::make<stage::Label>("65%", support::kLatin, 20);
    percent->setPosition(screen.width - 100, screen.height - 55);
    scene->addChild(percent, 3007);

    // Footer: a menu of tabs with a digit badge, and a text box above it.
    float footer = 150;
    auto* footerBar = stage::make<stage::Layout>(stage::Size(screen.width, footer));
    footerBar->setBackgroundColor(stage::Color(255, 255, 255));
    scene->addChild(footerBar, 3006);
    std::vector<stage::MenuItemImage*> tabs;
    for (int i = 0; i < 4; ++i) {
        auto* tab = stage::make<stage::MenuItemImage>("button_normal.png", "button_pressed.png");
        tab->setPosition(screen.width * (0.125f + 0.25f * i), 40);
        tabs.push_back(tab);
    }
    tabs[1]->setSelected(true);
    scene->addChild(stage::make<stage::Menu>(tabs), 3010);
    auto* badge = stage::make<stage::CharMapLabel>("12", "digits_17x26.png", 17, 26, '0');
    badge->setPosition(tabs[1]->position().x + 50, 70);
    scene->addChild(badge, 3011);
    auto* name = stage::make<stage::EditBox>(stage::Size(456, 65), "frame_30x30.png");
    name->setFont(support::kCjk, 25);
    name->setFontColor(stage::Color(0, 0, 0));
    name->setPlaceholder("名前を入力 / your name");
    name->setPlaceholderFontSize(20);
    name->setPosition(screen.width * 0.5f - 60, 110);
    scene->addChild(name, 3011);
    auto* send = stage::make<stage::Button>("button_normal.png", "button_pressed.png");
    send->setTitleFont(support::kLatin, 24);
    send->setTitleText("Send");
    send->setPosition(screen.width - 75, 110);
    scene->addChild(send, 3011);

    // The timeline between header and footer.
    auto* view = stage::make<stage::ScrollView>();
    float viewHeight = screen.height - 110 - footer - 170;
    view->setContentSize({screen.width, viewHeight});
    view->setInnerContainerSize({screen.width, 1400});
    view->setPosition(0, footer + 170);
    scene->addChild(view, 3005);
    float top = 1380;
    top = addBubble(view, top, false, "Hi! Did you see the sunset today? It was pink all over the bay.");
    top = addBubble(view, top, true, "Yes, I watched it from the station.");
    top = addBubble(view, top, false, "今日はとても楽しかったです。また一緒に出かけましょうね！");
    top = addBubble(view, top, true, "うん、また行こう");
    top = addBubble(view, top, false, "A long word: Donaudampfschifffahrtsgesellschaftskapitän wraps by characters.");
    view->jumpToTop();

    // A web view and a disabled button in the band above the footer.
    auto* web = stage::make<stage::WebView>();
    web->setContentSize({300, 140});
    web->setPosition(170, footer + 85);
    web->loadUrl("https://example.com/app/apps2.php?l=en");
    scene->addChild(web, 3005);
    auto* disabled = stage::make<stage::Button>("button_normal.png", "button_pressed.png", "button_disabled.png");
    disabled->setTitleFont(support::kLatin, 22);
    disabled->setTitleText("Later");
    disabled->setEnabled(false);
    disabled->setPosition(screen.width - 120, footer + 85);
    scene->addChild(disabled, 3005);
}

struct Shape {
    const char* name;
    stage::Size frame;
};
const Shape kGalleryShapes[] = {{"640x960", {640, 960}}, {"1080x2340", {1080, 2340}}};

// The gallery running and stepped once on a headless app of the shape's frame.
std::unique_ptr<support::HeadlessApp> startGallery(const Shape& shape) {
    support::HeadlessConfig config;
    config.frameSize = shape.frame;
    auto app = std::make_unique<support::HeadlessApp>(config);
    stage::FileLookup::addSearchPath(VELVETINE_TEST_DATA_DIR "/engine");
    auto* scene = stage::make<stage::Scene>();
    stage::Director::instance().runWithScene(scene);
    buildGallery(scene);
    app->step();
    return app;
}

TEST(RenderingTest, GalleryRendersAtTheDefaultAndATallFrame) {
    for (const Shape& shape : kGalleryShapes) {
        auto app = startGallery(shape);
        int w = static_cast<int>(shape.frame.width), h = static_cast<int>(shape.frame.height);
        stage::OffscreenRenderer out(w, h);
        ASSERT_TRUE(out.isReady());
        out.renderScene();
        std::string path = std::string(VELVETINE_BIN_DIR) + "/../gallery_" + shape.name + ".png";
        EXPECT_TRUE(out.savePng(path)) << path;
        // The header sits against the top and the backdrop shows under the timeline at any shape.
        EXPECT_EQ(out.pixel(w / 20, h / 200), kHeader) << shape.name;
        EXPECT_EQ(out.pixel(w / 2, h - 2), stage::Color(255, 255, 255)) << shape.name;  // footer
        float scale = out.canvas().scale();
        EXPECT_FLOAT_EQ(scale, shape.frame.width / 640.0f) << shape.name;
    }
}

TEST(RenderingTest, GalleryLooksTheSameOnTheGpu) {
    VELVETINE_SKIP_WITHOUT_GLES();
    for (const Shape& shape : kGalleryShapes) {
        auto app = startGallery(shape);
        EXPECT_TRUE(support::withinTolerance(support::compareBackends(std::string("gallery_") + shape.name)))
            << shape.name;
    }
}

TEST(RenderingTest, CaptureWritesAPngInTheWritablePath) {
    support::HeadlessApp app;
    auto* scene = stage::make<stage::Scene>();
    scene->addChild(stage::make<stage::ColorLayer>(stage::Color(10, 200, 30)));
    stage::Director::instance().runWithScene(scene);
    bool called = false;
    std::string written;
    stage::captureScreen(
        [&](bool ok, const std::string& path) {
            called = true;
            EXPECT_TRUE(ok);
            written = path;
        },
        "capture.png");
    ASSERT_TRUE(called);
    EXPECT_EQ(written, app.writablePath() + "capture.png");
    stage::RefPtr<stage::Image> image = stage::Image::fromFile(written);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), stage::Size(640, 960));
    EXPECT_EQ(image->pixel(320, 480), stage::Color(10, 200, 30));

    for (const char* name : {"", "../capture.png", "sub/capture.png", "/tmp/capture.png", "a\\b.png"}) {
        bool ok = true;
        std::string path = "unset";
        stage::LogCapture log;
        stage::captureScreen([&](bool succeeded, const std::string& p) { ok = succeeded, path = p; }, name);
        EXPECT_FALSE(ok) << name;
        EXPECT_EQ(path, "") << name;
        EXPECT_TRUE(log.contains("refused")) << name;
    }
}

// A screen drawn with OpenGL ES into a pbuffer, the default framebuffer of its
// context, as a window's surface is; the game's captures go through it.
TEST(RenderingTest, CaptureOfAGlesScreenHasTheScreensOwnPixels) {
    VELVETINE_SKIP_WITHOUT_GLES();
    const Shape& shape = kGalleryShapes[0];
    const int w = static_cast<int>(shape.frame.width), h = static_cast<int>(shape.frame.height);
    auto app = startGallery(shape);
    std::string whyNot;
    std::unique_ptr<stage::GlesContext> context = stage::GlesContext::create(&whyNot, w, h);
    ASSERT_NE(context, nullptr) << whyNot;
    stage::GlesRenderer screen;
    ASSERT_TRUE(screen.contextCreated());
    screen.renderScene(w, h);
    const std::vector<std::uint8_t> shown = stage::GlesContext::readPixels(w, h);
    const std::size_t textures = screen.textureCount();

    struct CaptureThroughScreen {
        explicit CaptureThroughScreen(stage::GlesRenderer& screen, stage::GlesContext& context) {
            stage::setSceneCapture(stage::glesSceneCapture(screen, [&context] { return context.makeCurrent(); }));
        }
        ~CaptureThroughScreen() { stage::setSceneCapture({}); }
    } through(screen, *context);
    // Another context current when the game asks, as after any off-screen drawing.
    EXPECT_FALSE(stage::offscreenGlesDescription().empty());
    bool ok = false;
    std::string path;
    stage::captureScreen([&](bool succeeded, const std::string& p) { ok = succeeded, path = p; }, "capture_gles.png");
    ASSERT_TRUE(ok);
    stage::RefPtr<stage::Image> captured = stage::Image::fromFile(path);
    ASSERT_TRUE(captured);
    ASSERT_EQ(captured->size(), stage::Size(static_cast<float>(w), static_cast<float>(h)));
    long differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = shown.data() + (static_cast<std::size_t>(y) * w + x) * 4;
            differing += !(captured->pixel(x, y) == stage::Color(p[0], p[1], p[2], p[3]));
        }
    EXPECT_EQ(differing, 0) << "pixels of the capture unlike the screen's";

    // The screen keeps its framebuffer, its picture and its textures.
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_TRUE(stage::GlesContext::readPixels(w, h) == shown) << "the screen's picture changed";
    EXPECT_EQ(screen.textureCount(), textures);
    screen.renderScene(w, h);
    EXPECT_TRUE(stage::GlesContext::readPixels(w, h) == shown) << "the next frame draws elsewhere";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    screen.release();
}

TEST(RenderingTest, MessageBoxesAndUrlsAreRecorded) {
    support::CleanEngine engine;
    stage::clearMessageBoxHistory();
    stage::showMessageBox("The video could not be played.", "Notice");
    ASSERT_EQ(stage::messageBoxHistory().size(), 1u);
    EXPECT_EQ(stage::messageBoxHistory()[0].title, "Notice");
    EXPECT_EQ(stage::messageBoxHistory()[0].message, "The video could not be played.");
    std::vector<std::string> shown;
    stage::MessageBoxHandler previous =
        stage::setMessageBoxHandler([&](const std::string& m, const std::string& t) { shown.push_back(t + ":" + m); });
    stage::showMessageBox("b", "a");
    stage::setMessageBoxHandler(previous);
    EXPECT_EQ(shown, std::vector<std::string>{"a:b"});
    EXPECT_EQ(stage::messageBoxHistory().size(), 2u);

    stage::clearOpenedUrls();
    std::vector<std::string> handed;
    stage::UrlHandler old = stage::setUrlHandler([&](const std::string& url) { handed.push_back(url); });
    struct Case {
        const char* url;
        bool accepted;
    } cases[] = {{"https://example.com/page?x=1", true}, {"market://details?id=jp.example", true},
                 {"mailto:support@example.com", true},  {"", false},
                 {"no scheme", false},                  {"https://example.com/a b", false},
                 {"https://x\n--flag", false},           {"1http://x", false},
                 {"javascript", false}};
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(stage::openURL(c.url), c.accepted) << "\"" << c.url << "\"";
        if (c.accepted) expected.push_back(c.url);
    }
    stage::setUrlHandler(old);
    EXPECT_EQ(handed, expected);
    EXPECT_EQ(stage::openedUrls(), expected);
}

TEST(RenderingTest, WebViewModelsLoadsCallbacksAndScripts) {
    support::CleanEngine engine;
    auto* web = stage::make<stage::WebView>();
    stage::RefPtr<stage::WebView> keep(web);
    std::vector<std::string> events;
    web->setOnShouldStartLoading([&](stage::WebView*, const std::string& url) {
        events.push_back("ask " + url);
        return url.find("example.com") != std::string::npos;
    });
    web->setOnDidFinishLoading([&](stage::WebView*, const std::string& url) { events.push_back("done " + url); });
    web->setOnDidFailLoading([&](stage::WebView*, const std::string& url) { events.push_back("fail " + url); });
    std::vector<std::string> fetched;
    stage::WebView::setPageLoader([&](stage::WebView&, const std::string& url) { fetched.push_back(url); });

    // What the program loads is loaded, whatever the rule would say of it.
    web->loadUrl("https://shop.other.net/start");
    web->loadUrl("https://example.com/a", true);
    EXPECT_TRUE(web->lastLoadClearedCache());
    EXPECT_TRUE(web->isLoading());
    web->finishLoading();
    web->finishLoading();  // reported twice: one event
    EXPECT_FALSE(web->navigate("https://shop.other.net/item"));
    EXPECT_EQ(web->url(), "https://example.com/a");  // a refused navigation keeps the page
    EXPECT_TRUE(web->reload());
    web->failLoading();
    web->evaluateJs("document.title");
    stage::WebView::setPageLoader({});

    // Only the page's own navigation was asked about.
    EXPECT_EQ(events, (std::vector<std::string>{"done https://example.com/a", "ask https://shop.other.net/item",
                                                "fail https://example.com/a"}));
    EXPECT_EQ(fetched, (std::vector<std::string>{"https://shop.other.net/start", "https://example.com/a",
                                                 "https://example.com/a"}));
    EXPECT_EQ(web->loadHistory().size(), 3u);
    EXPECT_EQ(web->evaluatedScripts(), std::vector<std::string>{"document.title"});

    // It draws a framed placeholder where it is placed.
    web->setContentSize({100, 60});
    web->setPosition(60, 40);
    stage::OffscreenRenderer out(120, 80, 1.0f);
    out.renderTree(*web, stage::Color(0, 0, 255));
    EXPECT_EQ(out.pixel(5, 40), stage::Color(0, 0, 255));    // outside
    EXPECT_EQ(out.pixel(11, 40), stage::Color(90, 90, 90));  // frame
    EXPECT_EQ(out.pixel(16, 66), stage::Color(245, 245, 245));
    web->setBackgroundTransparent(true);
    out.renderTree(*web, stage::Color(0, 0, 255));
    EXPECT_EQ(out.pixel(16, 66), stage::Color(0, 0, 255));
}

}  // namespace
