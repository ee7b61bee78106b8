// The consent form: when the splash shows it, its layout from the rendered
// text sizes, and what its two buttons store, tell the host and run next.
#include <optional>
#include <string>
#include <vector>

#include "../screens/OpeningSceneResources.h"
#include "AdsTestSupport.h"
#include "HeadlessApp.h"
#include "app/Game.h"
#include "app/SplashScene.h"
#include "monetisation/ConsentScene.h"
#include "screens/OpeningScene.h"
#include "services/LocaleManager.h"
#include "stage/Button.h"
#include "stage/Label.h"
#include "stage/SettingsStore.h"
#include "stage/Transition.h"

namespace {

using adstest::Host;


class ConsentSceneTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(adstest::ensureJavaVM()) << "no Java VM"; }

    void TearDown() override { dropEngine(); }

    void dropEngine() {
        if (!app_) return;
        adstest::dropGameState();
        app_.reset();
    }

    // A fresh engine of the given shape with the sample content, the host in
    // `country`, nothing stored but what `prepare` stores.
    support::HeadlessApp& start(const char* country, support::HeadlessConfig config = {}) {
        dropEngine();
        app_.emplace(std::move(config));
        opening_test::useSampleContent(app_->writablePath(), false);
        Host::reset();
        Host::setResult("getCountryCode", country);
        BuildSettings::getInstance()->reset();
        Game::destroyInstance();
        LocaleManager::destroyInstance();
        AdsManager::destroyInstance();
        ConsentManager::getInstance()->reload();
        Game::getInstance();
        Host::takeCalls();
        return *app_;
    }

    stage::Node* find(const std::string& name) {
        stage::Node* node = app_->find(name);
        EXPECT_NE(node, nullptr) << "no node " << name << " in\n" << app_->dump();
        return node;
    }

    static std::string running() {
        stage::Scene* scene = stage::Director::instance().runningScene();
        return scene ? scene->className() : "none";
    }

    static std::optional<int> storedConsent() {
        if (!stage::SettingsStore::instance().has("KEY_USER_CONSENT")) return std::nullopt;
        return DataManager::getInstance()->loadData("KEY_USER_CONSENT", -99, true);
    }

    std::optional<support::HeadlessApp> app_;
};

TEST_F(ConsentSceneTest, InsideTheAreaTheFormComesFirstAndItsAnswerLetsTheSplashGoOn) {
    for (bool answer : {true, false}) {
        SCOPED_TRACE(answer ? "yes" : "no");
        support::HeadlessApp& app = start("DE");
        stage::Director::instance().runWithScene(SplashScene::create());
        app.step(1, support::kFrameSeconds);
        auto* fade = dynamic_cast<stage::FadeTransition*>(stage::Director::instance().runningScene());
        ASSERT_NE(fade, nullptr) << "expected the form to fade in, running " << running();
        EXPECT_FLOAT_EQ(fade->duration(), 0.3f);
        app.run(SplashScene::kDelay + 1.0f, support::kFrameSeconds);
        EXPECT_EQ(running(), "ConsentScene") << "the splash must wait for an answer";
        EXPECT_EQ(stage::Director::instance().sceneCount(), 2u);
        EXPECT_EQ(storedConsent(), std::nullopt) << "nothing is stored before the answer";
        EXPECT_TRUE(adstest::callsNamed(Host::takeCalls(), "setUserConsent").empty());

        app.tap(find(answer ? ConsentScene::kYesButtonName : ConsentScene::kNoButtonName));
        EXPECT_EQ(storedConsent(), answer ? 1 : 0);
        // Told by the form, then again by the fresh splash's own request.
        const std::string told = answer ? "setUserConsent(true)" : "setUserConsent(false)";
        app.step(1, support::kFrameSeconds);
        EXPECT_EQ(running(), "SplashScene") << "the answer hands over without a transition";
        EXPECT_EQ(stage::Director::instance().sceneCount(), 1u) << "the first splash must not stay underneath";
        EXPECT_EQ(adstest::callsNamed(Host::takeCalls(), "setUserConsent"), (std::vector<std::string>{told, told}));

        app.run(SplashScene::kDelay + 0.3f + 3 * support::kFrameSeconds, support::kFrameSeconds);
        EXPECT_NE(app.find("OpeningScene"), nullptr) << "running " << running() << "\n" << app.dump();
    }
}

TEST_F(ConsentSceneTest, OutsideTheAreaThereIsNoForm) {
    for (const char* country : {"US", "CH", "de", ""}) {
        SCOPED_TRACE(country);
        support::HeadlessApp& app = start(country);
        stage::Director::instance().runWithScene(SplashScene::create());
        app.run(SplashScene::kDelay + 0.3f + 3 * support::kFrameSeconds, support::kFrameSeconds);
        EXPECT_NE(app.find("OpeningScene"), nullptr) << "running " << running();
        EXPECT_EQ(support::findAll(stage::Director::instance().runningScene(),
                                   [](stage::Node* n) { return std::string(n->className()) == "ConsentScene"; })
                      .size(),
                  0u);
        EXPECT_EQ(storedConsent(), 1);
    }
}

