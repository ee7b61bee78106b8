#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/InAppPurchaseListener.h"
#include "conversation/dialogListener.h"
#include "conversation/messageManager.h"
#include "monetisation/AdsListener.h"
#include "screens/SaveFailedNotice.h"
#include "services/SmartButton.h"
#include "stage/Label.h"
#include "stage/Layer.h"
#include "stage/Layout.h"
#include "stage/Menu.h"
#include "stage/Scene.h"
#include "stage/ScrollView.h"
#include "stage/Sprite.h"

class AdsManager;
class Game;
class GiftScene;
class NextChapterLayer;
class TalkLayer;

// The tab the next main scene opens on: 0 friend, 1 talk, 2 gift, 3 other.
extern int32_t checkPage;

// The main screen after the first run: a header, four tabs chosen from the tab
// bar at the bottom, and the yes/no dialog. It owns one conversation engine
// per unlocked contact, drives them every frame, unlocks contacts on the
// schedule of Game, keeps the unread badges current, runs the double-speed
// offer and lays the native-ad slots over the talk list.
//
// The talk list and double speed live in GameSceneTalkList.cpp and
// GameSceneDoubleSpeed.cpp, the header and tab bar in GameSceneFooter.cpp,
// the open conversation screen in GameSceneConversation.cpp, the friend, gift
// and other tabs in GameSceneFriendTab.cpp, GameSceneGiftTab.cpp and
// GameSceneOtherTab.cpp, the purchase dialog in GameScenePurchaseDialog.cpp.
class GameScene : public stage::Layer, public dialogListener, public AdsVideoListener, public InAppPurchaseListener {
public:
    static constexpr int kTabs = 4;
    // The header's title: its designed size, and the width it may take when it grows.
    static constexpr float kHeaderTitleSize = 30.0f;
    static constexpr float kHeaderTitleRoom = 400.0f;
    static constexpr int kNativeSlots = 3;
    static constexpr int kContentZ = 3005;
    static constexpr int kFooterZ = 3010;
    static constexpr int kDialogZ = 3012;

    // A scene holding a fresh GameScene that opens on `page` (stored in checkPage); null when it cannot be built.
    static stage::Scene* scene(int page);
    // A new, initialised layer (autoreleased), or null.
    static GameScene* create();

    const char* className() const override { return "GameScene"; }
    // The tab this scene opened on (checkPage when it was built).
    int32_t openedPage() const { return openedPage_; }

    // Scene entry and exit, and the per-frame callback.
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // The three contact-name tables for a player gender (0 or 1; others change nothing).
    void setText(int gender);
    // Selects tab 0 friend, 1 talk, 2 gift or 3 other; the tab buttons call it.
    void ChangeNodeBtnCallback(stage::Ref* ref, int tab);

    // Native-ad slots over the talk list's placeholder rows.
    void showNativeAds();
    void hideNativeAds();
    void moveNativeAds();

    // The yes/no dialog over the scene; an empty yesText leaves only the no button.
    void setupDialog(const std::string& title, const std::string& message, const std::string& yesText,
                     const std::string& noText);
    // The dialog's buttons: tag 0 yes, 1 no.
    void ynBtnCallback(stage::Ref* ref, int tag);
    void onClickYes() override;
    void onClickNo() override;
    // Carries out a confirmed dialog.
    void onYes();
    // Click handler of covers and placeholders: does nothing.
    void coverBtnCallback(stage::Ref* ref);

    // The header, tab bar and badges.
    void setupFooterNode();
    // The talk tab; with rebuild the old one goes first.
    void setupTalkSelectNode(bool rebuild);
    // Previews and badges of contacts with something new.
    void messageSD();
    // Slides in the conversation of the contact in unlock position index - 1.
    void talkBtnCallback(stage::Ref* ref, int index);
    // The friend tab: the player and every unlocked contact; a row opens its profile card.
    void setupFriendNode(bool rebuild);
    // Index 0 the player's card, k the card of the contact in unlock position k - 1.
    void profileBtnCallback(stage::Ref* ref, int index);

