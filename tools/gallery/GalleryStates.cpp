#include "GalleryStates.h"

#include <cstdio>

#include "HeadlessApp.h"
#include "MainSceneRun.h"
#include "StoredValues.h"
#include "app/Game.h"
#include "conversation/ConversationKeys.h"
#include "conversation/TimeStamp.h"
#include "monetisation/AdsCrossPromotion.h"
#include "monetisation/ConsentScene.h"
#include "screens/OpeningScene.h"
#include "screens/TalkLayer.h"
#include "stage/Clock.h"
#include "stage/Director.h"
#include "stage/EditBox.h"
#include "stage/Image.h"

namespace gallery {
namespace {

constexpr auto saveBool = &support::StoredValues::saveBool;
constexpr auto saveInt = &support::StoredValues::saveInt;
constexpr auto saveText = &support::StoredValues::saveText;
using Keep = std::shared_ptr<void>;
namespace keys = conversation::keys;

constexpr int kSettle = 2;  // frames after a set-up, for layouts that follow a frame
constexpr float kFrame = 1.0f / 60.0f;

// A male player eight thousand seconds in: the first story has ended well
// and two gifts have been opened. Contact numbers are those of unlock
// positions 0, 1, 2 (0, 2, 1).
void storePlayer(int language) {
    saveInt("gender", 0);
    saveText("myname", language == 0 ? "ゆう" : "Robin");
    saveText("startTime", "20260101000000");
    saveText("FirstPlayTime", std::to_string(stage::Clock::now() - 8000));
    saveBool(keys::contactKey(keys::kIsEnd, "M", 2), true);
    saveInt(keys::contactKey(keys::kMotion, "M", 2), 90);
    saveInt(keys::contactKey(keys::kQuestionNumber, "M", 2), 19);
    for (int contact : {0, 2}) saveBool(keys::contactKey(keys::kGiftSee, "M", contact), true);
}

support::RecordingGameScene& openMain(support::HeadlessApp& app, int contacts, int page, int language,
                                      bool videoReady = false) {
    storePlayer(language);
    support::adsRecord() = support::AdsRecord();
    support::adsRecord().videoReady = videoReady;
    support::RecordingGameScene* scene = support::openMainScene(contacts, page);
    app.step(kSettle, 0.0f);
    return *scene;
}

// Contact 0's story: `answered` answers given (script answers in turn 0, 2,
// 1, ...) an hour apart, then either a question waiting or the player's last
// answer read and the next message some way off.
struct Story {
    int answered = 6;
    bool questionWaiting = true;
    int motion = 60;
    bool ended = false;
    bool firstMail = false;
};

void storeStory(const Story& story) {
    const char* m = "M";
    const int c = 0;
    saveInt(keys::contactKey(keys::kQuestionNumber, m, c), story.answered);
    saveInt(keys::contactKey(keys::kMotion, m, c), story.motion);
    for (int q = 0; q < story.answered; ++q) {
        char stamp[16];
        std::snprintf(stamp, sizeof stamp, "20260101%02d%02d00", 1 + q, 10);
        saveText(keys::messageKey(keys::kQuestionTime, m, c, q), stamp);
        std::snprintf(stamp, sizeof stamp, "20260101%02d%02d00", 1 + q, 30);
        saveText(keys::messageKey(keys::kAnswerTime, m, c, q), stamp);
        saveInt(keys::messageKey(keys::kAnswer, m, c, q), (q * 2) % 3);
    }
    saveBool(keys::contactKey(keys::kMessageReady, m, c), story.questionWaiting);
    saveBool(keys::contactKey(keys::kIsAnswered, m, c), !story.questionWaiting);
    saveText(keys::contactKey(keys::kLastAnswerTime, m, c), std::to_string(stage::Clock::now() - 60));
    // Read a while ago; the next message comes in an hour.
    saveInt(keys::contactKey(keys::kRandomReadWait, m, c), 10);
    saveInt(keys::contactKey(keys::kRandomWait, m, c), 3600);
    saveBool(keys::contactKey(keys::kReaded, m, c), true);
    saveBool(keys::contactKey(keys::kIsEnd, m, c), story.ended);
    saveBool(keys::contactKey(keys::kMailFlag, m, c), story.firstMail);
}

// The conversation of unlock position 0 slid in over the talk list.
TalkLayer& openTalk(support::HeadlessApp& app, int language, const Story& story) {
    storeStory(story);
    GameScene& main = openMain(app, 3, 1, language);
    main.talkBtnCallback(nullptr, 1);
    app.run(0.3f, kFrame);
    return *main.talkLayer;
}

// `lines` short lines of the language's own script text, one a bubble line.
std::string linesOf(const std::string& sample, int lines) {
    std::string piece;
    for (std::size_t i = 0, chars = 0; i < sample.size() && chars < 6; ++chars) {
        std::size_t n = 1;
        const unsigned char lead = static_cast<unsigned char>(sample[i]);
        if (lead >= 0xF0) n = 4;
        else if (lead >= 0xE0) n = 3;
        else if (lead >= 0xC0) n = 2;
        piece += sample.substr(i, n);
        i += n;
    }
    std::string out = piece;
    for (int i = 1; i < lines; ++i) out += "\n" + piece;
    return out;
}

TalkLayer& openBubbles(support::HeadlessApp& app, int language) {
    Story story;
    story.answered = 4;
    TalkLayer& talk = openTalk(app, language, story);
    const std::string sample = talk.manager->getQ(0);
    const int lines[] = {1, 2, 3, 6, 1};
    for (int q = 0; q < 5; ++q) talk.manager->questions[q] = linesOf(sample, lines[q]);
    talk.setupScrollView(true);
    app.step(kSettle, 0.0f);
    return talk;
}

// The first run: the context (and its screen metrics) comes first, as at launch.
stage::Scene* openingScene() {
    Game::getInstance();
    return OpeningScene::scene();
}

Keep openingForm(support::HeadlessApp& app, int language, const char* name, int gender, bool confirm) {
    stage::Scene* scene = openingScene();
    if (scene == nullptr || scene->children().empty()) return nullptr;
    auto* opening = dynamic_cast<OpeningScene*>(scene->children()[0]);
    stage::Director::instance().runWithScene(scene);
    app.step(1, 0.0f);
    if (opening == nullptr) return nullptr;
    opening->languageBtnCallback(nullptr, language);
    app.step(1, 0.0f);
    if (name != nullptr && opening->getNameBox() != nullptr) opening->getNameBox()->setText(name);
    if (gender >= 0) opening->genderCallback(nullptr, gender);
    if (confirm) opening->confirmBtnCallback(nullptr);
    app.step(kSettle, 0.0f);
    return nullptr;
}

}  // namespace

const std::vector<State>& states() {
    static const std::vector<State> list = {
        // Main scene tabs and dialogs.
        {"talk-1", [](support::HeadlessApp& app, int l) -> Keep { openMain(app, 1, 1, l); return nullptr; }},
        {"talk-3", [](support::HeadlessApp& app, int l) -> Keep { openMain(app, 3, 1, l); return nullptr; }},
        {"talk-10", [](support::HeadlessApp& app, int l) -> Keep { openMain(app, 10, 1, l); return nullptr; }},
        {"talk-offer", [](support::HeadlessApp& app, int l) -> Keep { openMain(app, 6, 1, l, true); return nullptr; }},
        {"talk-video-dialog",
         [](support::HeadlessApp& app, int l) -> Keep {
             openMain(app, 6, 1, l, true).videoBtnCallback(nullptr);
             app.step(1, 0.0f);
             return nullptr;
         }},
        {"talk-double-speed-dialog",
         [](support::HeadlessApp& app, int l) -> Keep {
             GameScene& main = openMain(app, 6, 1, l, true);
             main.doubleSpeed = true;
             main.videoEnd();
             app.run(0.6f, kFrame);
             return nullptr;
         }},
        {"friend-tab", [](support::HeadlessApp& app, int l) -> Keep { openMain(app, 6, 0, l); return nullptr; }},
        {"gift-tab", [](support::HeadlessApp& app, int l) -> Keep { openMain(app, 6, 2, l); return nullptr; }},
        {"other-tab", [](support::HeadlessApp& app, int l) -> Keep { openMain(app, 6, 3, l); return nullptr; }},
        {"profile-player",
         [](support::HeadlessApp& app, int l) -> Keep {
             openMain(app, 6, 0, l).profileBtnCallback(nullptr, 0);
             app.step(kSettle, 0.0f);
             return nullptr;
         }},
        {"profile-contact",
         [](support::HeadlessApp& app, int l) -> Keep {
             openMain(app, 6, 0, l).profileBtnCallback(nullptr, 3);
             app.step(kSettle, 0.0f);
             return nullptr;
         }},
        {"profile-switch-dialog",
         [](support::HeadlessApp& app, int l) -> Keep {
             GameScene& main = openMain(app, 6, 0, l);
             main.profileBtnCallback(nullptr, 0);
             app.step(1, 0.0f);
             main.managers[0]->switchBtnCallback(nullptr);
             app.step(kSettle, 0.0f);
             return nullptr;
         }},
        {"profile-retry-dialog",
         [](support::HeadlessApp& app, int l) -> Keep {
             GameScene& main = openMain(app, 6, 0, l);
             main.profileBtnCallback(nullptr, 3);
             app.step(1, 0.0f);
             main.managers[2]->retryBtnCallback(nullptr, 3);
             app.step(kSettle, 0.0f);
             return nullptr;
         }},
        {"gift-viewer",
         [](support::HeadlessApp& app, int l) -> Keep {
             GameScene& main = openMain(app, 6, 2, l);
             main.createGiftScene(2, main.names[2], 1);
             app.run(0.5f, kFrame);
             return nullptr;
         }},
        {"gift-viewer-card",
         [](support::HeadlessApp& app, int l) -> Keep {
             GameScene& main = openMain(app, 6, 2, l);
             main.createGiftScene(1, main.names[1], 0);
             app.run(0.5f, kFrame);
             return nullptr;
         }},
        {"sequel-promotion",
         [](support::HeadlessApp& app, int l) -> Keep {
             openMain(app, 6, 2, l).showNextChapterMenu();
             app.run(0.5f, kFrame);
             return nullptr;
         }},
        {"purchase-remove-ads",
         [](support::HeadlessApp& app, int l) -> Keep {
             openMain(app, 6, 3, l).setupIapDialog(false);
             app.step(kSettle, 0.0f);
             return nullptr;
         }},
        {"purchase-starter-pack",
         [](support::HeadlessApp& app, int l) -> Keep {
             openMain(app, 6, 3, l).setupIapDialog(true);
             app.step(kSettle, 0.0f);
             return nullptr;
         }},

        // The conversation screen.
        {"timeline",
         [](support::HeadlessApp& app, int l) -> Keep { openTalk(app, l, Story{}); return nullptr; }},
        {"timeline-bubbles", [](support::HeadlessApp& app, int l) -> Keep { openBubbles(app, l); return nullptr; }},
        {"timeline-read-mark",
         [](support::HeadlessApp& app, int l) -> Keep {
             Story story;
             story.questionWaiting = false;
             openTalk(app, l, story);
             return nullptr;
         }},
        {"timeline-mail-notice",
         [](support::HeadlessApp& app, int l) -> Keep {
             Story story;
             story.answered = 12;
             story.firstMail = true;
             openTalk(app, l, story);
             return nullptr;
         }},
        {"timeline-recovery-offer",
         [](support::HeadlessApp& app, int l) -> Keep {
             Story story;
             story.motion = 20;
             openTalk(app, l, story);
             return nullptr;
         }},
        {"timeline-recovery-dialog",
         [](support::HeadlessApp& app, int l) -> Keep {
             Story story;
             story.motion = 20;
             openTalk(app, l, story).videoBtnCallback(nullptr);
             app.step(kSettle, 0.0f);
             return nullptr;
         }},
        {"timeline-good-end",
         [](support::HeadlessApp& app, int l) -> Keep {
             Story story;
             story.answered = 18;
             story.motion = 90;
             story.ended = true;
             openTalk(app, l, story);
             return nullptr;
         }},
        {"timeline-bad-end",
         [](support::HeadlessApp& app, int l) -> Keep {
             Story story;
             story.answered = 5;
             story.motion = 0;
             story.ended = true;
             story.questionWaiting = false;
             openTalk(app, l, story);
             return nullptr;
         }},
        {"timeline-end-dialog",
         [](support::HeadlessApp& app, int l) -> Keep {
             Story story;
             story.answered = 18;
             story.motion = 90;
             story.ended = true;
             openTalk(app, l, story).endBtnCallback(nullptr, 0);
             app.step(kSettle, 0.0f);
             return nullptr;
         }},
        {"chooser",
         [](support::HeadlessApp& app, int l) -> Keep {
             openTalk(app, l, Story{}).massageBtnCallback(nullptr, 1);
             app.run(0.5f, kFrame);
             return nullptr;
         }},
        {"mail-view",
         [](support::HeadlessApp& app, int l) -> Keep {
             Story story;
             story.answered = 12;
             story.firstMail = true;
             openTalk(app, l, story).mailBtnCallback(nullptr, 0);
             app.run(0.5f, kFrame);
             return nullptr;
         }},
        {"review-0",
         [](support::HeadlessApp& app, int l) -> Keep {
             openTalk(app, l, Story{}).setupReview(0);
             app.step(kSettle, 0.0f);
             return nullptr;
         }},
        {"review-1",
         [](support::HeadlessApp& app, int l) -> Keep {
             openTalk(app, l, Story{}).setupReview(1);
             app.step(kSettle, 0.0f);
             return nullptr;
         }},
        {"review-2",
         [](support::HeadlessApp& app, int l) -> Keep {
             openTalk(app, l, Story{}).setupReview(2);
             app.step(kSettle, 0.0f);
             return nullptr;
         }},

        // The first run and the pop-ups over it.
        {"language-picker",
         [](support::HeadlessApp& app, int) -> Keep {
             stage::Director::instance().runWithScene(openingScene());
             app.step(kSettle, 0.0f);
             return nullptr;
         }},
        {"form", [](support::HeadlessApp& app, int l) -> Keep { return openingForm(app, l, nullptr, -1, false); }},
        {"form-no-gender",
         [](support::HeadlessApp& app, int l) -> Keep { return openingForm(app, l, "Robin", -1, true); }},
        {"form-no-name", [](support::HeadlessApp& app, int l) -> Keep { return openingForm(app, l, "", 1, true); }},
        {"consent-form",
         [](support::HeadlessApp& app, int) -> Keep {
             Game::getInstance();
             stage::Director::instance().runWithScene(ConsentScene::create());
             app.step(kSettle, 0.0f);
             return nullptr;
         }},
        {"cross-promotion",
         [](support::HeadlessApp& app, int l) -> Keep {
             openMain(app, 3, 1, l);
             auto promotion = std::make_shared<AdsCrossPromotion>("", "market://details?id=one");
             // A picture of a promotion's usual size, well inside the frame.
             promotion->createAds(stage::ImageCache::get("other/popup_restoration.png"));
             app.run(AdsCrossPromotion::kAnimationSeconds + 3 * kFrame, kFrame);
             return promotion;
         }},
    };
    return list;
}

}  // namespace gallery