// Texts wrap at 0.8 of the screen width and stack from the safe top down, each
// block below the one above it, so none covers another.
TEST_F(ConsentSceneTest, FormStacksItsTextsAndButtonsFromTheirRenderedSizes) {
    for (const opening_test::ScreenShape& shape : opening_test::screenshotShapes()) {
        SCOPED_TRACE(shape.label);
        support::HeadlessConfig config;
        config.frameSize = shape.frame;
        config.safeArea = shape.safeArea;
        start("DE", config);
        ConsentScene* form = ConsentScene::create();
        ASSERT_NE(form, nullptr);
        stage::Director::instance().runWithScene(form);

        auto* title = dynamic_cast<stage::Label*>(find(ConsentScene::kTitleName));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->string(), LocaleManager::getInstance()->getString("TEXT_APP_NAME", ""));
        EXPECT_EQ(title->anchorPoint(), (stage::Vec2{0.5f, 1.0f}));
        EXPECT_FLOAT_EQ(title->position().x, Game::SCREEN_CENTER.x);
        EXPECT_FLOAT_EQ(title->position().y, Game::SCREEN_SAFE_TOP - 50.0f);
        EXPECT_EQ(title->fontFile(), LocaleManager::getInstance()->getResourceName("FONTS_SMART_TEXT"));

        const float wrap = Game::SCREEN_SIZE.width * 0.8f;
        struct Block {
            const char* name;
            float fontSize;
        };
        const Block blocks[] = {{ConsentScene::kWhyName, 32},
                                {ConsentScene::kAskName, 40},
                                {ConsentScene::kDescName, 28}};
        stage::Label* above = title;
        for (const Block& block : blocks) {
            auto* label = dynamic_cast<stage::Label*>(find(block.name));
            ASSERT_NE(label, nullptr);
            EXPECT_FLOAT_EQ(label->fontSize(), block.fontSize) << block.name;
            EXPECT_FLOAT_EQ(label->maxLineWidth(), wrap) << block.name;
            EXPECT_LE(label->renderedSize().width, wrap + 0.5f) << block.name;
            EXPECT_EQ(label->anchorPoint(), (stage::Vec2{0.0f, 1.0f})) << block.name;
            EXPECT_FLOAT_EQ(label->position().y, above->position().y - 20.0f - above->renderedSize().height)
                << block.name;
            EXPECT_FALSE(label->worldBoundingBox().intersects(above->worldBoundingBox()))
                << block.name << " covers the text above it";
            above = label;
        }
        auto* why = find(ConsentScene::kWhyName);
        EXPECT_FLOAT_EQ(why->position().x,
                        Game::SCREEN_CENTER.x - 0.5f * dynamic_cast<stage::Label*>(why)->renderedSize().width);
        EXPECT_FLOAT_EQ(find(ConsentScene::kAskName)->position().x, why->position().x);
        EXPECT_FLOAT_EQ(find(ConsentScene::kDescName)->position().x, why->position().x);

        auto* yes = dynamic_cast<stage::Button*>(find(ConsentScene::kYesButtonName));
        auto* no = dynamic_cast<stage::Button*>(find(ConsentScene::kNoButtonName));
        ASSERT_NE(yes, nullptr);
        ASSERT_NE(no, nullptr);
        EXPECT_FLOAT_EQ(yes->position().x, why->position().x);
        EXPECT_FLOAT_EQ(yes->position().y, above->position().y - 40.0f - above->renderedSize().height);
        EXPECT_FLOAT_EQ(no->position().x, yes->position().x);
        EXPECT_FLOAT_EQ(no->position().y, yes->position().y - 40.0f - yes->titleLabel()->renderedSize().height);
        for (stage::Button* button : {yes, no}) {
            // The title is the button: it takes the tap.
            EXPECT_EQ(button->contentSize(), button->titleLabel()->renderedSize());
            EXPECT_GT(button->contentSize().height, 0.0f);
            EXPECT_FLOAT_EQ(button->titleLabel()->fontSize(), 36.0f);
            EXPECT_FLOAT_EQ(button->titleLabel()->maxLineWidth(), wrap);
        }
        EXPECT_GE(no->worldBoundingBox().minY(), Game::SCREEN_SAFE_BOTTOM) << "the last button runs off the screen";
        dropEngine();
    }
}

TEST(ConsentSceneScreenshot, FormOnTwoScreenShapes) {
    ASSERT_TRUE(adstest::ensureJavaVM());
    adstest::onEveryScreenshotShape([](support::HeadlessApp& app, const opening_test::ScreenShape& shape) {
        stage::Director::instance().runWithScene(ConsentScene::create());
        app.step(1);
        EXPECT_FALSE(opening_test::saveScreenshot(std::string("consent_") + shape.label + ".png", shape.frame).empty());
    });
}

}  // namespace
