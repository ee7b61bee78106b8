// The other tab of the main scene: share, the web-view ad holder, review,
// mail, more apps, the social page, the two purchases with restore, the
// language picker and the notice switch; their handlers; and the "already"
// buttons of the bought products.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

#include "app/Game.h"
#include "app/Layout.h"
#include "conversation/ConversationKeys.h"
#include "conversation/NoticeText.h"
#include "conversation/ScriptTables.h"
#include "monetisation/CommonFunction.h"
#include "screens/GameScene.h"
#include "screens/SupportMail.h"
#include "services/BuildSettings.h"
#include "services/DataManager.h"
#include "services/GameKeys.h"
#include "services/LocaleManager.h"
#include "stage/Log.h"
#include "stage/OpenUrl.h"

namespace {

constexpr int kOtherBackgroundZ = 3007;
constexpr int kScrollZ = 3010;
constexpr int kItemZ = 3007;
constexpr int kBackButtonZ = 20000;
constexpr const char* kBoughtImage = "other/btn_other_outAD_Already.png";
constexpr const char* kPushOn = "other/btn_push_on.png";
constexpr const char* kPushOff = "other/btn_push_off.png";
constexpr float kLanguageButtonScale = 0.6f;

std::string languageFolder() { return layout::languageFolder(Game::getInstance()->selectLanguage); }

SmartButton* gridButton(const std::string& image, const char* name, std::function<void(stage::Ref*)> click) {
    SmartButton* button = SmartButton::create(image);
    button->setName(name);
    button->setClickListener(std::move(click));
    return button;
}

// A one-unit line stretched to the given size.
stage::Sprite* line(float scaleX, float scaleY, stage::Vec2 at) {
    auto* sprite = stage::make<stage::Sprite>("other/line.jpg");
    sprite->setScale(scaleX, scaleY);
    sprite->setPosition(at);
    return sprite;
}

// The factor that makes a picture as wide as the screen.
float screenWidthScale(const stage::Node* node) {
    const float width = node->contentSize().width;
    return width > 0.0f ? Game::SCREEN_SIZE.width / width : 1.0f;
}

}  // namespace

void GameScene::fitOtherList() {
    const float tabTop = tabItems[0] != nullptr ? tabItems[0]->boundingBox().maxY() : 0.0f;
    otherScroll->setContentSize({Game::SCREEN_SIZE.width, std::max(0.0f, listTop() - tabTop)});
    otherScroll->jumpToTop();
}

