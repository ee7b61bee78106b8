#include "conversation/StoredEnding.h"
#include "screens/GiftScene.h"

#include <algorithm>
#include <cstdio>

#include "app/Game.h"
#include "app/Layout.h"
#include "conversation/ConversationKeys.h"
#include "conversation/ScreenShare.h"
#include "conversation/ScriptTables.h"
#include "monetisation/AdsManager.h"
#include "monetisation/CommonFunction.h"
#include "services/DataManager.h"
#include "services/GameKeys.h"
#include "services/LocaleManager.h"
#include "services/SmartButton.h"
#include "stage/Action.h"
#include "stage/Label.h"
#include "stage/Log.h"
#include "stage/Renderer.h"
#include "stage/Touch.h"

int32_t GiftScene::myNo = 0;
std::string GiftScene::myName;
std::string GiftScene::_frontPageName;
int32_t GiftScene::isFinished = 0;

namespace {

constexpr const char* kIndicatorOff = "present/illust/indicator_off.png";
constexpr const char* kIndicatorOn = "present/illust/indicator_on.png";
constexpr const char* kScreenshotFile = "screenshot.png";
constexpr int kContentZ = 3005;
constexpr int kHeaderItemZ = 3006;
constexpr int kFooterZ = 3010;
constexpr int kIndicatorZ = 3015;
constexpr int kPagesZ = 3003;
// The tap timer stops counting just above one second: only "at least half a second" matters.
constexpr float kTapTimerCap = 1.0f;
// How far above the screen the hidden header waits.
constexpr float kHeaderHiddenLift = 85.0f;
constexpr float kHeaderSlideSeconds = 0.2f;
constexpr float kSwipeSlideSeconds = 0.1f;
// The title starts 30 units right of the back arrow's centre, or further when
// the arrow's picture is wider than that leaves room for, so the two never touch.
constexpr float kTitleAfterBack = 30.0f;
constexpr float kTitleClearOfArrow = 8.0f;


std::string pictureName(const char* pattern, int number) {
    char name[96];
    std::snprintf(name, sizeof name, pattern, Game::getInstance()->gender == 1 ? "F" : "M", number);
    return name;
}

// A uniform scale that gives `height`, narrowed so the picture is never wider
// than `width` (a tall phone would otherwise crop its sides); 1 for a missing picture.
float scaleToFit(const stage::Node* node, float width, float height) {
    const stage::Size own = node->contentSize();
    if (own.width <= 0.0f || own.height <= 0.0f) return 1.0f;
    return std::min(height / own.height, width / own.width);
}

}  // namespace

