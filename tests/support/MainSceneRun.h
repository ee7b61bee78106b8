#pragma once
// The main scene built from the store alone, with its ad and host requests
// recorded instead of sent: shared by the screen tests and the layout gallery,
// which set up their states from stored values and a set clock.
#include <string>
#include <vector>

#include "screens/GameScene.h"

namespace support {

// What the scene asked of the ad manager and the host, and what they answer.
struct AdsRecord {
    bool videoReady = false;
    bool crossPromotion = false;
    bool chinaRelease = false;
    std::vector<std::string> calls;
    int count(const std::string& call) const;
    bool any(const std::string& prefix) const;
};

AdsRecord& adsRecord();

class RecordingGameScene : public GameScene {
public:
    static RecordingGameScene* create();

protected:
    bool videoReady() override;
    void requestVideo() override;
    void requestInterstitial() override;
    void showNativeSlot(int slot) override;
    void hideNativeSlot(int slot) override;
    void moveNativeSlot(int slot, float y) override;
    void showBanner() override;
    bool crossPromotionShowing() override;
    void hideBanner() override;
    bool hostIsChinaRelease() override;
};

/// Starts the game context afresh from the store with `contacts` unlocked and
/// runs a new main scene opening on tab `page`; null when it cannot be built.
RecordingGameScene* openMainScene(int contacts, int page);

}  // namespace support