    // The gift album: one cell per unlock position, "new" and "complete" marks, the tab badge.
    void setupGiftNode(bool rebuild);
    void updateGiftNumLabel();
    void setupSaveNotice();
    // The top edge of the talk list, the friend tab and the album: under the header, and
    // under the not-saved notice while it shows, so that it hides no row.
    float listTop() const;
    // The other tab's list reaches from the tab bar to listTop() again, scrolled to its top.
    void fitOtherList();
    // An album cell of contact number `contact`; locked cells and taps while a viewer is open do nothing, a
    // number that is no contact's is refused and logged.
    void presentBtnCallback(stage::Ref* ref, int contact);
    // Opens the gift viewer; mode 0 message card only, 1 finished well, 2 opened from a conversation's ending.
    void createGiftScene(int contact, const std::string& name, int mode);
    // The viewer's close callback; may show the sequel promotion.
    void closeGiftScene(stage::Ref* ref);
    void showNextChapterMenu();

    // The other tab: services, purchases, the language picker and the notice switch.
    void setupOtherNode();
    void tweetBtnCallback(stage::Ref* ref);
    void reviewBtnCallback(stage::Ref* ref);
    void emailBtnCallback(stage::Ref* ref);
    void appBtnCallback(stage::Ref* ref);
    void fbBtnCallback(stage::Ref* ref);
    // 0 remove-ads button, 3 starter-pack button, 2 restore, 1 and 4 buy in their dialogs.
    void iapBtnCallback(stage::Ref* ref, int type);
    // Language index 0 Japanese, 1 and 2 Chinese, 3 English; rebuilds the whole scene onto this tab.
    void languageBtnCallback(stage::Ref* ref, int index);
    // Stores every contact's next notice text again in the current language.
    void storeNoticeTexts();
    void pushBtnCallback(stage::Ref* ref);
    // which 0 closes the more-apps page, any other the purchase dialog.
    void closeBtnCallback(stage::Ref* ref, int which);
    // The purchase dialog of the starter pack (true) or of remove ads.
    void setupIapDialog(bool starterPack);
    void onInAppPurchaseSuccess(const stage::PurchaseProduct& product) override;
    void onInAppPurchaseRestored(const stage::PurchaseProduct& product) override;

    // Double speed: the offer row, a granted period on screen.
    void videoBtnCallback(stage::Ref* ref);
    void videoEnd();
    void onAdsVideoReady() override;
    void onAdsVideoStarted() override;
    void onAdsVideoReward() override;
    void onAdsVideoClosed() override;
    void onAdsVideoFailed() override;

    // Members (widgets are held by the scene graph, not owned).
    NextChapterLayer* nextChapterLayer = nullptr;
    std::vector<stage::Node*> giftButtons;
    std::vector<SmartButton*> nativeSlots;
    float statusBarHeight = 0.0f;
    float headerBottom = 0.0f;
    // The talk list, the friend tab and the album were laid out under the not-saved notice.
    bool listsUnderNotice = false;
    AdsManager* ads = nullptr;
    Game* game = nullptr;
    std::array<std::unique_ptr<messageManager>, 10> managers;
    int32_t currentTab = -1;
    int32_t profileIndex = 0;
    bool talkListDirty = false;
    int32_t unreadCount = 0;
    int32_t shownUnreadCount = 0;
    TalkLayer* talkLayer = nullptr;
    bool talkOpen = false;
    SaveFailedNotice* saveNotice = nullptr;
    stage::Label* headerLabel = nullptr;
    stage::Node* footerNode = nullptr;
    std::array<stage::Sprite*, kTabs> tabOn{};
    stage::Sprite* talkBadge = nullptr;
    stage::CharMapLabel* talkBadgeNumber = nullptr;
    stage::Sprite* giftBadge = nullptr;
    stage::CharMapLabel* giftBadgeNumber = nullptr;
    std::array<stage::MenuItemImage*, kTabs> tabItems{};
    stage::Node* friendNode = nullptr;
    stage::Node* talkNode = nullptr;
    stage::Node* giftNode = nullptr;
    stage::Node* otherNode = nullptr;
    stage::ScrollView* talkScroll = nullptr;
    std::array<stage::Label*, 10> talkPreviews{};
    std::array<stage::CharMapLabel*, 10> talkBadgeNumbers{};
    std::array<stage::Sprite*, 10> talkBadges{};
    bool listBuilding = false;
    GiftScene* giftScene = nullptr;
    bool videoOfferShown = false;
    bool videoDialogPending = false;
    bool doubleSpeed = false;
    std::array<std::string, 10> names, talkNames, friendNames;
    // Game's contactOrder, copied by setText when the scene is built.
    std::array<int32_t, 10> contactOrder{};
    stage::Node* dialogNode = nullptr;
    float tabScale = 1.0f;
    bool giftOpen = false;
    stage::ScrollView* friendScroll = nullptr;
    stage::Sprite* pushImage = nullptr;
    SmartButton* removeAdsButton = nullptr;
    SmartButton* starterPackButton = nullptr;
    std::array<SmartButton*, 4> languageButtons{};
    stage::Layout* webAdHolder = nullptr;
    stage::ScrollView* otherScroll = nullptr;
    stage::Node* iapDialogNode = nullptr;
    SmartButton* moreAppBackButton = nullptr;

protected:
    GameScene() = default;
    ~GameScene() override;
    // Builds the screen; false leaves it unusable.
    virtual bool init();

