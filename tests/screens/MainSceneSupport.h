#pragma once
// The main scene on the headless application: the small language file of
// tests/data/screens/main/, plain pictures of the content's sizes drawn with
// the engine's off-screen renderer into the writable folder, a Latin font from
// the system, a fixed clock, and an ad manager whose requests are recorded.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameState.h"
#include "HeadlessApp.h"
#include "MainSceneRun.h"
#include "StoredValues.h"
#include "app/Game.h"
#include "conversation/dialogManager.h"
#include "monetisation/AdsManager.h"
#include "screens/GameScene.h"
#include "services/DataManager.h"
#include "services/LocaleManager.h"
#include "stage/Clock.h"
#include "stage/Director.h"
#include "stage/FileLookup.h"
#include "stage/Image.h"
#include "stage/Label.h"
#include "stage/Layer.h"
#include "stage/Renderer.h"
#include "stage/SettingsStore.h"

namespace mainscene {

struct Picture {
    std::string name;
    int width;
    int height;
    stage::Color color;
};

// Names and sizes as the content's art manifest draws them (the digit map is drawn apart).
inline const std::vector<Picture>& pictures() {
    static const std::vector<Picture> list = [] {
        std::vector<Picture> out = {
            {"profile/bg_blackout.png", 1, 1, {0, 0, 0, 0xa0}},
            {"home/list_Border.png", 640, 2, {0xe0, 0xd0, 0xd6}},
            {"home/header_bg.png", 640, 100, {0xd9, 0x58, 0x7f}},
            {"footer/footer_bg.png", 640, 90, {0xf7, 0xdb, 0xe4}},
            {"footer/footer_batch.png", 36, 36, {0xe0, 0x30, 0x40}},
            {"talk/talk_batch.png", 36, 36, {0xe0, 0x30, 0x40}},
            {"home/home_friend_off.png", 640, 118, {0xff, 0xf7, 0xfa}},
            {"talk/talk_friend_off.png", 640, 118, {0xff, 0xf7, 0xfa}},
            {"talk/talk_friend_on.png", 640, 118, {0xff, 0xe3, 0xec}},
            {"video/btn_movie.png", 70, 50, {0xf0, 0xa0, 0x30}},
            {"other/ynDialog.png", 600, 300, {0x5a, 0x4a, 0x60, 0xe8}},
            {"other/ynDialogbtn.png", 240, 70, {0xff, 0xff, 0xff}},
        };
        return out;
    }();
    return list;
}

// The friend, gift and other tabs, the gift viewer and the sequel promotion,
// with the sizes of the content's art manifest.
inline void addTabPictures(std::vector<Picture>& out) {
    const stage::Color plain(0xf3, 0xc1, 0xd0);
    for (const char* name : {"other/bg.jpg", "other/line.jpg", "Ads/black.png", "home/bg_blackout.png"})
        out.push_back({name, 1, 1, {0xfb, 0xef, 0xf3}});
    out.push_back({"home/home_friend_on.png", 640, 118, {0xff, 0xe3, 0xec}});
    out.push_back({"home/home_Border_profile.png", 640, 1, {0xe9, 0xc6, 0xd2}});
    char name[96];
    for (const char* letter : {"M", "F"}) {
        std::snprintf(name, sizeof name, "profile/prpfile_icon_%s_player.png", letter);
        out.push_back({name, 120, 120, plain});
        for (int i = 1; i <= 10; ++i) {
            std::snprintf(name, sizeof name, "profile/prplfile_icon/prpfile_icon_%s_%02d.png", letter, i);
            out.push_back({name, 120, 120, plain});
            std::snprintf(name, sizeof name, "present/Icon/present_icon_%s_%02d.png", letter, i);
            out.push_back({name, 140, 140, plain});
            std::snprintf(name, sizeof name, "massage_profile/massage_profile_%s_%02d.png", letter, i);
            out.push_back({name, 60, 90, plain});
            std::snprintf(name, sizeof name, "present/gift/massage_profile2_%s_%02d.png", letter, i);
            out.push_back({name, 60, 90, plain});
        }
    }
    const Picture fixed[] = {
        {"present/album_lock.png", 140, 140, plain},     {"present/new.png", 60, 30, plain},
        {"present/complete.png", 90, 30, plain},         {"present/illust/indicator_off.png", 24, 24, plain},
        {"present/illust/indicator_on.png", 24, 24, plain}, {"present/btn_twitter.png", 60, 60, plain},
        {"talk/btn_back.png", 60, 60, plain},            {"talk/btn_back_backup.png", 60, 60, plain},
        {"profile/prpfile_close.png", 56, 56, plain},    {"review/prpfile_close.png", 56, 56, plain},
        {"Ads/btn_back_off.png", 120, 60, plain},        {"other/frame_other_language.png", 640, 100, plain},
        {"other/frame_push.png", 640, 100, plain},       {"other/btn_push_on.png", 120, 60, plain},
        {"other/btn_push_off.png", 120, 60, plain},      {"other/popup_restoration.png", 520, 400, plain},
        {"other/num_restoration.png", 242, 27, plain},   {"other/txt_en.png", 40, 40, plain},
        {"other/txt_Dollar.png", 40, 40, plain},         {"talk/talk_icon/talk_icon_ad.png", 90, 90, plain},
    };
    for (const Picture& picture : fixed) out.push_back(picture);
    // The profile card the friend tab opens.
    out.push_back({"profile/prpfile_frame_01.png", 560, 760, plain});
    out.push_back({"profile/wall/profile_frame_02.png", 540, 110, plain});
    for (const char* button : {"profile", "switch2", "twitter", "retry"}) {
        for (const char* state : {"off", "on"}) {
            std::snprintf(name, sizeof name, "profile/btn_%s_%s.png", button, state);
            out.push_back({name, 150, 80, plain});
        }
    }
    for (int k = 1; k <= 4; ++k) {
        for (const char* state : {"off", "on"}) {
            std::snprintf(name, sizeof name, "other/btn_other_language%d_%s.png", k, state);
            out.push_back({name, 150, 80, plain});
        }
    }
    for (const char* folder : {"JA/", "SH/", "ZH/", "EN/"})
        out.push_back({std::string(folder) + "ending/frame_velvetine_1.png", 560, 760, plain});
    // Pictures a language folder may replace, in the plain folder and in each language's.
    const Picture localised[] = {
        {"other/btn_other_twitter.jpg", 213, 200, plain},      {"other/btn_other_review.jpg", 213, 200, plain},
        {"other/btn_other_mail.jpg", 213, 200, plain},         {"other/btn_other_FB.jpg", 213, 200, plain},
        {"other/btn_other_moreApp.png", 213, 200, plain},      {"other/btn_other_outAD.png", 213, 200, plain},
        {"other/btn_other_starter_pack.png", 213, 200, plain}, {"other/btn_other_restoration.png", 213, 200, plain},
        {"other/btn_other_outAD_Already.png", 213, 200, plain}, {"other/list_border_other.png", 640, 40, plain},
        {"other/txt_other_language.png", 150, 40, plain},      {"other/txt_popup_restoration.png", 440, 200, plain},
        {"other/txt_popup_new_comer.png", 440, 200, plain},    {"review/btn_valuation_yes_on.png", 200, 80, plain},
        {"review/btn_valuation_yes_off.png", 200, 80, plain},  {"review/btn_valuation_no_on.png", 200, 80, plain},
        {"review/btn_valuation_no_off.png", 200, 80, plain},
    };
    for (const char* folder : {"", "SH/", "ZH/", "EN/"}) {
        for (Picture picture : localised) {
            picture.name = folder + picture.name;
            out.push_back(picture);
        }
    }
}

inline std::vector<Picture> allPictures() {
    std::vector<Picture> out = pictures();
    std::vector<std::string> names;
    for (const char* tab : {"friend", "talk", "present", "other"}) {
        names.push_back(std::string("footer/btn_footer_") + tab + "_off.png");
        names.push_back(std::string("footer/btn_footer_") + tab + "_on.png");
    }
    for (const char* letter : {"F", "M"}) {
        for (int i = 1; i <= 10; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "talk/talk_icon/talk_icon_%s_%02d.png", letter, i);
            names.push_back(name);
        }
    }
    for (const std::string& name : names) {
        const bool tab = name.rfind("footer/", 0) == 0;
        const bool on = name.find("_on.png") != std::string::npos;
        if (tab) {
            out.push_back({name, 150, 85, on ? stage::Color(0xe0, 0x70, 0x8f) : stage::Color(0xf3, 0xc1, 0xd0)});
        } else {
            out.push_back({name, 90, 90, {0x8f, 0xb6, 0xe8}});
        }
    }
    addTabPictures(out);
    return out;
}

