// The first-run form on the headless engine: language picker, name and gender,
// warnings, what confirming stores, and the slide to the main scene.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "OpeningSceneResources.h"
#include "StoreFaults.h"
#include "app/Game.h"
#include "monetisation/AdsManager.h"
#include "screens/GameScene.h"
#include "screens/OpeningScene.h"
#include "services/DataManager.h"
#include "services/LocaleManager.h"
#include "stage/Button.h"
#include "stage/Clock.h"
#include "stage/Director.h"
#include "stage/EditBox.h"
#include "stage/Label.h"
#include "stage/Renderer.h"
#include "stage/Sprite.h"
#include "stage/Transition.h"

namespace {

// 2026-03-04 05:06:07 UTC: every field of the stamps has a leading zero to keep.
constexpr double kConfirmEpoch = 1772600767.0;

DataManager& data() { return *DataManager::getInstance(); }

std::string stored(const char* key) { return data().loadData(key, "<missing>", true); }

class OpeningSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stamps are local time; pin the zone so they are known.
        const char* tz = std::getenv("TZ");
        if (tz != nullptr) savedTz_ = tz;
        setenv("TZ", "UTC", 1);
        tzset();
    }

    void TearDown() override {
        dropEngine();
        if (savedTz_) setenv("TZ", savedTz_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

    // Scenes first, while the services they point at still live.
    void dropEngine() {
        stage::Director::instance().reset();
        stage::AutoreleasePool::drain();
        AdsManager::destroyInstance();
        LocaleManager::destroyInstance();
        Game::destroyInstance();
        app_.reset();
    }

    // A headless engine of the given shape with the form running, the picker up.
    OpeningScene& start(support::HeadlessConfig config = {}, bool fixtureTexts = true) {
        app_.emplace(std::move(config));
        opening_test::useSampleContent(app_->writablePath(), fixtureTexts);
        Game::destroyInstance();
        LocaleManager::destroyInstance();
        AdsManager::destroyInstance();
        Game::getInstance();
        stage::Scene* scene = OpeningScene::scene();
        EXPECT_NE(scene, nullptr);
        stage::Director::instance().runWithScene(scene);
        app_->step(1, support::kFrameSeconds);
        auto* layer = dynamic_cast<OpeningScene*>(app_->find("OpeningScene"));
        EXPECT_NE(layer, nullptr) << app_->dump();
        return *layer;
    }

    support::HeadlessApp& app() { return *app_; }

    stage::Node* find(const std::string& name) {
        stage::Node* node = app_->find(name);
        EXPECT_NE(node, nullptr) << "no node " << name << " in\n" << app_->dump();
        return node;
    }

    // Picks a language with a tap on its button.
    void pickLanguage(int index) {
        ASSERT_TRUE(app_->tap(find(std::string(OpeningScene::kLanguageButtonPrefix) + std::to_string(index))));
        app_->step(1, support::kFrameSeconds);
    }

    // Types into the name box as the keyboard would: a tap for the focus, then text.
    void typeName(const std::string& name) {
        auto* box = dynamic_cast<stage::EditBox*>(find(OpeningScene::kNameBoxName));
        ASSERT_NE(box, nullptr);
        app_->tap(box);
        ASSERT_TRUE(stage::TextInput::insertText(name)) << "the name box took no focus";
        stage::TextInput::clearFocus();
    }

    void confirm() { app_->tap(find(OpeningScene::kConfirmButtonName)); }

    std::optional<support::HeadlessApp> app_;
    std::optional<std::string> savedTz_;
};

TEST_F(OpeningSceneTest, FirstRunPicksEnglishWarnsThenStoresThePlayerAndSlidesToTheMainScene) {
    OpeningScene& opening = start();
    EXPECT_NE(opening.getLanguageNode(), nullptr);
    EXPECT_EQ(opening.getOpeningNode(), nullptr) << "the form waits for a language";
    EXPECT_EQ(opening.getGenderChoice(), -1);

    pickLanguage(3);
    EXPECT_EQ(data().loadData("mySelectLanguage", -1, true), 3);
    EXPECT_EQ(Game::getInstance()->selectLanguage, 3);
    EXPECT_EQ(LocaleManager::getInstance()->loadedFile(), "localized_en.json");
    EXPECT_EQ(app().find(OpeningScene::kLanguageNodeName), nullptr) << "the picker stays after a pick";
    ASSERT_NE(opening.getOpeningNode(), nullptr);
    auto* box = opening.getNameBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->placeholder(), "en name") << "the form was built from the old language's texts";

    // Every contact's first-message notice, for both player genders, from the English file.
    for (int i = 0; i < Game::kContactSlots; ++i) {
        const std::string f = "NotiText_F_" + std::to_string(i);
        const std::string m = "NotiText_M_" + std::to_string(i);
        EXPECT_EQ(stored(f.c_str()), "en-man" + std::to_string(i) + " : en first line M" + std::to_string(i));
        EXPECT_EQ(stored(m.c_str()), "en-woman" + std::to_string(i) + " : en first line F" + std::to_string(i));
    }

    // Neither a gender nor a name: the gender is asked for first.
    confirm();
    EXPECT_EQ(opening.getWarningLabel()->string(), "en choose an icon");
    typeName("Mia");
    confirm();
    EXPECT_EQ(opening.getWarningLabel()->string(), "en choose an icon");
    EXPECT_EQ(stored("myname"), "<missing>");
    EXPECT_TRUE(data().loadData("isFirstTime", true, true));

    // A gender and no name.
    box->setText("");
    app().tap(find(OpeningScene::kGenderFButtonName));
    confirm();
    EXPECT_EQ(opening.getWarningLabel()->string(), "en type a name");
    EXPECT_EQ(stored("myname"), "<missing>");
    EXPECT_EQ(stored("startTime"), "<missing>");

    typeName("Mia");
    stage::Clock::setFixed(kConfirmEpoch);
    confirm();
    stage::Clock::advance(5.0);
    confirm();  // a second tap before the scene changes stores nothing new
    EXPECT_FALSE(data().loadData("isFirstTime", true, true));
    EXPECT_EQ(stored("startDate"), "2026/03/04");
    EXPECT_EQ(stored("startTime"), "20260304050607");
    EXPECT_EQ(stored("FirstPlayTime"), "1772600767");
    EXPECT_EQ(stored("myname"), "Mia");
    EXPECT_EQ(data().loadData("gender", -1, true), 0) << "the icon marked F gives 0";
    EXPECT_EQ(Game::getInstance()->gender, 0);

    app().step(1, support::kFrameSeconds);
    auto* slide = dynamic_cast<stage::SlideInFromLeftTransition*>(stage::Director::instance().runningScene());
    ASSERT_NE(slide, nullptr) << "expected the slide to the main scene";
    EXPECT_FLOAT_EQ(slide->duration(), OpeningScene::kSlideDuration);
    EXPECT_NE(support::findByName(slide->incoming(), "GameScene"), nullptr) << support::dumpTree(slide->incoming());
    EXPECT_EQ(checkPage, 0);
    app().run(OpeningScene::kSlideDuration + 2 * support::kFrameSeconds, support::kFrameSeconds);
    EXPECT_NE(app().find("GameScene"), nullptr);
    EXPECT_EQ(app().find("OpeningScene"), nullptr);
}