void GameScene::setupOtherNode() {
    const stage::Size screen = Game::SCREEN_SIZE;
    const stage::Vec2 center = Game::SCREEN_CENTER;
    otherNode = stage::make<stage::Node>();
    otherNode->setName("otherNode");
    otherNode->setVisible(currentTab == 3);
    addChild(otherNode, kContentZ);

    auto* background = stage::make<stage::Sprite>("other/bg.jpg");
    background->setScale(screen.width, Game::SCREEN_SAFE_TOP - Game::SCREEN_SAFE_BOTTOM);
    background->setPosition(center);
    otherNode->addChild(background, kOtherBackgroundZ);

    // Everything hangs from the top of the list: the grid, then the border, the
    // language frame and the notice frame. The list is tall enough for the
    // notice frame to scroll clear of the tab bar.
    SmartButton* share = gridButton(localised("other/btn_other_twitter.jpg"), "otherShare",
                                    [this](stage::Ref* sender) { tweetBtnCallback(sender); });
    const stage::Size cell = share->contentSize();
    auto* border = stage::make<stage::Sprite>(localised("other/list_border_other.png"));
    border->setScale(screenWidthScale(border));
    auto* languageFrame = stage::make<stage::Sprite>("other/frame_other_language.png");
    auto* noticeFrame = stage::make<stage::Sprite>("other/frame_push.png");
    const float noticeScale = screenWidthScale(noticeFrame);
    const float underGrid = border->boundingBox().size.height + languageFrame->contentSize().height +
                            1.5f * noticeFrame->contentSize().height * noticeScale;

    const float tabTop = tabItems[0] != nullptr ? tabItems[0]->boundingBox().maxY() : 0.0f;
    const float contentHeight = Game::SCREEN_SAFE_BOTTOM + 3.0f * cell.height + underGrid;
    otherScroll = stage::make<stage::ScrollView>();
    otherScroll->setName("otherScroll");
    otherScroll->setContentSize({screen.width, std::max(0.0f, listTop() - tabTop)});
    otherScroll->setInnerContainerSize({screen.width, contentHeight});
    // On a tall screen the list is longer than its content: the grid starts at the top all the same.
    const float innerHeight = otherScroll->innerContainerSize().height;
    otherScroll->setAnchorPoint({0.5f, 0.0f});
    otherScroll->setPosition(center.x, tabTop);
    otherScroll->setBounceEnabled(false);
    otherScroll->setSwallowTouches(false);
    otherNode->addChild(otherScroll, kScrollZ);

    const float w = cell.width;
    const float h = cell.height;
    const float column[3] = {center.x - w, center.x, center.x + w};
    const float row[3] = {innerHeight - h * 0.5f, innerHeight - h * 1.5f, innerHeight - h * 2.5f};
    const std::string folder = languageFolder();

    // The grid by row and column: the ad holder takes the middle of the first row.
    using Click = std::function<void(stage::Ref*)>;
    const struct {
        std::string image;
        const char* name;
        int column, row;
        Click click;
    } cells[] = {
        {"", "otherShare", 0, 0, nullptr},
        {localised("other/btn_other_review.jpg"), "otherReview", 2, 0, [this](stage::Ref* r) { reviewBtnCallback(r); }},
        {localised("other/btn_other_mail.jpg"), "otherMail", 0, 1, [this](stage::Ref* r) { emailBtnCallback(r); }},
        {localised("other/btn_other_moreApp.png"), "otherMoreApps", 1, 1, [this](stage::Ref* r) { appBtnCallback(r); }},
        {localised("other/btn_other_FB.jpg"), "otherSocial", 2, 1, [this](stage::Ref* r) { fbBtnCallback(r); }},
        {folder + "other/btn_other_outAD.png", "otherRemoveAds", 0, 2, [this](stage::Ref* r) { iapBtnCallback(r, 0); }},
        {folder + "other/btn_other_starter_pack.png", "otherStarterPack", 1, 2,
         [this](stage::Ref* r) { iapBtnCallback(r, 3); }},
        {folder + "other/btn_other_restoration.png", "otherRestore", 2, 2, [this](stage::Ref* r) { iapBtnCallback(r, 2); }},
    };
    std::map<std::string, SmartButton*> buttons;
    for (const auto& c : cells) {
        SmartButton* button = c.click ? gridButton(c.image, c.name, c.click) : share;
        button->setPosition(column[c.column], row[c.row]);
        otherScroll->addChild(button, kItemZ);
        buttons[c.name] = button;
    }
    webAdHolder = stage::make<stage::Layout>(stage::Size(140.0f, 140.0f));
    webAdHolder->setName("otherWebAdHolder");
    // No fill of its own: the shipped game places no web-view ad here, and a
    // coloured square would stand in the grid for good.
    webAdHolder->setAnchorPoint({0.5f, 0.5f});
    webAdHolder->setPosition(column[1], row[0]);
    otherScroll->addChild(webAdHolder, kItemZ);
    SmartButton* review = buttons["otherReview"];
    SmartButton* mail = buttons["otherMail"];
    removeAdsButton = buttons["otherRemoveAds"];
    starterPackButton = buttons["otherStarterPack"];
    showPurchases();

    otherScroll->addChild(line(screen.width, 1.0f, {center.x, row[0] - h * 0.5f}), kItemZ);
    otherScroll->addChild(line(screen.width, 1.0f, {center.x, row[1] - h * 0.5f}), kItemZ);
    otherScroll->addChild(line(1.0f, 3.0f * h, {column[0] + w * 0.5f, row[1]}), kItemZ);
    otherScroll->addChild(line(1.0f, 3.0f * h, {column[2] - review->contentSize().width * 0.5f, row[1]}), kItemZ);

    // The China release keeps share, mail (in the middle of the first row) and review.
    const bool china = hostIsChinaRelease();
    if (china) {
        mail->setPosition(column[1], row[0]);
        for (const char* hidden : {"otherRemoveAds", "otherRestore", "otherSocial", "otherMoreApps", "otherStarterPack"})
            buttons[hidden]->setVisible(false);
    }

    border->setName("otherBorder");
    border->setPosition(center.x, (china ? row[0] : row[2]) - h * 0.5f - border->boundingBox().size.height * 0.5f);
    otherScroll->addChild(border, kItemZ);

    addLanguageAndNotice(border, languageFrame, noticeFrame, noticeScale);
}