inline std::string fontFolder() { return "/usr/share/fonts/truetype/dejavu"; }
inline std::string fixtureTexts() { return std::string(VELVETINE_TEST_DATA_DIR) + "/screens/main"; }

// Renders a tree into a PNG of the given pixel size at one pixel a unit.
inline bool drawPng(const std::string& path, int width, int height, stage::Node& root, stage::Color background) {
    stage::OffscreenRenderer renderer(width, height, 1.0f);
    if (!renderer.isReady()) return false;
    renderer.renderTree(root, background);
    return renderer.savePng(path);
}

// Draws every picture into `folder` (made as needed): plain colours, and the
// badge digit map as ten glyphs of 17 by 26 from "0".
inline void drawPictures(const std::string& folder) {
    for (const Picture& picture : allPictures()) {
        const std::string path = folder + picture.name;
        ASSERT_TRUE(stage::makeFolders(path.substr(0, path.rfind('/')))) << path;
        stage::RefPtr<stage::Node> empty = stage::make<stage::Node>();
        ASSERT_TRUE(drawPng(path, picture.width, picture.height, *empty, picture.color)) << path;
    }
    stage::RefPtr<stage::Node> digits = stage::make<stage::Node>();
    for (int i = 0; i < 10; ++i) {
        auto* glyph = stage::make<stage::Label>(std::to_string(i), fontFolder() + "/DejaVuSans-Bold.ttf", 22.0f);
        glyph->setColor(stage::Color(255, 255, 255));
        glyph->setPosition(17.0f * i + 8.5f, 13.0f);
        digits->addChild(glyph);
    }
    ASSERT_TRUE(stage::makeFolders(folder + "talk"));
    ASSERT_TRUE(drawPng(folder + "talk/nam_talk_batch.png", 187, 26, *digits, stage::Color(0, 0, 0, 0)));
}