// Killed at every write and sync of the store while confirming, the next
// launch finds either no player at all (the form again) or the whole player.
TEST_F(OpeningSceneTest, AKillWhileConfirmingLeavesTheFormOrTheWholePlayer) {
    start();
    pickLanguage(3);
    app().tap(find(OpeningScene::kGenderFButtonName));
    typeName("Mia");
    const support::CrashPointReport report = support::killAtEveryStorePoint(
        app().writablePath() + "settings.db", [this] { confirm(); },
        {"isFirstTime", "startDate", "startTime", "FirstPlayTime", "myname", "gender"});
    EXPECT_TRUE(report.mixed.empty()) << testing::PrintToString(report.mixed);
    EXPECT_GT(report.before, 0);
    EXPECT_GT(report.after, 0);
    std::printf("first run: %ld store points, %d kills: %d before, %d after, %zu mixed\n", report.points,
                report.kills, report.before, report.after, report.mixed.size());
}

TEST_F(OpeningSceneTest, ConfirmingChecksTheGenderBeforeTheNameAndStoresTheNameAsTyped) {
    struct Case {
        const char* what;
        int gender;  // -1: no icon tapped
        std::string typed;
        std::string warning;  // empty: the form is accepted
        std::string storedName;
    };
    const Case cases[] = {
        {"nothing chosen", -1, "", "ja choose an icon", ""},
        {"a name, no gender", -1, "Mia", "ja choose an icon", ""},
        {"a gender, no name", 1, "", "ja type a name", ""},
        {"a name of spaces is a name", 1, "   ", "", "   "},
        // Eight characters of two bytes each: the limit counts characters.
        {"a long name is cut to eight characters", 1, "\xC3\x85\xC3\x85\xC3\x85\xC3\x85\xC3\x85\xC3\x85\xC3\x85"
                                                      "\xC3\x85\xC3\x85\xC3\x85", "",
         "\xC3\x85\xC3\x85\xC3\x85\xC3\x85\xC3\x85\xC3\x85\xC3\x85\xC3\x85"},
        {"the M icon", 1, "Ren", "", "Ren"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpeningScene& opening = start();
        pickLanguage(0);
        if (c.gender == 0) app().tap(find(OpeningScene::kGenderFButtonName));
        if (c.gender == 1) app().tap(find(OpeningScene::kGenderMButtonName));
        if (!c.typed.empty()) typeName(c.typed);
        confirm();
        EXPECT_EQ(opening.getWarningLabel()->string(), c.warning);
        if (c.warning.empty()) {
            EXPECT_EQ(stored("myname"), c.storedName);
            EXPECT_EQ(data().loadData("gender", -1, true), c.gender);
            EXPECT_FALSE(data().loadData("isFirstTime", true, true));
        } else {
            EXPECT_EQ(stored("myname"), "<missing>");
            EXPECT_EQ(data().loadData("gender", -1, true), -1);
            EXPECT_TRUE(data().loadData("isFirstTime", true, true));
        }
        dropEngine();
    }
}

TEST_F(OpeningSceneTest, GenderIconsShowTheChoiceAndATapAgainKeepsIt) {
    OpeningScene& opening = start();
    pickLanguage(3);
    EXPECT_EQ(opening.getIconF()->file(), "opening/start_icon_F_off.png");
    EXPECT_EQ(opening.getIconM()->file(), "opening/start_icon_M_off.png");

    app().tap(find(OpeningScene::kGenderFButtonName));
    EXPECT_EQ(opening.getGenderChoice(), 0);
    EXPECT_EQ(opening.getIconF()->file(), "opening/start_icon_F_on.png");
    EXPECT_EQ(opening.getIconM()->file(), "opening/start_icon_M_off.png");

    app().tap(find(OpeningScene::kGenderMButtonName));
    app().tap(find(OpeningScene::kGenderMButtonName));
    EXPECT_EQ(opening.getGenderChoice(), 1);
    EXPECT_EQ(opening.getIconF()->file(), "opening/start_icon_F_off.png");
    EXPECT_EQ(opening.getIconM()->file(), "opening/start_icon_M_on.png");
}

TEST_F(OpeningSceneTest, LeavingBeforeConfirmingStoresOnlyTheLanguageAndTheNotices) {
    start();
    pickLanguage(0);
    typeName("Mia");
    app().tap(find(OpeningScene::kGenderMButtonName));
    stage::Director::instance().replaceScene(stage::make<stage::Scene>());
    app().step(2, support::kFrameSeconds);
    EXPECT_EQ(data().loadData("mySelectLanguage", -1, true), 0);
    EXPECT_EQ(stored("NotiText_F_9"), "ja-man9 : ja first line M9");
    EXPECT_EQ(stored("myname"), "<missing>");
    EXPECT_EQ(stored("FirstPlayTime"), "<missing>");
    EXPECT_TRUE(data().loadData("isFirstTime", true, true));
}

TEST_F(OpeningSceneTest, ShowsBannerZeroWhenMade) {
    support::HeadlessConfig config;
    app_.emplace(config);
    opening_test::useSampleContent(app_->writablePath(), true);
    Game::destroyInstance();
    AdsManager::destroyInstance();
    AdsManager* ads = AdsManager::getInstance();
    ads->createBannerUnion(0, "", 320, 50, 320, 50, 640, 960, 640, 960);
    ads->createBannerUnion(1, "", 320, 50, 320, 50, 640, 960, 640, 960);
    ASSERT_EQ(ads->getBanners().size(), 2u);
    ASSERT_NE(OpeningScene::scene(), nullptr);
    EXPECT_TRUE(ads->getBanners()[0]->isVisible());
    EXPECT_FALSE(ads->getBanners()[1]->isVisible());
}

// The placement rules, on a 2:3 phone and on a tall one with a notch.
TEST_F(OpeningSceneTest, PickerAndFormArePlacedFromThePictureSizes) {
    struct Shape {
        const char* what;
        stage::Size frame;
        std::optional<stage::Rect> safe;
    };
    const float tall = 2340.0f / (1080.0f / 640.0f);
    const Shape shapes[] = {{"640x960", {640, 960}, std::nullopt},
                            {"1080x2340 with a notch", {1080, 2340}, stage::Rect{0, 20, 640, tall - 20 - 60}}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.what);
        support::HeadlessConfig config;
        config.frameSize = shape.frame;
        config.safeArea = shape.safe;
        OpeningScene& opening = start(config);
        const stage::Vec2 centre = Game::SCREEN_CENTER;

        // Language buttons: stacked from 82 above the centre, 20 apart, top to bottom.
        for (int k = 1; k <= 4; ++k) {
            stage::Node* button = find(std::string(OpeningScene::kLanguageButtonPrefix) + std::to_string(k - 1));
            const float h = opening_test::pictureSize("opening/btn_language" + std::to_string(k) + "_off.png").height;
            EXPECT_FLOAT_EQ(button->position().x, centre.x);
            EXPECT_FLOAT_EQ(button->position().y, centre.y + 82.0f - k * (h + 20.0f)) << "button " << k;
            EXPECT_EQ(button->localZOrder(), 3001);
        }

        pickLanguage(3);
        const stage::Size frame = opening_test::pictureSize("opening/frame_top2.png");
        const stage::Size logo = opening_test::pictureSize(LocaleManager::getInstance()->getResourceName(
            "opening/velvetine_rogo.png"));
        const stage::Size icon = opening_test::pictureSize("opening/start_icon_F_off.png");
        const stage::Vec2 boxAt = opening.getNameBox()->position();
        const float logoY = centre.y + frame.height * 0.5f;
        EXPECT_FLOAT_EQ(boxAt.x, centre.x);
        EXPECT_FLOAT_EQ(boxAt.y, logoY - (65.0f * 0.5f + 50.0f + logo.height * 0.5f));
        EXPECT_EQ(opening.getNameBox()->contentSize(), (stage::Size{456.0f, 65.0f}));

        stage::Node* f = find(OpeningScene::kGenderFButtonName);
        stage::Node* m = find(OpeningScene::kGenderMButtonName);
        EXPECT_FLOAT_EQ(f->position().x, boxAt.x - icon.width * 0.5f - 30.0f);
        EXPECT_FLOAT_EQ(f->position().y, boxAt.y - 32.5f - 50.0f - icon.height * 0.5f);
        EXPECT_FLOAT_EQ(m->position().x - f->position().x, icon.width + 60.0f);
        EXPECT_FLOAT_EQ(m->position().y, f->position().y);
        EXPECT_EQ(opening.getIconF()->position(), f->position());
        EXPECT_EQ(opening.getIconM()->position(), m->position());
        EXPECT_EQ(opening.getIconF()->localZOrder(), 3002);

        // The logo sits on the frame's top edge; the captions hang 10 under the
        // icons by button F's height, the message 35 under them from the frame's left.
        EXPECT_EQ(find(OpeningScene::kLogoName)->position(), stage::Vec2(centre.x, logoY));
        const float captionY = f->position().y - (icon.height * 0.5f + 10.0f);
        for (const char* name : {OpeningScene::kCaptionFName, OpeningScene::kCaptionMName}) {
            stage::Node* caption = find(name);
            EXPECT_EQ(caption->anchorPoint(), (stage::Vec2{0.5f, 1.0f})) << name;
            EXPECT_FLOAT_EQ(caption->position().y, captionY) << name;
        }
        EXPECT_FLOAT_EQ(find(OpeningScene::kCaptionFName)->position().x, f->position().x);
        EXPECT_FLOAT_EQ(find(OpeningScene::kCaptionMName)->position().x, m->position().x);
        auto* message = dynamic_cast<stage::Label*>(find(OpeningScene::kMessageName));
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->anchorPoint(), (stage::Vec2{0.0f, 1.0f}));
        EXPECT_EQ(message->position(), stage::Vec2(centre.x - frame.width * 0.5f + 25.0f, captionY - 35.0f));
        EXPECT_EQ(message->dimensions(), (stage::Size{frame.width - 50.0f, 60.0f}));
        EXPECT_EQ(message->localZOrder(), 3006);

        stage::Node* ok = find(OpeningScene::kConfirmButtonName);
        EXPECT_FLOAT_EQ(ok->position().y,
                        centre.y - (frame.height * 0.5f + 20.0f + ok->contentSize().height * 0.5f));
        stage::Label* warning = opening.getWarningLabel();
        EXPECT_EQ(warning->anchorPoint(), (stage::Vec2{0.5f, 0.0f}));
        EXPECT_FLOAT_EQ(warning->position().y, boxAt.y + 32.5f + 10.0f);

        // Everything the player needs lies on the screen and clear of the notch.
        for (stage::Node* node : {static_cast<stage::Node*>(opening.getNameBox()), f, m, ok}) {
            const stage::Rect box = node->worldBoundingBox();
            EXPECT_GE(box.minY(), Game::SCREEN_SAFE_BOTTOM);
            EXPECT_LE(box.maxY(), Game::SCREEN_SAFE_TOP);
        }
        dropEngine();
    }
}

}  // namespace
