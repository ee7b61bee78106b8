// The conversation screen's fixed parts, its build step, the per-frame
// refresh that rebuilds the timeline when the engine delivered something,
// and closing by the back button or a swipe to the right.
#include "screens/TalkLayer.h"

#include <cstdio>

#include "app/Game.h"
#include "app/Layout.h"
#include "conversation/ConversationKeys.h"
#include "conversation/ScriptTables.h"
#include "conversation/messageManager.h"
#include "screens/ReaderLabels.h"
#include "monetisation/CommonFunction.h"
#include "services/DataManager.h"
#include "services/GameKeys.h"
#include "services/LocaleManager.h"
#include "stage/Action.h"
#include "stage/Log.h"
#include "stage/Semantics.h"

namespace {

constexpr int kTalkNodeZ = 3005;
constexpr int kTalkBackgroundZ = 3004;
constexpr int kFixedZ = 3006;
constexpr int kMeterZ = 3007;
// Over everything of the conversation but its dialogs.
constexpr int kTalkSaveNoticeZ = 3011;
// The percentage sits half on the white frame and half on the fill, so it is
// drawn dark: white text vanished on the frame's empty part.
constexpr stage::Color kHeartLabelColor(40, 20, 30);
using conversation::kMultiMailContact;
// A swipe starts following a move back to the left only this far out,
// and closes the screen only from this far out.
constexpr float kSwipeFollowLeft = 10.0f;
constexpr float kSwipeClose = 80.0f;

std::string formatted(const char* pattern, const char* letter, int number) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, letter, number);
    return text;
}

}  // namespace

