// Double message speed: the offer row 420 seconds after the last grant when a
// rewarded video is ready, the grant (by video, or at once for a starter-pack
// owner), 300 seconds of halved waits, and the period's resumption after a restart.
#include <string>

#include "app/Game.h"
#include "conversation/DoubleSpeed.h"
#include "screens/GameScene.h"
#include "screens/TalkLayer.h"
#include "services/GameKeys.h"
#include "services/LocaleManager.h"
#include "stage/Clock.h"
#include "stage/Log.h"
#include "stage/MessageBox.h"

void GameScene::resumeDoubleSpeed() {
    if (gamekeys::load(gamekeys::kLastVideoTime) == gamekeys::kLastVideoTime.fallback) return;
    const int64_t elapsed = stage::Clock::now() - lastVideoTime();
    if (lastVideoTime() == 0 || !doublespeed::periodRunning(elapsed)) return;
    for (auto& manager : managers) {
        if (manager) manager->doubleTime(true);
    }
    doubleSpeed = true;
    stage::log("GameScene: double speed resumed, %lld seconds left",
               static_cast<long long>(doublespeed::kPeriodLast + 1 - elapsed));
}

void GameScene::checkDoubleSpeed() {
    int64_t last = lastVideoTime();
    if (last == 0) last = firstPlayTime();
    const doublespeed::Step step = doublespeed::step(stage::Clock::now() - last, doubleSpeed, videoOfferShown);
    if (step.endPeriod) {
        doubleSpeed = false;
        for (auto& manager : managers) {
            if (manager) manager->doubleTime(false);
        }
        if (currentTab == 1) setTitle("TALK_TAG");
        stage::log("GameScene: double speed ended");
    }
    if (step.offerDue && videoReady()) {
        videoOfferShown = true;
        setupTalkSelectNode(true);
    }
}

void GameScene::videoBtnCallback(stage::Ref*) {
    videoDialogPending = true;
    setupDialog("", localText("2XSPEED_TAG"), localText("PLAY_TAG"), localText("NOPLAY_TAG"));
}

void GameScene::videoEnd() {
    stage::logDebug("AdsYomob videoEnd.");
    for (auto& manager : managers) {
        if (manager) manager->doubleTime(true);
    }
    if (currentTab == 1 && doubleSpeed) setTitle("TALK_TAG_2");
    scheduleOnce(
        "rebuildTalkList", [this](float) { setupTalkSelectNode(true); }, 0.5f);
    setupDialog("", localText("2XSPEED_SUCCESS_TAG"), "", "OK");
    videoDialogPending = true;
}

void GameScene::onAdsVideoReady() { stage::logDebug("AdsYomob video is ready"); }

void GameScene::onAdsVideoStarted() { stage::logDebug("AdsYomob Video Started."); }

void GameScene::onAdsVideoReward() {
    if (talkOpen) {
        // The conversation screen's recovery video: the player has earned it,
        // so it is stored now; the heart shows it after the ad has gone.
        if (talkLayer != nullptr) talkLayer->grantVideoReward();
        scheduleOnce(
            "talkVideoReward", [this](float) {
                if (talkLayer != nullptr) talkLayer->showVideoReward();
            },
            0.5f);
        return;
    }
    stage::logDebug("AdsYomob Video Completed.");
    stage::logDebug("sesese hello rewarded");
    gamekeys::saveSeconds(gamekeys::kLastVideoTime, stage::Clock::now());
    videoOfferShown = false;
    videoDialogPending = false;
    doubleSpeed = true;
}

void GameScene::onAdsVideoClosed() {
    if (talkOpen) {
        scheduleOnce(
            "talkVideoClosed", [this](float) {
                if (talkLayer != nullptr) talkLayer->closeCallback();
            },
            0.5f);
        return;
    }
    if (doubleSpeed) {
        stage::logDebug("AdsYomob Video End");
        videoEnd();
    }
}

void GameScene::onAdsVideoFailed() {
    stage::showMessageBox(localText("TEXT_VIDEO_PLAYBACK_FAILED"), localText("TEXT_NOTICE"));
}
