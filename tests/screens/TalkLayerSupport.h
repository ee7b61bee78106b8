#pragma once
// The conversation screen on the headless application with the sample
// content (pictures, fonts and the four language files the build makes), a
// fixed clock, and the main scene with its ad requests recorded.
#include <filesystem>
#include <string>

#include "MainSceneSupport.h"
#include "screens/TalkLayer.h"
#include "stage/Clock.h"
#include "stage/FileLookup.h"
#include "stage/Semantics.h"

namespace talkscreen {

using mainscene::adsRecord;

// How a screen reader reads `node` on the shown scene: `button "Close"`, or
// "<not read>" when it is no item of its own.
inline std::string readAs(stage::Node* node) {
    if (node == nullptr) return "<no node>";
    for (const stage::SemanticItem& item : stage::semanticItems())
        if (item.id == node->semantics().id) return std::string(stage::roleName(item.role)) + " \"" + item.label + "\"";
    return "<not read>";
}

inline bool sampleContent() {
    return std::filesystem::exists(std::string(VELVETINE_BUILD_RESOURCES_DIR) + "/artworks/TL/tl_fukidashi_1.png") &&
           std::filesystem::exists(std::string(VELVETINE_BUILD_RESOURCES_DIR) + "/localized_en.json");
}

class TalkLayerTest : public mainscene::MainSceneTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(sampleContent()) << "the build makes the sample content in " << VELVETINE_BUILD_RESOURCES_DIR;
        begin({});
    }

    // A fresh engine of this shape with the sample content, a male player
    // in `language` (0 Japanese, 3 English) whose first play is now.
    void begin(support::HeadlessConfig config, int language = 3, int gender = 0) {
        start(std::move(config));
        stage::FileLookup::setSearchPaths({});
        stage::FileLookup::setResourceRoot(VELVETINE_BUILD_RESOURCES_DIR);
        stage::FileLookup::addSearchPath("artworks");
        saveInt("mySelectLanguage", language);
        saveInt("gender", gender);
    }

    // The main scene on the talk tab, then the conversation of unlock
    // position `position` slid in.
    TalkLayer& openTalk(int position = 0, int contacts = 1) {
        GameScene& main = open(contacts, 1);
        app().step(1, 0.0f);
        EXPECT_TRUE(app().tap(find("talkRow" + std::to_string(position + 1))));
        app().run(0.2f);
        EXPECT_NE(main.talkLayer, nullptr);
        return *main.talkLayer;
    }

    TalkLayer* talk() { return scene().talkLayer; }

    // Contact 1 (unlock position 2) has read the mail that came after its
    // answer to message 9, with affection at 20; the read mark is due in 20
    // seconds, the next message much later.
    void storeMailReadAtLowAffection() {
        saveInt("QuestionNumber_M_1", 10);
        saveInt("motion_M_1", 20);
        saveBool("mailFlag_M_1", true);
        saveBool("mailReaded_M_1", true);
        saveText("lastAnswerTime_M_1", std::to_string(stage::Clock::now()));
        saveInt("randomWait_M_1", 3000);
        saveInt("randomReadWait_M_1", 20);
    }

    // A node of the open conversation screen first (the talk list under it
    // has its own "talkIcon<i>"), else of the whole scene.
    stage::Node* find(const std::string& name) {
        if (TalkLayer* layer = talk()) {
            if (stage::Node* node = support::findByName(layer, name)) return node;
        }
        return app().find(name);
    }
    messageManager& managerOf(int position = 0) { return *scene().managers[position]; }

    // Frames of one second each until the open conversation has a question
    // waiting (or has ended); false after `limit` seconds.
    bool untilQuestion(int limit = 4000) {
        for (int s = 0; s < limit; ++s) {
            TalkLayer* layer = talk();
            if (layer != nullptr && ((layer->manager->messageReady() && !layer->manager->isAnswered) ||
                                     layer->manager->isEnd))
                return true;
            after(1);
        }
        return false;
    }

    // Opens the chooser with the message button and taps screen slot `slot`
    // by their names, the way a player answers; false when a part is missing.
    bool answerSlot(int slot) {
        stage::Node* button = find(TalkLayer::kMessageButtonName);
        if (button == nullptr || !app().tap(button)) return false;
        app().step(1, 0.0f);
        stage::Node* answer = find(TalkLayer::kAnswerNamePrefix + std::to_string(slot));
        if (answer == nullptr || !app().tap(answer)) return false;
        app().step(1, 0.0f);
        return true;
    }
};

}  // namespace talkscreen
