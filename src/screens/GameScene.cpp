#include "screens/GameScene.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "app/Game.h"
#include "app/Layout.h"
#include "conversation/YesNoDialog.h"
#include "conversation/dialogManager.h"
#include "monetisation/AdsManager.h"
#include "monetisation/CommonFunction.h"
#include "screens/ReaderLabels.h"
#include "screens/TalkLayer.h"
#include "services/DataManager.h"
#include "services/GameKeys.h"
#include "services/LocaleManager.h"
#include "services/SaveWatch.h"
#include "stage/Clock.h"
#include "stage/Device.h"
#include "stage/Key.h"
#include "stage/Log.h"
#include "stage/Semantics.h"
#include "stage/View.h"

int32_t checkPage = 0;

namespace {

constexpr const char* kNendCountKey = "showNendCount";
constexpr int kNendInterstitialEvery = 40;
// Over the tabs and the footer, under the dialogs.
constexpr int kMainSaveNoticeZ = 3011;
constexpr const char* kTabTitleKeys[GameScene::kTabs] = {"FRIEND_TAG", "TALK_TAG", "GIFT_TAG", "OTHER_TAG"};

// The main scene that registered last as the ad manager's video listener: a
// scene leaving after its successor came in must not unregister the successor.
const GameScene* videoRegistrant = nullptr;

}  // namespace

stage::Scene* GameScene::scene(int page) {
    checkPage = page;
    stage::Scene* scene = stage::make<stage::Scene>();
    GameScene* layer = create();
    if (layer == nullptr) return nullptr;
    scene->addChild(layer);
    return scene;
}

