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
#include "stage/TextLayout.h"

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

// A state of the main scene: `contacts` unlocked, opening on tab `page`,
// then what is opened on it.
State mainState(const char* name, int contacts, int page, std::function<void(GameScene&)> then = {},
                bool videoReady = false) {
    return {name, [=](support::HeadlessApp& app, int language) -> Keep {
                GameScene& main = openMain(app, contacts, page, language, videoReady);
                if (then) {
                    then(main);
                    app.run(0.6f, kFrame);
                }
                return nullptr;
            }};
}

// One contact's story (contact 0 unless said, at unlock position 0):
// `answered` answers given (script answers in turn 0, 2, 1, ...) an hour
// apart, then either a question waiting or the player's last answer read and
// the next message some way off.
struct Story {
    int answered = 6;
    bool questionWaiting = true;
    int motion = 60;
    bool ended = false;
    bool firstMail = false;
    int contact = 0;
};

Story answered(int count) {
    Story story;
    story.answered = count;
    return story;
}
Story readAndWaiting() {
    Story story;
    story.questionWaiting = false;
    return story;
}
Story lowAffection() {
    Story story;
    story.motion = 20;
    return story;
}
// Contact 1 (unlock position 2) writes a mail at question 10 to a male player.
Story mailed() {
    Story story;
    story.contact = 1;
    story.answered = 12;
    story.firstMail = true;
    return story;
}
Story goodEnd() {
    Story story;
    story.answered = 18;
    story.motion = 90;
    story.ended = true;
    return story;
}
// Affection fell to nothing after five answers.
Story badEnd() {
    Story story;
    story.answered = 5;
    story.motion = 0;
    story.ended = true;
    story.questionWaiting = false;
    return story;
}

void storeStory(const Story& story) {
    const char* m = "M";
    const int c = story.contact;
    saveInt(keys::contactKey(keys::kQuestionNumber, m, c), story.answered);
    saveInt(keys::contactKey(keys::kMotion, m, c), story.motion);
    for (int q = 0; q < story.answered; ++q) {
        char stamp[32];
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

// The story's conversation slid in over the talk list.
TalkLayer& openTalk(support::HeadlessApp& app, int language, const Story& story) {
    storeStory(story);
    GameScene& main = openMain(app, 3, 1, language);
    int position = 0;
    while (position < 9 && Game::kContactOrder[position] != story.contact) ++position;
    main.talkBtnCallback(nullptr, position + 1);
    app.run(0.3f, kFrame);
    return *main.talkLayer;
}

// A state of the conversation screen: the story, then what is opened on it.
State talkState(const char* name, Story story, std::function<void(TalkLayer&)> then = {}) {
    return {name, [story, then](support::HeadlessApp& app, int language) -> Keep {
                TalkLayer& talk = openTalk(app, language, story);
                if (then) {
                    then(talk);
                    app.run(0.5f, kFrame);
                }
                return nullptr;
            }};
}

// `lines` short lines of the language's own script text, one a bubble line.
std::string linesOf(const std::string& sample, int lines) {
    std::string piece;
    for (std::size_t i = 0, n = 0, chars = 0; i < sample.size() && chars < 6; i += n, ++chars) {
        stage::decodeUtf8(sample, i, n);
        piece += sample.substr(i, n);
    }
    std::string out = piece;
    for (int i = 1; i < lines; ++i) out += "\n" + piece;
    return out;
}

// Bubbles of 1, 2, 3 and 6 lines: the script's own texts, cut into lines.
void showBubbles(TalkLayer& talk) {
    const std::string sample = talk.manager->getQ(0);
    const int lines[] = {1, 2, 3, 6, 1};
    for (int q = 0; q < 5; ++q) talk.manager->questions[q] = linesOf(sample, lines[q]);
    talk.setupScrollView(true);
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
        mainState("talk-1", 1, 1),
        mainState("talk-3", 3, 1),
        mainState("talk-10", 10, 1),
        mainState("talk-offer", 6, 1, {}, true),
        mainState("talk-video-dialog", 6, 1, [](GameScene& m) { m.videoBtnCallback(nullptr); }, true),
        mainState("talk-double-speed-dialog", 6, 1,
                  [](GameScene& m) {
                      m.doubleSpeed = true;
                      m.videoEnd();
                  },
                  true),
        mainState("friend-tab", 6, 0),
        mainState("gift-tab", 6, 2),
        mainState("other-tab", 6, 3),
        mainState("profile-player", 6, 0, [](GameScene& m) { m.profileBtnCallback(nullptr, 0); }),
        mainState("profile-contact", 6, 0, [](GameScene& m) { m.profileBtnCallback(nullptr, 3); }),
        mainState("profile-switch-dialog", 6, 0,
                  [](GameScene& m) {
                      m.profileBtnCallback(nullptr, 0);
                      m.managers[0]->switchBtnCallback(nullptr);
                  }),
        // The card of unlock position 2 (contact 1), its retry asked for.
        mainState("profile-retry-dialog", 6, 0,
                  [](GameScene& m) {
                      m.profileBtnCallback(nullptr, 3);
                      m.managers[2]->retryBtnCallback(nullptr, 3);
                  }),
        // Contact 2's story ended well: its gift, then contact 1's message card.
        mainState("gift-viewer", 6, 2, [](GameScene& m) { m.createGiftScene(2, m.names[2], 1); }),
        mainState("gift-viewer-card", 6, 2, [](GameScene& m) { m.createGiftScene(1, m.names[1], 0); }),
        mainState("sequel-promotion", 6, 2, [](GameScene& m) { m.showNextChapterMenu(); }),
        mainState("purchase-remove-ads", 6, 3, [](GameScene& m) { m.setupIapDialog(false); }),
        mainState("purchase-starter-pack", 6, 3, [](GameScene& m) { m.setupIapDialog(true); }),

        // The conversation screen.
        talkState("timeline", Story{}),
        talkState("timeline-bubbles", answered(4), showBubbles),
        talkState("timeline-read-mark", readAndWaiting()),
        talkState("timeline-mail-notice", mailed()),
        talkState("timeline-recovery-offer", lowAffection()),
        talkState("timeline-recovery-dialog", lowAffection(), [](TalkLayer& t) { t.videoBtnCallback(nullptr); }),
        talkState("timeline-good-end", goodEnd()),
        talkState("timeline-bad-end", badEnd()),
        talkState("timeline-good-end-dialog", goodEnd(), [](TalkLayer& t) { t.endBtnCallback(nullptr, 0); }),
        talkState("timeline-bad-end-dialog", badEnd(), [](TalkLayer& t) { t.endBtnCallback(nullptr, 1); }),
        talkState("chooser", Story{}, [](TalkLayer& t) { t.massageBtnCallback(nullptr, 1); }),
        talkState("mail-view", mailed(), [](TalkLayer& t) { t.mailBtnCallback(nullptr, 0); }),
        talkState("review-0", Story{}, [](TalkLayer& t) { t.setupReview(0); }),
        talkState("review-1", Story{}, [](TalkLayer& t) { t.setupReview(1); }),
        talkState("review-2", Story{}, [](TalkLayer& t) { t.setupReview(2); }),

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