    // Requests to the ad manager and the host, one each, so that a test can
    // record them and a missing network is handled in one place.
    virtual bool videoReady();
    virtual void requestVideo();
    virtual void requestInterstitial();
    virtual void showNativeSlot(int slot);
    virtual void hideNativeSlot(int slot);
    virtual void moveNativeSlot(int slot, float y);
    virtual void showBanner();
    virtual void hideWebViewAds();
    virtual void showWebViewAds();
    virtual bool crossPromotionShowing();
    virtual bool hostIsTablet();
    virtual bool hostIsChinaRelease();
    virtual float hostStatusBarHeight();
    virtual void hideBanner();
    virtual bool showMoreApp();
    virtual void hideMoreApp();

private:
    // Per-frame steps, in the order they run.
    void stepManagers(float dt);
    void unlockDueContacts();
    void checkDoubleSpeed();
    void stepConversation(float dt);
    void dispatchConfirmedDialogs();
    // A good ending's gift asked for by the conversation screen.
    void openGiftFromTalk(int gift, const std::string& title);

    // One counted tab switch (or conversation close); every 40th asks for an interstitial.
    void countNendStep();
    // The stored purchase that removes ads.
    static bool adsRemoved();
    // "FirstPlayTime" as epoch seconds; the current time when unset or unreadable.
    int64_t firstPlayTime();
    // "lastVideoTime" as epoch seconds; 0 when never granted or unreadable.
    int64_t lastVideoTime();
    void logUnreadable(const char* key, const std::string& text, const char* fallback);
    void resumeDoubleSpeed();
    void registerVideoListener();
    void setTitle(const char* key);
    void addContactRow(int position, float rowY, float rowHeight);
    // What a screen reader says of a contact's row: its parts, read as one.
    void describeTalkRow(int position);
    // What it says of the tabs: the title, the talk tab's unread count, the tab shown.
    void describeTabs();
    void addOfferRow(float innerHeight);
    std::string previewFor(int position);
    SmartButton* addRowButton(float* rowHeight);
    void placeManager(int position);

    // Profile actions confirmed on a card (the friend tab's side of onYes).
    void confirmProfileAction();
    void switchGender();
    void retryStories(int target);
    // Gift album parts.
    bool finishedWell(int position);
    void addGiftCell(stage::Menu* menu, int position, float cellScale);
    void placeGiftCells(stage::Menu* menu);
    void checkSequelPromotion();
    // An open conversation that asked for the gift takes its touches back.
    void resetConversationAfterGift();
    // The other tab's parts.
    void addLanguageAndNotice(stage::Node* border, stage::Sprite* languageFrame, stage::Sprite* noticeFrame,
                              float noticeScale);
    // Pointers into the node tree after every child of the layer went.
    void forgetRemovedNodes();
    // The "already" picture on a bought product's button.
    void markBought(SmartButton* button);
    // The "already" picture on the buttons of the stored purchases.
    void showPurchases();

    int32_t openedPage_ = 0;
    std::string badFirstPlayTime_;
    std::string badVideoTime_;
};