TalkLayer* TalkLayer::create(int contactTag, const std::string& contactName, messageManager* manager) {
    auto* layer = new TalkLayer();
    if (!layer->init(contactTag, contactName, manager)) {
        stage::log("TalkLayer: could not be built for contact tag %d", contactTag);
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

TalkLayer::~TalkLayer() = default;

bool TalkLayer::init(int tag, const std::string& name, messageManager* contactManager) {
    if (contactManager == nullptr) return false;
    setName(kLayerName);
    game = Game::getInstance();
    contactTag = tag;
    contactName = name;
    manager = contactManager;
    closed = false;
    // The player is looking at the conversation now.
    manager->Readed(true);
    readMarkShown = false;
    extraHeight = lastExtraHeight = 0;
    swipeEnabled = videoPending = giftSceneShowing = giftRequested = refreshRequested = false;
    heartEffect = 0;
    questionShown = endShown = mailShown = mail2Shown = mail3Shown = false;
    statusBarHeight = CommonFunction::getInstance()->getStatusBar();

    setuptalkNode();
    scrollView->setInnerContainerPosition({0.0f, 0.0f});
    // Under the heart meter, which hangs below the header.
    saveNotice = stage::make<SaveFailedNotice>(heartFrame->boundingBox().minY());
    addChild(saveNotice, kTalkSaveNoticeZ);
    saveNotice->refresh();

    endShown = manager->isEnd;
    mailShown = manager->mailFlag;
    if (contactTag - 1 == kMultiMailContact) {
        const char* letter = conversation::playerLetter(game->gender);
        DataManager* data = DataManager::getInstance();
        mail2Shown = data->loadData(conversation::keys::genderKey(conversation::keys::kMailFlag2, letter).c_str(),
                                    false, true);
        mail3Shown = game->gender == 0 && data->loadData(conversation::keys::kMailFlag3, false, true);
    }
    setupScrollView(true);
    scrollView->setInnerContainerPosition({0.0f, 0.0f});

    // The scroll view's own listener does not swallow, so this one hears the
    // same touch. The end of a touch goes to the cancel handler, which
    // finishes the swipe.
    auto* listener = stage::make<stage::TouchListener>();
    listener->onBegan = [this](const stage::Touch& touch) { return onTouchBegan(touch); };
    listener->onMoved = [this](const stage::Touch& touch) { onTouchMoved(touch); };
    listener->onEnded = [this](const stage::Touch& touch) { onTouchCancelled(touch); };
    scrollView->addTouchListener(listener);

    storeNoticeText(" : ");
    return true;
}

void TalkLayer::storeNoticeText(const char* separator) {
    const std::string key = formatted(conversation::keys::kNotiText, conversation::playerLetter(game->gender),
                                      contactTag - 1);
    DataManager::getInstance()->saveData(key, contactName + separator + manager->getQ(), true);
}

// ---- Fixed parts ---------------------------------------------------------------

void TalkLayer::setuptalkNode() {
    talkNode = stage::make<stage::Node>();
    talkNode->setName("talkScreen");
    addChild(talkNode, kTalkNodeZ);
    buildBackground();
    buildHeader();
    buildFooter();
    buildHeartMeter();
    setupScrollView(false);
}

void TalkLayer::buildBackground() {
    const std::string file =
        formatted("TL/TL_wallimages/profile_tl_bg_%s_%02d.png", conversation::playerLetter(game->gender), contactTag);
    wallpaper = SmartButton::create(file, file);
    wallpaper->setName(kChooserCoverName);
    wallpaper->setTag(0);
    // Tapping the background closes the chooser.
    wallpaper->setClickListener([this](stage::Ref* sender) { massageBtnCallback(sender, 0); });
    const stage::Size size = wallpaper->contentSize();
    const bool tablet = layout::deviceIsTablet();
    float scale = 1.0f;
    if (tablet && size.width > 0.0f) {
        scale = Game::SCREEN_SIZE.width / size.width;
    } else if (!tablet && size.height > 0.0f) {
        scale = (Game::SCREEN_SAFE_TOP - Game::SCREEN_SAFE_BOTTOM) / size.height;
    }
    wallpaper->setScale(scale);
    wallpaper->setZoomScale(0.0f);
    wallpaper->setPosition(Game::SCREEN_CENTER);
    // The background covers the main scene and only closes the chooser, which
    // the message button also does: the reader hears neither it nor what it covers.
    wallpaper->semantics().modal = true;
    talkNode->addChild(wallpaper, kTalkBackgroundZ);
}

void TalkLayer::buildHeader() {
    const stage::Vec2 center = Game::SCREEN_CENTER;
    header = stage::make<stage::Sprite>("home/header_bg.png");
    header->setName("talkHeader");
    const stage::Size size = header->contentSize();
    if (size.width > 0.0f) header->setScale(wallpaper->boundingBox().size.width / size.width, 1.0f);
    float y = Game::SCREEN_SAFE_TOP - size.height * 0.5f - statusBarHeight;
    // A tall band above the safe area (a notch) already keeps the status bar clear.
    if (Game::SCREEN_SIZE.height - Game::SCREEN_SAFE_TOP > 90.0f) y = Game::SCREEN_SAFE_TOP;
    header->setPosition(center.x, y);
    talkNode->addChild(header, kFixedZ);
    headerBottom = y - header->boundingBox().size.height * 0.5f;

    SmartButton* back = SmartButton::create("talk/btn_back.png");
    back->setName(kBackButtonName);
    back->setTag(0);
    back->setClickListener([this](stage::Ref* sender) { closeBtnCallback(sender, 0); });
    back->setPosition(40.0f, y);
    stage::describe(back, stage::SemanticRole::Button, localText("READER_BACK"));
    talkNode->addChild(back, kFixedZ);

    auto* title = stage::make<stage::Label>(contactName, localised("TEXT_FILE_B"), 25.0f);
    title->setName("talkTitle");
    title->setPosition(center.x, y - 8.0f);
    title->semantics().role = stage::SemanticRole::Heading;
    // Grows with the player's text size between the back button and the heart
    // meter, and below the safe top.
    layout::growText(title, 25.0f, {360.0f, std::max(1.0f, 2.0f * (Game::SCREEN_SAFE_TOP - title->position().y))});
    talkNode->addChild(title, kFixedZ);
}

void TalkLayer::buildFooter() {
    const stage::Vec2 center = Game::SCREEN_CENTER;
    footer = stage::make<stage::Sprite>("footer/footer_bg.png");
    footer->setName("talkFooter");
    const stage::Size size = footer->contentSize();
    if (size.width > 0.0f) footer->setScale(wallpaper->boundingBox().size.width / size.width, 1.0f);
    footer->setAnchorPoint({0.5f, 0.0f});
    footer->setPosition(center.x, Game::SCREEN_SAFE_BOTTOM);
    talkNode->addChild(footer, kFixedZ);

    messageButton = SmartButton::create(localised("TL/TL_massage_off.png"), localised("TL/TL_massage_on.png"));
    messageButton->setName(kMessageButtonName);
    messageButton->setTag(1);
    messageButton->setClickListener([this](stage::Ref* sender) { massageBtnCallback(sender, 1); });
    stage::describe(messageButton, stage::SemanticRole::Button, localText("READER_REPLY"));
    messageButton->setAnchorPoint({0.5f, 1.0f});
    messageButton->setPosition(center.x - 2.0f, footer->position().y + footer->boundingBox().size.height - 10.0f);
    talkNode->addChild(messageButton, kFixedZ);
}

void TalkLayer::buildHeartMeter() {
    heartFrame = stage::make<stage::Sprite>("TL/tl_hart_frame.png");
    heartFrame->setName("heartFrame");
    heartFrame->setPosition(Game::SCREEN_SIZE.width - 50.0f - heartFrame->contentSize().width * 0.5f, headerBottom);
    talkNode->addChild(heartFrame, kFixedZ);

    heartTimer = stage::make<stage::ProgressBar>(manager->motion >= 50 ? "TL/tl_hart_max.png" : "TL/tl_hart_M_max.png");
    heartTimer->setName("heartTimer");
    heartTimer->setMidpoint({0.0f, 0.0f});
    heartTimer->setBarChangeRate({0.0f, 1.0f});
    heartTimer->setPercentage(0.0f);
    heartTimer->setPosition(heartFrame->position());
    talkNode->addChild(heartTimer, kMeterZ);

    heartLabel = stage::make<stage::Label>("", localised("TEXT_FILE"), 25.0f);
    heartLabel->setName(kHeartLabelName);
    heartLabel->setTextColor(kHeartLabelColor);
    heartLabel->setPosition(heartFrame->position());
    stage::hideFromReader(heartLabel);
    talkNode->addChild(heartLabel, kMeterZ);
    showMotion();
}

void TalkLayer::showMotion() {
    if (heartLabel != nullptr) heartLabel->setString(std::to_string(manager->motion) + "%");
    if (heartFrame != nullptr) stage::describe(heartFrame, stage::SemanticRole::Image, reader::affection(manager->motion));
}

void TalkLayer::setHeartFill() {
    if (heartTimer == nullptr || heartTimer->sprite() == nullptr) return;
    heartTimer->sprite()->setImage(manager->motion >= 50 ? "TL/tl_hart_max.png" : "TL/tl_hart_M_max.png");
}

// ---- Frame ---------------------------------------------------------------------

void TalkLayer::refreshTimeline() {
    setupScrollView(true);
    scrollView->setInnerContainerPosition({0.0f, 0.0f});
}

void TalkLayer::update(float dt) {
    manager->update(dt);
    saveNotice->refresh();
    heartTimer->setPercentage(static_cast<float>(manager->motion));

    if (manager->answerRead && !readMarkShown) {
        readMarkShown = true;
        refreshTimeline();
    }
    const bool pending = manager->messageReady() && !manager->isAnswered;
    if (pending && !questionShown && !manager->isEnd) {
        manager->Readed(true);
        refreshTimeline();
    } else if (manager->isEnd && !endShown) {
        manager->Readed(true);
        endShown = true;
        refreshTimeline();
    }
    if (!mailShown && manager->mailFlag) {
        manager->Readed(true);
        mailShown = true;
        refreshTimeline();
    }
    if (contactTag - 1 == kMultiMailContact) {
        const char* letter = conversation::playerLetter(game->gender);
        DataManager* data = DataManager::getInstance();
        if (!mail2Shown) {
            manager->Readed(true);
            if (data->loadData(conversation::keys::genderKey(conversation::keys::kMailFlag2, letter).c_str(), false,
                               true)) {
                mail2Shown = true;
                refreshTimeline();
            }
        }
        if (game->gender == 0 && !mail3Shown) {
            manager->Readed(true);
            if (data->loadData(conversation::keys::kMailFlag3, false, true)) {
                mail3Shown = true;
                refreshTimeline();
            }
        }
    }
    if (gamekeys::load(gamekeys::kReviewSee) == 1) setupReview(0);
}

// ---- Closing ---------------------------------------------------------------------

void TalkLayer::slideOut(float seconds) {
    runAction(stage::sequence(stage::make<stage::MoveBy>(seconds, stage::Vec2(Game::SCREEN_SIZE.width, 0.0f)),
                              stage::make<stage::Call>([this] { closed = true; })));
}

void TalkLayer::closeBtnCallback(stage::Ref*, int tag) {
    switch (tag) {
        case 0:
            slideOut(0.15f);
            break;
        case 1:
            if (mailNode != nullptr) {
                mailNode->removeFromParent(true);
                mailNode = nullptr;
                mailScroll = nullptr;
                mailCloseButton = nullptr;
            }
            break;
        case 2:
            if (reviewNode != nullptr) {
                reviewNode->removeFromParent(true);
                reviewNode = nullptr;
            }
            break;
        default:
            stage::log("TalkLayer: no close button %d", tag);
    }
}

bool TalkLayer::onTouchBegan(const stage::Touch& touch) {
    if (giftSceneShowing) return false;
    touchStartX = touch.location.x;
    touchStartPosition = position();
    return true;
}

// The layer follows the finger from where the touch began. Which way the
// finger last went decides the flag: a move back to the left (once the layer
// is out by more than 10) marks the swipe as taken back, a move to the right
// clears that again.
void TalkLayer::onTouchMoved(const stage::Touch& touch) {
    const float step = touch.location.x - touch.previousLocation.x;
    const float x = touchStartPosition.x + (touch.location.x - touchStartX);
    if (step > 0.0f) {
        setPositionX(x);
        movedLeft = false;
    } else if (step < 0.0f && position().x > kSwipeFollowLeft) {
        setPositionX(x);
        movedLeft = true;
    }
}

void TalkLayer::onTouchEnded(const stage::Touch&) {}

void TalkLayer::onTouchCancelled(const stage::Touch&) {
    if (!swipeEnabled || giftSceneShowing) return;
    finishSwipe();
}

void TalkLayer::finishSwipe() {
    if (position().x > kSwipeClose && !movedLeft) {
        slideOut(0.3f);
    } else {
        runAction(stage::make<stage::MoveTo>(0.1f, stage::Vec2(0.0f, position().y)));
    }
}

// ---- Overlays and the gift viewer ----------------------------------------------

void TalkLayer::iconBtnCallback(stage::Ref*) { manager->ShowProfileNode(this, false); }

void TalkLayer::coverBtnCallback(stage::Ref*) {}

void TalkLayer::resetFromGiftScene() {
    giftSceneShowing = false;
    if (scrollView != nullptr) scrollView->setTouchEnabled(true);
}