GiftScene* GiftScene::createGiftScene(int contact, const std::string& name, const std::string& title, int mode,
                                      CloseCallback close) {
    auto* scene = new GiftScene();
    if (!scene->init(contact, name, title, mode, std::move(close))) {
        stage::log("GiftScene: could not be built");
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool GiftScene::init(int contact, const std::string& name, const std::string& title, int mode,
                     CloseCallback close) {
    setName("GiftScene");
    myNo = contact;
    myName = name;
    _frontPageName = title;
    isFinished = mode;
    closeCallback_ = std::move(close);
    ads_ = AdsManager::getInstance();

    root_ = stage::make<stage::Node>();
    root_->setName("giftRoot");
    addChild(root_, kContentZ);
    auto* black = stage::make<stage::ColorLayer>(stage::Color(0, 0, 0), Game::SCREEN_SIZE.width,
                                                 Game::SCREEN_SIZE.height);
    root_->addChild(black, 3000);
    buildHeader(root_);
    buildFooter(root_);
    buildIndicators(root_);
    buildPages(root_);

    currentPage_ = 0;
    reportCompletion();
    if (isFinished == 2) {
        pageView_->setCurrentPageIndex(1);
        currentPage_ = 1;
        showPageLights(1);
    }

    tapTimer_ = 0.0f;
    listenForSwipes();
    scheduleUpdate();
    return true;
}

void GiftScene::buildHeader(stage::Node* root) {
    const stage::Size screen = Game::SCREEN_SIZE;
    header_ = stage::make<stage::Node>();
    header_->setName("giftHeader");
    root->addChild(header_, kContentZ);

    auto* bar = stage::make<stage::Sprite>("home/header_bg.png");
    const stage::Size barSize = bar->contentSize();
    if (barSize.width > 0.0f) bar->setScaleX(screen.width / barSize.width);
    // Nearly opaque: the white title must stand out from the picture under the bar.
    bar->setOpacity(230);
    bar->setAnchorPoint({0.5f, 1.0f});
    bar->setPosition(Game::SCREEN_CENTER.x, Game::SCREEN_SAFE_TOP);
    header_->addChild(bar, kContentZ);
    const float rowY = bar->position().y - barSize.height * 0.5f;

    // The visible arrow is a plain sprite; the wider invisible button over it takes the tap.
    SmartButton* back = SmartButton::create("talk/btn_back.png");
    back->setName("giftBack");
    back->setOpacity(0);
    back->setScaleX(1.5f);
    back->setPosition(40.0f, rowY);
    back->setClickListener([this](stage::Ref*) { close(); });
    header_->addChild(back, kHeaderItemZ);
    auto* arrow = stage::make<stage::Sprite>("talk/btn_back_backup.png");
    arrow->setName("giftBackArrow");
    arrow->setPosition(back->position());
    header_->addChild(arrow, kHeaderItemZ);

    LocaleManager* locale = LocaleManager::getInstance();
    auto* titleLabel = stage::make<stage::Label>(_frontPageName, locale->getResourceName("TEXT_FILE"), 20.0f);
    titleLabel->setName("giftTitle");
    titleLabel->setAnchorPoint({0.0f, 0.5f});
    const float titleOffset = std::max(kTitleAfterBack, arrow->contentSize().width * 0.5f + kTitleClearOfArrow);
    titleLabel->setPosition(back->position().x + titleOffset, Game::SCREEN_SAFE_TOP - barSize.height * 0.5f);
    header_->addChild(titleLabel, kHeaderItemZ);

    auto* nameLabel = stage::make<stage::Label>(myName, locale->getResourceName("TEXT_FILE_B"), 25.0f);
    nameLabel->setName("giftName");
    nameLabel->setPosition(bar->position().x, titleLabel->position().y);
    header_->addChild(nameLabel, kHeaderItemZ);

    SmartButton* share = SmartButton::create("present/btn_twitter.png");
    share->setName("giftShare");
    share->setPosition(screen.width - 40.0f, rowY);
    share->setClickListener([this](stage::Ref* sender) { tweetBtnCallback(sender); });
    header_->addChild(share, kHeaderItemZ);
}

void GiftScene::buildFooter(stage::Node* root) {
    footer_ = stage::make<stage::Node>();
    footer_->setName("giftFooter");
    root->addChild(footer_, kContentZ);

    auto* bar = stage::make<stage::Sprite>("footer/footer_bg.png");
    const float width = bar->contentSize().width;
    const float scale = width > 0.0f ? Game::SCREEN_SIZE.width / width : 1.0f;
    bar->setAnchorPoint({0.5f, 0.0f});
    bar->setScaleX(scale);
    bar->setPosition(Game::SCREEN_CENTER.x, Game::SCREEN_SAFE_BOTTOM);
    footer_->addChild(bar, kFooterZ);

    // Keeps touches on the footer off the page below.
    SmartButton* cover = SmartButton::create("footer/footer_bg.png");
    cover->setName("giftFooterCover");
    cover->setOpacity(0);
    cover->setAnchorPoint({0.5f, 0.0f});
    cover->setScaleX(scale);
    cover->setPosition(bar->position());
    cover->setClickListener([](stage::Ref*) {});
    footer_->addChild(cover, kFooterZ);
}

void GiftScene::buildIndicators(stage::Node* root) {
    const stage::Vec2 at(Game::SCREEN_CENTER.x, Game::SCREEN_SAFE_BOTTOM + 150.0f);
    indicators_[0] = stage::make<stage::Sprite>(kIndicatorOff);
    indicators_[0]->setName("giftIndicator0");
    indicators_[0]->setPosition(at);
    root->addChild(indicators_[0], kIndicatorZ);
    if (isFinished > 0) {
        indicators_[0]->setPositionX(at.x - 50.0f);
        indicators_[1] = stage::make<stage::Sprite>(kIndicatorOn);
        indicators_[1]->setName("giftIndicator1");
        indicators_[1]->setPosition(at.x + 50.0f, at.y);
        root->addChild(indicators_[1], kIndicatorZ);
    }
}

void GiftScene::buildPages(stage::Node* root) {
    pageView_ = stage::make<stage::PageView>();
    pageView_->setName("giftPages");
    pageView_->setContentSize(Game::SCREEN_SIZE);
    pageView_->setPosition(Game::SCREEN_CENTER.x - Game::SCREEN_SIZE.width * 0.5f,
                           Game::SCREEN_CENTER.y - Game::SCREEN_SIZE.height * 0.5f);
    pageView_->setSwallowTouches(false);
    root->addChild(pageView_, kPagesZ);

    const float band = Game::SCREEN_SAFE_TOP - Game::SCREEN_SAFE_BOTTOM;
    pageView_->addPage(makePage(pictureName("massage_profile/massage_profile_%s_%02d.png", myNo + 1), band - 100.0f));
    if (isFinished > 0) {
        auto* footerPicture = stage::make<stage::Sprite>("footer/footer_bg.png");
        const float footerHeight = footerPicture->contentSize().height;
        pageView_->addPage(makePage(pictureName("present/gift/massage_profile2_%s_%02d.png", myNo + 1),
                                    Game::SCREEN_SAFE_TOP - 100.0f - Game::SCREEN_SAFE_BOTTOM - footerHeight));
    }
    pageView_->setPageTurnListener([this](stage::PageView*, int page) {
        if (isFinished == 0) return;
        currentPage_ = page;
        showPageLights(page);
    });
}

stage::Node* GiftScene::makePage(const std::string& picture, float pictureHeight) {
    const stage::Size screen = Game::SCREEN_SIZE;
    const float band = Game::SCREEN_SAFE_TOP - Game::SCREEN_SAFE_BOTTOM;
    auto* page = stage::make<stage::Node>();
    page->setName("giftPage" + std::to_string(pageView_->pageCount()));

    // The whole page is the header toggle; drags still reach the page view and the swipe.
    SmartButton* tapArea = SmartButton::create("profile/bg_blackout.png");
    tapArea->setName("giftTapArea" + std::to_string(pageView_->pageCount()));
    tapArea->setOpacity(0);
    tapArea->setScale(screen.width, band);
    tapArea->setPosition(Game::SCREEN_CENTER.x, Game::SCREEN_SAFE_BOTTOM + band * 0.5f);
    tapArea->setSwallowTouches(false);
    tapArea->setClickListener([this](stage::Ref*) { toggleHeader(); });
    page->addChild(tapArea);

    if (layout::deviceIsTablet()) {
        auto* backdrop = stage::make<stage::Sprite>("Ads/black.png");
        backdrop->setScale(screen.width, Game::SCREEN_SAFE_TOP);
        backdrop->setPosition(Game::SCREEN_CENTER);
        page->addChild(backdrop, 3001);
    }

    auto* illustration = stage::make<stage::Sprite>(picture);
    illustration->setName("giftPicture" + std::to_string(pageView_->pageCount()));
    illustration->setScale(scaleToFit(illustration, screen.width, pictureHeight));
    illustration->setAnchorPoint({0.5f, 0.0f});
    illustration->setPosition(Game::SCREEN_CENTER.x, Game::SCREEN_SAFE_BOTTOM + 100.0f);
    page->addChild(illustration, 3003);
    return page;
}

// The attribution service hears each new count of ended stories over both genders once.
void GiftScene::reportCompletion() {
    int ended = 0;
    for (const char* letter : {"M", "F"}) {
        for (int contact = 0; contact < conversation::kContactCount; ++contact) {
            if (conversation::storedEnded(letter, contact)) ++ended;
        }
    }
    if (gamekeys::load(gamekeys::kSentTrackingCount) >= ended) return;
    gamekeys::save(gamekeys::kSentTrackingCount, ended);
    char event[32];
    std::snprintf(event, sizeof event, "complete_%d", ended);
    Game::getInstance()->trackAttributionEvent(event);
}

void GiftScene::showPageLights(int page) {
    if (indicators_[1] == nullptr) return;
    indicators_[0]->setImage(page == 1 ? kIndicatorOn : kIndicatorOff);
    indicators_[1]->setImage(page == 1 ? kIndicatorOff : kIndicatorOn);
}

void GiftScene::toggleHeader() {
    if (tapTimer_ < kTapInterval) return;
    tapTimer_ = 0.0f;
    header_->stopAllActions();
    if (header_->position().y != 0.0f) {
        header_->runAction(stage::make<stage::MoveTo>(kHeaderSlideSeconds, stage::Vec2(0.0f, 0.0f)));
    } else {
        const float lift = Game::SCREEN_SIZE.height - Game::SCREEN_SAFE_TOP + kHeaderHiddenLift;
        header_->runAction(stage::make<stage::MoveTo>(kHeaderSlideSeconds, stage::Vec2(0.0f, lift)));
    }
}

void GiftScene::update(float dt) {
    ads_->update(dt, this);
    if (tapTimer_ <= kTapTimerCap) tapTimer_ += dt;
    Game::getInstance()->imobileWithDelate(dt);
}

// ---- Swipe to close ---------------------------------------------------------------

void GiftScene::listenForSwipes() {
    auto* listener = stage::make<stage::TouchListener>();
    listener->swallowTouches = false;
    listener->onBegan = [this](const stage::Touch& touch) { return onTouchBegan(touch); };
    listener->onMoved = [this](const stage::Touch& touch) { onTouchMoved(touch); };
    listener->onEnded = [this](const stage::Touch& touch) { onTouchEnded(touch); };
    addTouchListener(listener);
}

bool GiftScene::onTouchBegan(const stage::Touch& touch) {
    touchStartX_ = touch.location.x;
    layerStart_ = position();
    return true;
}

void GiftScene::onTouchMoved(const stage::Touch& touch) {
    if (currentPage_ > 0) return;
    const float moved = touch.location.x - touchStartX_;
    if (moved > 0.0f) {
        setPositionX(layerStart_.x + moved);
        swiped_ = false;
    } else if (moved < 0.0f && position().x - 10.0f > 0.0f) {
        setPositionX(layerStart_.x + moved);
        swiped_ = true;
    }
}

void GiftScene::onTouchEnded(const stage::Touch&) {
    if (position().x > kSwipeCloseDistance && !swiped_ && pageView_->currentPageIndex() == 0) {
        const stage::Vec2 away(position().x + Game::SCREEN_SIZE.width, position().y);
        runAction(stage::make<stage::Sequence>(std::vector<stage::Action*>{
            stage::make<stage::MoveTo>(kSwipeSlideSeconds, away), stage::make<stage::Call>([this] { close(); })}));
    } else if (position() != stage::Vec2(0.0f, 0.0f)) {
        runAction(stage::make<stage::MoveTo>(kSwipeSlideSeconds, stage::Vec2(0.0f, 0.0f)));
    }
}

void GiftScene::close() {
    // Twice (a back tap during the swipe's slide) would close the next viewer too.
    if (closing_) return;
    closing_ = true;
    runAction(stage::make<stage::Call>([this] {
        if (closeCallback_) closeCallback_(this);
    }));
}

// ---- Share ------------------------------------------------------------------------

void GiftScene::tweetBtnCallback(stage::Ref*) {
    stage::captureScreen(
        [](bool succeeded, const std::string&) {
            if (!succeeded) {
                stage::log("GiftScene: the screenshot failed; nothing is shared");
                return;
            }
            conversation::shareScreenCapture(kScreenshotFile);
        },
        kScreenshotFile);
}