void GameScene::addLanguageAndNotice(stage::Node* border, stage::Sprite* frame, stage::Sprite* noticeFrame,
                                     float noticeScale) {
    const stage::Size screen = Game::SCREEN_SIZE;
    const bool tablet = hostIsTablet();
    frame->setName("otherLanguageFrame");
    const stage::Size frameSize = frame->contentSize();
    frame->setPosition(Game::SCREEN_CENTER.x, border->boundingBox().minY() - frameSize.height * 0.5f);
    otherScroll->addChild(frame, kItemZ);

    auto* caption = stage::make<stage::Sprite>(localised("other/txt_other_language.png"));
    caption->setAnchorPoint({0.0f, 0.5f});
    caption->setPosition(tablet ? 90.0f : 120.0f, frameSize.height * 0.5f);
    frame->addChild(caption);

    for (int k = 1; k <= 4; ++k) {
        char off[64];
        char on[64];
        std::snprintf(off, sizeof off, "other/btn_other_language%d_off.png", k);
        std::snprintf(on, sizeof on, "other/btn_other_language%d_on.png", k);
        const int index = k - 1;
        SmartButton* button = SmartButton::create(off, on);
        button->setName("otherLanguage" + std::to_string(index));
        button->setScale(kLanguageButtonScale);
        button->setClickListener([this, index](stage::Ref* sender) { languageBtnCallback(sender, index); });
        const float width = button->contentSize().width * kLanguageButtonScale;
        const float x = tablet ? frameSize.width - (width + 10.0f) * static_cast<float>(5 - k)
                               : frameSize.width - 5.0f - (width + 5.0f) * static_cast<float>(5 - k);
        button->setPosition(x, frameSize.height * 0.5f);
        if (index == game->selectLanguage) {
            button->loadNormalImage(on);
            button->setEnabled(false);
        }
        frame->addChild(button);
        languageButtons[index] = button;
    }

    noticeFrame->setName("otherNoticeFrame");
    noticeFrame->setScale(noticeScale);
    noticeFrame->setPosition(Game::SCREEN_CENTER.x,
                             frame->boundingBox().minY() - noticeFrame->contentSize().height * noticeScale);
    otherScroll->addChild(noticeFrame, kItemZ);

    pushImage = stage::make<stage::Sprite>(gamekeys::load(gamekeys::kNoticesOn) ? kPushOn : kPushOff);
    pushImage->setName("otherPushImage");
    pushImage->setScale(noticeScale);
    pushImage->setPosition(noticeFrame->position().x + screen.width * 0.5f -
                               noticeScale * pushImage->contentSize().width,
                           noticeFrame->position().y);
    otherScroll->addChild(pushImage, kItemZ);
    SmartButton* pushSwitch = SmartButton::create(kPushOn);
    pushSwitch->setName("otherPushSwitch");
    pushSwitch->setOpacity(0);
    pushSwitch->setScale(noticeScale);
    pushSwitch->setPosition(pushImage->position());
    pushSwitch->setClickListener([this](stage::Ref* sender) { pushBtnCallback(sender); });
    otherScroll->addChild(pushSwitch, kItemZ);
}

// ---- Handlers -----------------------------------------------------------------------

void GameScene::tweetBtnCallback(stage::Ref*) {
    char descriptionKey[32];
    std::snprintf(descriptionKey, sizeof descriptionKey, "TEXT_SHARE_DESC_%d", std::rand() % 4 + 1);
    CommonFunction* host = CommonFunction::getInstance();
    const std::string link =
        hostIsChinaRelease() ? BuildSettings::getInstance()->chinaStorePage() : localText("URL_SHARE_ANDROID");
    host->setGameShareInfo(localText(descriptionKey) + localText("TEXT_SHARE_DESC_end"), link,
                           localText("TEXT_SHARE_HASHTAG"), localText("IMAGE_SHARE"));
    host->showGameShare();
}

void GameScene::reviewBtnCallback(stage::Ref*) {
    if (!hostIsChinaRelease()) {
        game->review();
        return;
    }
    const std::string& page = BuildSettings::getInstance()->chinaStorePage();
    if (BuildSettings::isConfigured(page, "store.chinaAppPage")) stage::openURL(page);
}

void GameScene::emailBtnCallback(stage::Ref*) { supportmail::open(localText("TEXT_HELP_MAIL_ENTER_CONTENT")); }

void GameScene::appBtnCallback(stage::Ref*) {
    showMoreApp();
    hideBanner();
    hideWebViewAds();
    if (moreAppBackButton != nullptr) moreAppBackButton->removeFromParent(true);
    moreAppBackButton = SmartButton::create("Ads/btn_back_off.png");
    moreAppBackButton->setName("moreAppBack");
    moreAppBackButton->setAnchorPoint({1.0f, 1.0f});
    // Under the safe top: above it sit the status bar and the camera.
    moreAppBackButton->setPosition(Game::SCREEN_SIZE.width - 6.0f, Game::SCREEN_SAFE_TOP - 20.0f);
    moreAppBackButton->setClickListener([this](stage::Ref* sender) { closeBtnCallback(sender, 0); });
    addChild(moreAppBackButton, kBackButtonZ);
    if (headerLabel != nullptr) headerLabel->setString("");
}

void GameScene::fbBtnCallback(stage::Ref*) { stage::openURL(localText("LINK_FB")); }

