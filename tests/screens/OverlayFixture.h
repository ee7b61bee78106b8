#pragma once
// The overlays of a conversation (profile card, mail view, endings, review
// prompt) on the headless application with the sample content the build
// makes in <build>/resources: its pictures, fonts and language files.
// The screenshot tests write <build>/screenshots/; regenerate them with
//   build/bin/test_screens --gtest_filter='*Screenshots*'
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "GameState.h"
#include "HeadlessApp.h"
#include "Screenshot.h"
#include "StoredValues.h"
#include "app/Game.h"
#include "conversation/messageManager.h"
#include "services/DataManager.h"
#include "services/LanguageIndex.h"
#include "services/LocaleManager.h"
#include "stage/Clock.h"
#include "stage/Director.h"
#include "stage/FileLookup.h"
#include "stage/Image.h"
#include "stage/Label.h"
#include "stage/Layer.h"
#include "stage/Scene.h"

namespace overlays {

inline constexpr int kMalePlayer = 0;
inline constexpr int kFemalePlayer = 1;
using languages::kEnglish;
using languages::kJapanese;

struct Screen {
    const char* name;
    stage::Size frame;
    std::optional<stage::Rect> safe;
};
inline const Screen kPhone{"640x960", {640, 960}, std::nullopt};
// 2340 pixels are 1386.7 units high at 640 across: a notch takes the top
// 96.7 units, the gesture bar the bottom 40.
inline const Screen kNotch{"1080x2340", {1080, 2340}, stage::Rect(0, 40, 640, 1250)};

// Positions on screens whose scale is not a whole number carry rounding.
#define EXPECT_POINT_NEAR(actual, expected)                  \
    do {                                                     \
        const stage::Vec2 a_ = (actual), e_ = (expected);    \
        EXPECT_NEAR(a_.x, e_.x, 0.01) << #actual;            \
        EXPECT_NEAR(a_.y, e_.y, 0.01) << #actual;            \
    } while (0)

// The headless application's shape for a screen.
inline support::HeadlessConfig configFor(const Screen& screen) {
    support::HeadlessConfig config;
    config.frameSize = screen.frame;
    config.safeArea = screen.safe;
    return config;
}

// <build>/screenshots/<name>_<screen>.png.
inline void shootScene(const std::string& name, const Screen& screen) {
    support::saveScreenshot(name + "_" + screen.name + ".png");
}

class OverlayTest : public ::testing::Test, protected support::StoredValues {
protected:
    void SetUp() override { start(kMalePlayer, kEnglish); }

    void TearDown() override {
        for (auto& manager : managers_) manager.reset();
        support::resetGameState();
        app_.reset();
    }

    // A fresh engine and store for a player gender, a language index and a
    // screen, with a plain scene running; the first play was at the clock's start.
    void start(int gender, int language, const Screen& screen = kPhone) {
        for (auto& manager : managers_) manager.reset();
        support::resetGameState();
        app_.reset();
        app_.emplace(configFor(screen));
        stage::ImageCache::purge();
        const std::string resources = VELVETINE_BUILD_RESOURCES_DIR;
        ASSERT_TRUE(support::sampleContentBuilt()) << "the build makes the sample content in " << resources;
        stage::FileLookup::setResourceRoot(resources);
        stage::FileLookup::addSearchPath("artworks");
        DataManager::getInstance()->setStorageMode(StorageMode::Local);
        saveInt("mySelectLanguage", language);
        saveInt("gender", gender);
        saveText("FirstPlayTime", std::to_string(stage::Clock::now()));
        saveText("startDate", "2026/01/01");
        saveText("startTime", "20260101090000");
        saveText("myname", "Alex");
        Game::getInstance();
        auto* scene = stage::make<stage::Scene>();
        layer_ = stage::make<stage::Layer>();
        scene->addChild(layer_);
        stage::Director::instance().runWithScene(scene);
    }

    support::HeadlessApp& app() { return *app_; }
    stage::Layer& layer() { return *layer_; }
    stage::Node* find(const std::string& name) { return app().find(name); }

    // The conversation engine of a contact of the current player gender.
    messageManager& manager(int contact) {
        if (!managers_[contact]) managers_[contact] = std::make_unique<messageManager>(contact);
        return *managers_[contact];
    }
    void dropManager(int contact) { managers_[contact].reset(); }

    std::string labelText(const std::string& name) {
        auto* label = dynamic_cast<stage::Label*>(find(name));
        EXPECT_NE(label, nullptr) << name;
        return label ? label->string() : std::string();
    }

    static std::string text(const std::string& key) { return LocaleManager::getInstance()->getString(key, ""); }

    void shoot(const std::string& name, const Screen& screen) { shootScene(name, screen); }

private:
    std::optional<support::HeadlessApp> app_;
    stage::Layer* layer_ = nullptr;
    std::array<std::unique_ptr<messageManager>, 10> managers_;
};

}  // namespace overlays