GameScene* GameScene::create() {
    auto* layer = new GameScene();
    if (!layer->init()) {
        stage::log("GameScene: could not be built");
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

GameScene::~GameScene() {
    // The game context and the ad manager outlive the scene: neither may call
    // a listener that is gone. Neither is created again just to be told.
    if (Game::hasInstance() && Game::getInstance()->inAppPurchaseListener == this)
        Game::getInstance()->setInAppPurchaseListener(nullptr);
    if (dialogManager::getInstance()->getdialogListener() == this)
        dialogManager::getInstance()->setdialogListener(nullptr);
    if (videoRegistrant == this) videoRegistrant = nullptr;
}

bool GameScene::init() {
    setName("GameScene");
    openedPage_ = checkPage;

    tabScale = 1.0f;
    nextChapterLayer = nullptr;
    giftScene = nullptr;
    talkLayer = nullptr;
    statusBarHeight = hostStatusBarHeight();
    ads = AdsManager::getInstance();
    game = Game::getInstance();
    talkOpen = listBuilding = videoOfferShown = videoDialogPending = doubleSpeed = false;
    currentTab = -1;

    setText(game->gender);
    const int unlocked = std::max(1, std::min(game->_contectNum, 10));
    if (unlocked != game->_contectNum) {
        stage::log("GameScene: stored contact count %d is out of range, using %d", game->_contectNum, unlocked);
        game->_contectNum = unlocked;
    }
    for (int p = 0; p < game->_contectNum; ++p) placeManager(p);

    setupFooterNode();
    setupTalkSelectNode(false);
    setupFriendNode(false);
    setupGiftNode(false);
    setupOtherNode();
    setupSaveNotice();

    resumeDoubleSpeed();
    ChangeNodeBtnCallback(nullptr, checkPage);
    shownUnreadCount = 0;
    talkListDirty = false;

    registerVideoListener();
    game->setInAppPurchaseListener(this);
    // The back key does nothing on the main screen.
    auto* keys = stage::make<stage::KeyListener>();
    keys->onBackKey = [] {};
    addKeyListener(keys);
    scheduleUpdate();
    return true;
}

void GameScene::placeManager(int position) {
    managers[position] = std::make_unique<messageManager>(contactOrder[position]);
}

void GameScene::setText(int gender) {
    if (gender != 0 && gender != 1) {
        stage::log("GameScene: no name tables for gender %d", gender);
        return;
    }
    LocaleManager* locale = LocaleManager::getInstance();
    for (int i = 0; i < 10; ++i) {
        names[i] = locale->getString("NAME", {gender, i}, "");
        talkNames[i] = locale->getString("TALK_NAME", {gender, i}, "");
        friendNames[i] = locale->getString("FRIEND_NAME", {gender, i}, "");
    }
    contactOrder = Game::getInstance()->contactOrder;
}

// ---- Stored values -----------------------------------------------------------

// The ad manager holds the removal: it starts from the stored purchase and
// learns of a new one at once.
bool GameScene::adsRemoved() { return AdsManager::getInstance()->isRemovedAds(); }

// The frame reads these values sixty times a second: a bad one is logged once.
void GameScene::logUnreadable(const char* key, const std::string& text, const char* fallback) {
    std::string& last = std::string(key) == gamekeys::kFirstPlayTime.name ? badFirstPlayTime_ : badVideoTime_;
    if (last == text) return;
    last = text;
    stage::log("GameScene: %s \"%s\" is not a time, %s", key, text.c_str(), fallback);
}

int64_t GameScene::firstPlayTime() {
    std::string unreadable;
    const int64_t first = gamekeys::firstPlayTime(stage::Clock::now(), &unreadable);
    if (!unreadable.empty()) logUnreadable(gamekeys::kFirstPlayTime.name, unreadable, "using now");
    return first;
}

int64_t GameScene::lastVideoTime() {
    std::string unreadable;
    const int64_t last = gamekeys::loadSeconds(gamekeys::kLastVideoTime, 0, &unreadable);
    if (!unreadable.empty()) logUnreadable(gamekeys::kLastVideoTime.name, unreadable, "treated as never");
    return last;
}

// ---- Tabs ----------------------------------------------------------------------

void GameScene::countNendStep() {
    DataManager* data = DataManager::getInstance();
    int count = data->loadData(kNendCountKey, 0, true);
    if (count < 0) count = 0;
    ++count;
    // At or past the mark, so a damaged larger count cannot stop the cycle.
    if (count >= kNendInterstitialEvery) {
        // A player who paid to remove ads is not shown one.
        if (!adsRemoved()) requestInterstitial();
        count = 0;
    }
    data->saveData(kNendCountKey, count, true);
    stage::logDebug("DBUG change node count: %i", count);
}

void GameScene::setTitle(const char* key) {
    if (headerLabel == nullptr) return;
    headerLabel->setString(LocaleManager::getInstance()->getString(key, ""));
    // Grows with the player's text size, clear of the header's ends and below
    // the safe top (a notched screen centres the header on it).
    float scale = layout::growText(headerLabel, kHeaderTitleSize, {kHeaderTitleRoom, 0.0f});
    const stage::View* view = stage::View::current();
    const float safeTop = view ? view->safeArea().maxY() : Game::SCREEN_SAFE_TOP;
    while (scale > 1.0f && headerLabel->worldBoundingBox().maxY() > safeTop) {
        scale = std::max(1.0f, scale - 0.03f);
        headerLabel->setFontSize(kHeaderTitleSize * scale);
    }
}

void GameScene::ChangeNodeBtnCallback(stage::Ref*, int tab) {
    if (tab == currentTab) return;
    hideWebViewAds();
    if (currentTab != -1) countNendStep();

    stage::Node* tabNodes[kTabs] = {friendNode, talkNode, giftNode, otherNode};
    for (int i = 0; i < kTabs; ++i) {
        if (tabOn[i] != nullptr) tabOn[i]->setVisible(false);
        if (tabNodes[i] != nullptr) tabNodes[i]->setVisible(false);
    }
    hideNativeAds();

    if (tab >= 0 && tab < kTabs) {
        if (tabNodes[tab] != nullptr) tabNodes[tab]->setVisible(true);
        if (tabOn[tab] != nullptr) tabOn[tab]->setVisible(true);
        setTitle(tab == 1 && doubleSpeed ? "TALK_TAG_2" : kTabTitleKeys[tab]);
        if (tab == 1) showNativeAds();
        if (tab == 3) showWebViewAds();
    } else {
        stage::log("GameScene: no tab %d", tab);
    }
    currentTab = tab;
    describeTabs();
}

void GameScene::describeTabs() {
    const bool talkUnread = talkBadge != nullptr && talkBadge->isVisible() && talkBadgeNumber != nullptr;
    for (int i = 0; i < kTabs; ++i) {
        if (tabItems[i] == nullptr) continue;
        std::string label = localText(kTabTitleKeys[i]);
        if (i == 1 && talkUnread)
            label += ", " + reader::withNumber("READER_UNREAD", std::atoi(talkBadgeNumber->string().c_str()));
        stage::describe(tabItems[i], stage::SemanticRole::Button, label);
        tabItems[i]->semantics().state.selected = i == currentTab;
    }
}

// ---- Frame ---------------------------------------------------------------------

void GameScene::update(float dt) {
    SaveWatch::getInstance()->update();
    if (SaveWatch::getInstance()->failing() != listsUnderNotice) {
        listsUnderNotice = !listsUnderNotice;
        setupTalkSelectNode(true);
        setupFriendNode(true);
        setupGiftNode(true);
        fitOtherList();
    }
    ads->update(dt, this);
    game->imobileWithDelate(dt);
    stepManagers(dt);
    unlockDueContacts();
    checkDoubleSpeed();
    if (talkListDirty) {
        talkListDirty = false;
        setupTalkSelectNode(true);
    }
    stepConversation(dt);
    if (currentTab == 1 && !talkOpen) {
        if (videoDialogPending) {
            hideNativeAds();
        } else {
            moveNativeAds();
        }
    }
    dispatchConfirmedDialogs();
    // The conversation screen shows its own notice over this one.
    if (saveNotice != nullptr) saveNotice->refresh(!talkOpen);
}

float GameScene::listTop() const { return headerBottom - (listsUnderNotice ? SaveFailedNotice::kHeight : 0.0f); }

void GameScene::setupSaveNotice() {
    saveNotice = stage::make<SaveFailedNotice>(headerBottom);
    addChild(saveNotice, kMainSaveNoticeZ);
    saveNotice->refresh(!talkOpen);
}

void GameScene::stepManagers(float dt) {
    unreadCount = 0;
    for (int p = 0; p < game->_contectNum; ++p) {
        if (!managers[p]) continue;
        managers[p]->update(dt);
        if (managers[p]->messageReady()) ++unreadCount;
    }
    // Every frame, not only with a message waiting: a mail that waits alone
    // still needs its badge, and the tab badge must go once nothing is new.
    messageSD();
}

void GameScene::unlockDueContacts() {
    if (game->_contectNum > 9) return;
    const int64_t first = firstPlayTime();
    const int64_t elapsed = stage::Clock::now() - first;
    const int start = game->_contectNum;
    for (int p = start; p <= 9; ++p) {
        if (elapsed < game->contactDelays[p]) break;
        ++game->_contectNum;
        gamekeys::save(gamekeys::kContactCount, game->_contectNum);
        const int position = game->_contectNum - 1;
        placeManager(position);
        // A period in progress halves every conversation, a newly unlocked one too.
        if (doubleSpeed) managers[position]->doubleTime(true);
        stage::log("GameScene: contact %d unlocked in position %d", contactOrder[position], position);
        setupTalkSelectNode(true);
        setupFriendNode(true);
        setupGiftNode(true);
    }
}

void GameScene::dispatchConfirmedDialogs() {
    for (int p = 0; p < game->_contectNum; ++p) {
        if (managers[p] && managers[p]->dialogConfirmed) {
            onYes();
            managers[p]->dialogConfirmed = false;
        }
    }
}

// ---- Dialog --------------------------------------------------------------------

void GameScene::setupDialog(const std::string& title, const std::string& message, const std::string& yesText,
                            const std::string& noText) {
    stage::Node* dialog = conversation::buildYesNoDialog(
        {title, message, yesText, noText}, [this](stage::Ref* sender, int tag) { ynBtnCallback(sender, tag); });
    footerNode->addChild(dialog, kDialogZ);
    dialogNode = dialog;
}

void GameScene::ynBtnCallback(stage::Ref* ref, int tag) {
    // The pressed button's own dialog goes: a yes may already have put up the next one.
    stage::Node* pressed = nullptr;
    if (auto* button = dynamic_cast<stage::Node*>(ref)) pressed = button->parent();
    if (pressed == nullptr) pressed = dialogNode;
    stage::RefPtr<stage::Node> keep = pressed;

    if (tag == conversation::kYesTag) {
        onYes();
    } else if (tag == conversation::kNoTag) {
        videoDialogPending = false;
    }
    if (pressed != nullptr && pressed->parent() != nullptr) pressed->removeFromParent(true);
    if (dialogNode == pressed) dialogNode = nullptr;
    showNativeAds();
}

void GameScene::onClickYes() { onYes(); }

void GameScene::onClickNo() {
    videoDialogPending = false;
    if (talkOpen && talkLayer != nullptr) talkLayer->onClickNo();
}

void GameScene::onYes() {
    if (talkOpen && talkLayer != nullptr) {
        talkLayer->onClickYes();
        return;
    }
    if (videoDialogPending) {
        if (game->newbiePackBought) {
            gamekeys::saveSeconds(gamekeys::kLastVideoTime, stage::Clock::now());
            videoOfferShown = false;
            videoDialogPending = false;
            doubleSpeed = true;
            videoEnd();
            videoDialogPending = false;
        } else {
            stage::logDebug("sesese hahaha show video");
            requestVideo();
            videoDialogPending = false;
        }
        return;
    }
    confirmProfileAction();
}

void GameScene::coverBtnCallback(stage::Ref*) {}

// ---- Entry and exit ------------------------------------------------------------

void GameScene::onEnter() {
    stage::Layer::onEnter();
    dialogManager::getInstance()->setdialogListener(this);
    registerVideoListener();
    setupTalkSelectNode(true);
    setupGiftNode(true);
    showBanner();
    hideNativeAds();
}

void GameScene::onExit() {
    if (dialogManager::getInstance()->getdialogListener() == this)
        dialogManager::getInstance()->setdialogListener(nullptr);
    if (videoRegistrant == this) {
        videoRegistrant = nullptr;
        if (AdsManager::_instance != nullptr) AdsManager::_instance->setAdsVideoListener(nullptr);
    }
    stage::Layer::onExit();
}

void GameScene::registerVideoListener() {
    ads->setAdsVideoListener(this);
    videoRegistrant = this;
}

// ---- Ad manager and host requests ---------------------------------------------

static_assert(GameScene::kNativeSlots == AdsManager::kNativeSlots, "the talk list follows every native slot");

bool GameScene::videoReady() { return ads->isVideoReady(); }
void GameScene::requestVideo() { ads->showVideo(); }
void GameScene::requestInterstitial() { ads->showInterstitial(true, false); }
void GameScene::showNativeSlot(int slot) { ads->showNativeAnyThink(slot); }
void GameScene::hideNativeSlot(int slot) { ads->hideNativeAnyThink(slot); }
void GameScene::moveNativeSlot(int slot, float y) { ads->changeNativePosAnyThink(slot, y); }
void GameScene::showBanner() { ads->showBanner(0); }

bool GameScene::crossPromotionShowing() { return ads->isCrossPromotionAdShowing(); }

void GameScene::hideBanner() { ads->hideBanner(true); }

// The page exists when ads were present at launch and the maker's web host is configured.
bool GameScene::showMoreApp() {
    if (ads->getMoreApp() == nullptr) {
        stage::log("GameScene: no more-apps page to show");
        return false;
    }
    ads->showMoreApp(this);
    return true;
}
void GameScene::hideMoreApp() { ads->hideMoreApp(); }

void GameScene::hideWebViewAds() { ads->hideWebViewAds(true); }
// The other tab's holder shows ad 1 to male players and ad 0 to female ones.
void GameScene::showWebViewAds() { ads->showWebViewAds(game->gender == 0 ? 1 : 0, webAdHolder, {0.0f, 0.0f}, true); }

// The host answers on a device; the engine's tablet flag covers the desktop build and tests.
bool GameScene::hostIsTablet() { return layout::deviceIsTablet(); }
bool GameScene::hostIsChinaRelease() { return CommonFunction::getInstance()->isChinaRelease(); }
float GameScene::hostStatusBarHeight() { return CommonFunction::getInstance()->getStatusBar(); }