void GameScene::closeBtnCallback(stage::Ref*, int which) {
    if (which != 0) {
        if (iapDialogNode != nullptr) iapDialogNode->removeFromParent(true);
        iapDialogNode = nullptr;
        return;
    }
    if (moreAppBackButton != nullptr) moreAppBackButton->removeFromParent(true);
    moreAppBackButton = nullptr;
    hideMoreApp();
    if (headerLabel != nullptr) headerLabel->setString(localText("OTHER_TAG"));
    showBanner();
}

// The texts were stored when each was made; left alone they would go out in
// the old language at the next trip to the background. Each is made again the
// way its writer made it: the first message for a contact still locked, else
// the next message or the mail that comes before it.
void GameScene::storeNoticeTexts() {
    DataManager* data = DataManager::getInstance();
    DataManager::SaveGroup group;  // one sync for all of them
    const int gender = game->gender;
    for (int p = 0; p < Game::kContactSlots; ++p) {
        const int contact = game->contactOrder[p];
        if (contact < 0 || contact >= Game::kContactSlots) continue;
        const std::string key = conversation::keys::contactKey(conversation::keys::kNotiText,
                                                               conversation::playerLetter(gender), contact);
        messageManager* manager = p < game->_contectNum ? managers[p].get() : nullptr;
        if (manager == nullptr) {
            data->saveData(key, conversation::firstMessageNotice(gender, contact), true);
            continue;
        }
        if (manager->isEnd) continue;
        data->saveData(key, talkNames[contact] + " : " + manager->getQ(), true);
        manager->checkNotiMail(0);
    }
}

void GameScene::pushBtnCallback(stage::Ref*) {
    const bool on = !gamekeys::load(gamekeys::kNoticesOn);
    gamekeys::save(gamekeys::kNoticesOn, on);
    if (pushImage != nullptr) pushImage->setImage(on ? kPushOn : kPushOff);
}

void GameScene::languageBtnCallback(stage::Ref*, int index) {
    if (index < 0 || index > 3) {
        stage::log("GameScene: no language %d", index);
        return;
    }
    gamekeys::save(gamekeys::kLanguage, index);
    game->selectLanguage = index;
    LocaleManager::getInstance()->changeLanguage();
    setText(game->gender);
    for (int p = 0; p < game->_contectNum; ++p)
        if (managers[p]) managers[p]->changeLanguage();
    storeNoticeTexts();

    // Every node goes, the open viewer, dialogs and promotion with it; a card
    // drawn by a conversation engine is closed first so that it forgets its nodes.
    for (int p = 0; p < game->_contectNum; ++p)
        if (managers[p]) managers[p]->closeProfile();
    removeAllChildren(true);
    forgetRemovedNodes();
    setupFooterNode();
    setupTalkSelectNode(false);
    setupFriendNode(false);
    setupGiftNode(false);
    setupOtherNode();
    setupSaveNotice();
    currentTab = -1;
    ChangeNodeBtnCallback(nullptr, 3);
}

void GameScene::forgetRemovedNodes() {
    nextChapterLayer = nullptr;
    giftScene = nullptr;
    giftOpen = false;
    dialogNode = nullptr;
    iapDialogNode = nullptr;
    moreAppBackButton = nullptr;
    talkLayer = nullptr;
    talkOpen = false;
    saveNotice = nullptr;
    giftButtons.clear();
    nativeSlots.clear();
}

void GameScene::iapBtnCallback(stage::Ref*, int type) {
    switch (type) {
        case 0:
            if (!adsRemoved()) setupIapDialog(false);
            break;
        case 3:
            if (!gamekeys::load(gamekeys::kNewbiePack)) setupIapDialog(true);
            break;
        case 2: game->restoreProduct(); break;
        case 1:
            game->restoreProduct();
            game->purchaseProduct(Game::kRemoveAdsProduct);
            closeBtnCallback(nullptr, 1);
            break;
        case 4:
            game->purchaseProduct(Game::kNewbiePackProduct);
            closeBtnCallback(nullptr, 1);
            break;
        default: break;
    }
}

// ---- Purchases ------------------------------------------------------------------------

void GameScene::markBought(SmartButton* button) {
    if (button != nullptr) button->loadNormalImage(languageFolder() + kBoughtImage);
}

// Game has stored and unlocked the product by now; the buttons show what is bought.
void GameScene::showPurchases() {
    if (adsRemoved()) markBought(removeAdsButton);
    if (gamekeys::load(gamekeys::kNewbiePack)) markBought(starterPackButton);
}

void GameScene::onInAppPurchaseSuccess(const stage::PurchaseProduct&) { showPurchases(); }

void GameScene::onInAppPurchaseRestored(const stage::PurchaseProduct&) { showPurchases(); }