using support::AdsRecord;
using support::adsRecord;
using support::RecordingGameScene;

// A clean engine and store, the fixture texts and pictures, a male player
// (gender 0, the "F" scripts) whose first play is the clock's start, and no scene.
class MainSceneTest : public ::testing::Test, protected support::StoredValues {
protected:
    void SetUp() override { start({}); }

    void TearDown() override {
        support::resetGameState();
        app_.reset();
    }

    // (Re)starts the headless engine with a screen shape; the store starts empty.
    void start(support::HeadlessConfig config) {
        support::resetGameState();
        app_.reset();
        app_.emplace(std::move(config));
        // Pictures are cached by name: drop those of an earlier test's folders.
        stage::ImageCache::purge();
        adsRecord() = AdsRecord();
        stage::FileLookup::addSearchPath(fixtureTexts());
        stage::FileLookup::addSearchPath(app_->writablePath() + "art/");
        stage::FileLookup::addSearchPath(fontFolder());
        drawPictures(app_->writablePath() + "art/");
        DataManager::getInstance()->setStorageMode(StorageMode::Local);
        saveInt("mySelectLanguage", 0);
        saveInt("gender", 0);
        saveText("FirstPlayTime", std::to_string(stage::Clock::now()));
        saveText("startTime", "20260101000000");
    }

    support::HeadlessApp& app() { return *app_; }

    // Builds and runs the main scene with `contacts` unlocked, opening on `page`.
    RecordingGameScene& open(int contacts = 1, int page = 1) {
        RecordingGameScene* layer = support::openMainScene(contacts, page);
        EXPECT_NE(layer, nullptr);
        scene_ = layer;
        return *layer;
    }

    // Ends the process as far as the game can tell (scene, singletons, open
    // store) and builds the scene again from the files.
    RecordingGameScene& restart(int page = 1) {
        stage::Director::instance().reset();
        stage::SettingsStore::closeInstance();
        const int contacts = DataManager::getInstance()->loadData("_contectNum", 1, true);
        return open(contacts, page);
    }

    RecordingGameScene& scene() { return *scene_; }

    // One frame after moving the clock by `seconds`.
    void after(double seconds) {
        stage::Clock::advance(seconds);
        app().step(1, 0.0f);
    }


    stage::Node* find(const std::string& name) { return app().find(name); }

private:
    std::optional<support::HeadlessApp> app_;
    RecordingGameScene* scene_ = nullptr;
};

}  // namespace mainscene
