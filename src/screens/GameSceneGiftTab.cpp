// The gift tab of the main scene: one album cell per unlock position with the
// contact's name, "new" until opened and "complete" after a good ending; the
// tab's badge; opening and closing the gift viewer; the sequel promotion once
// every story of a gender has ended.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/Game.h"
#include "conversation/ConversationKeys.h"
#include "conversation/ScriptTables.h"
#include "conversation/StoredEnding.h"
#include "screens/GameScene.h"
#include "screens/GiftScene.h"
#include "screens/NextChapterLayer.h"
#include "services/DataManager.h"
#include "services/GameKeys.h"
#include "services/LocaleManager.h"
#include "stage/Log.h"

namespace {

constexpr int kSlots = 10;
constexpr int kCellZ = 3006;
constexpr int kMarkZ = 3007;
constexpr int kViewerZ = 3020;
constexpr int kPromotionZ = 8000;
// A story that ends with at least this much affection ends well.
constexpr int kGoodEndingMotion = 80;

// Column offsets of the ten cells in rows of 3, 2, 3, 2, in units of dx (the
// rows of two sit between the columns of the rows of three), and their rows.
constexpr float kCellColumn[kSlots] = {-1.0f, 0.0f, 1.0f, -0.5f, 0.5f, -1.0f, 0.0f, 1.0f, -0.5f, 0.5f};
constexpr int kCellRow[kSlots] = {0, 0, 0, 1, 1, 2, 2, 2, 3, 3};
// Below a cell: its name, 20 under the edge, and a gap.
constexpr float kGiftNameRoom = 45.0f;

std::string giftSeenKey(int gender, int contact) {
    return conversation::keys::contactKey(conversation::keys::kGiftSee, conversation::playerLetter(gender), contact);
}

bool giftSeen(int gender, int contact) {
    return DataManager::getInstance()->loadData(giftSeenKey(gender, contact).c_str(), false, true);
}

std::string cellPicture(int gender, int contact) {
    char name[64];
    std::snprintf(name, sizeof name, "present/Icon/present_icon_%s_%02d.png", gender == 1 ? "F" : "M", contact + 1);
    return name;
}

}  // namespace

bool GameScene::finishedWell(int position) {
    if (position < 0 || position >= game->_contectNum || !managers[position]) return false;
    return managers[position]->isEnd && managers[position]->motion >= kGoodEndingMotion;
}

void GameScene::setupGiftNode(bool rebuild) {
    giftButtons.clear();
    if (rebuild && giftNode != nullptr) removeChild(giftNode, true);
    giftNode = stage::make<stage::Node>();
    giftNode->setName("giftNode");
    giftNode->setVisible(currentTab == 2);
    addChild(giftNode, kContentZ);

    // A one-unit picture stretched over the safe band.
    auto* background = stage::make<stage::Sprite>("other/bg.jpg");
    background->setScale(Game::SCREEN_SIZE.width, Game::SCREEN_SAFE_TOP - Game::SCREEN_SAFE_BOTTOM);
    background->setPosition(Game::SCREEN_CENTER);
    giftNode->addChild(background, kContentZ);

    auto* menu = stage::make<stage::Menu>();
    menu->setName("giftMenu");
    menu->setPosition(0.0f, 0.0f);
    giftNode->addChild(menu, kCellZ);
    const float cellScale = Game::isTallScreenSize() ? 1.0f : 0.8f;
    for (int i = 0; i < kSlots; ++i) addGiftCell(menu, i, cellScale);
    placeGiftCells(menu);

    const float markOffset = Game::isTallScreenSize() ? 40.0f : 20.0f;
    const std::string font = LocaleManager::getInstance()->getResourceName("TEXT_FILE");
    for (int i = 0; i < kSlots; ++i) {
        const int contact = contactOrder[i];
        stage::Node* cell = menu->childByName("giftCell" + std::to_string(i));
        const stage::Size cellSize = cell->boundingBox().size;
        const bool unlocked = i < game->_contectNum;

        auto* name = stage::make<stage::Label>(unlocked ? names[contact] : "???", font, 20.0f);
        name->setName("giftName" + std::to_string(i));
        name->setColor(stage::Color(0, 0, 0));
        name->setPosition(cell->position().x, cell->position().y - (cellSize.height * 0.5f + 20.0f));
        giftNode->addChild(name, kCellZ);
        if (!unlocked) continue;

        if (!giftSeen(game->gender, contact)) {
            auto* mark = stage::make<stage::Sprite>("present/new.png");
            mark->setName("giftNew" + std::to_string(i));
            mark->setTag(i);
            mark->setPosition(cell->position() + stage::Vec2(cellSize.width * 0.5f, markOffset));
            giftNode->addChild(mark, kMarkZ);
            giftButtons.push_back(mark);
        }
        if (finishedWell(i)) {
            auto* mark = stage::make<stage::Sprite>("present/complete.png");
            mark->setName("giftComplete" + std::to_string(i));
            mark->setPosition(cell->position() + stage::Vec2(cellSize.width * 0.5f, -markOffset));
            giftNode->addChild(mark, kMarkZ);
        }
    }
    updateGiftNumLabel();
}

void GameScene::addGiftCell(stage::Menu* menu, int position, float cellScale) {
    const int contact = contactOrder[position];
    const std::string picture =
        position < game->_contectNum ? cellPicture(game->gender, contact) : std::string("present/album_lock.png");
    auto* cell = stage::make<stage::MenuItemImage>(
        picture, picture, [this, contact](stage::MenuItemImage* sender) { presentBtnCallback(sender, contact); });
    cell->setName("giftCell" + std::to_string(position));
    cell->setTag(position);
    cell->setScale(cellScale);
    menu->addItem(cell);
}

// Rows of 3, 2, 3, 2 under the header, spaced by the first cell's unscaled size.
void GameScene::placeGiftCells(stage::Menu* menu) {
    const stage::Size first = menu->childByName("giftCell0")->contentSize();
    const float w = std::floor(first.width);
    const float h = std::floor(first.height);
    const bool tablet = hostIsTablet();
    const float dx = std::floor((tablet ? 1.6f : 1.5f) * w);
    float dy = std::floor((tablet ? 1.1f : 1.5f) * h);
    const float top = listTop() - 15.0f - h * 0.5f;
    if (listsUnderNotice) {
        // Under the not-saved notice the rows close up to keep the last one
        // where it was, as far as a name stays clear of the cell under it.
        const float cellHeight = menu->childByName("giftCell0")->boundingBox().size.height;
        const float closest = cellHeight + kGiftNameRoom;
        dy = std::max(std::min(dy, closest), dy - SaveFailedNotice::kHeight / static_cast<float>(kCellRow[kSlots - 1]));
    }
    for (int i = 0; i < kSlots; ++i) {
        stage::Node* cell = menu->childByName("giftCell" + std::to_string(i));
        cell->setPosition(Game::SCREEN_CENTER.x + kCellColumn[i] * dx, top - static_cast<float>(kCellRow[i]) * dy);
    }
}

void GameScene::updateGiftNumLabel() {
    int unseen = 0;
    for (int p = 0; p < game->_contectNum && p < kSlots; ++p)
        if (!giftSeen(game->gender, contactOrder[p])) ++unseen;
    const bool shown = unseen > 0;
    if (giftBadge != nullptr) giftBadge->setVisible(shown);
    if (giftBadgeNumber != nullptr) {
        if (shown) giftBadgeNumber->setString(std::to_string(unseen));
        giftBadgeNumber->setVisible(shown);
    }
}

void GameScene::presentBtnCallback(stage::Ref*, int contact) {
    if (giftOpen) return;
    int position = -1;
    for (int p = 0; p < kSlots; ++p) {
        if (contactOrder[p] == contact) {
            position = p;
            break;
        }
    }
    // A number that is no contact's would name a viewer, a name and a stored
    // flag of a contact that does not exist.
    if (position < 0 || contact < 0 || contact >= kSlots) {
        stage::log("GameScene: no album cell for contact %d", contact);
        return;
    }
    if (position >= game->_contectNum) return;
    DataManager::getInstance()->saveData(giftSeenKey(game->gender, contact).c_str(), true, true);
    createGiftScene(contact, talkNames[contact], finishedWell(position) ? 1 : 0);
}

void GameScene::createGiftScene(int contact, const std::string& name, int mode) {
    GiftScene* viewer =
        GiftScene::createGiftScene(contact, name, LocaleManager::getInstance()->getString("GIFT_TAG", ""), mode,
                                   [this](stage::Ref* sender) { closeGiftScene(sender); });
    if (viewer == nullptr) return;
    // A second request while one is open replaces nothing: the open one stays the one to close.
    if (giftScene != nullptr) removeChild(giftScene, true);
    giftScene = viewer;
    addChild(viewer, kViewerZ);
    hideNativeAds();
    giftOpen = true;
}

void GameScene::closeGiftScene(stage::Ref*) {
    giftOpen = false;
    for (stage::Node* mark : giftButtons) {
        const int position = mark->tag();
        if (position >= 0 && position < kSlots && giftSeen(game->gender, contactOrder[position]))
            mark->setVisible(false);
    }

    const bool fromConversation = GiftScene::isFinished == 2;
    if (giftScene != nullptr) {
        removeChild(giftScene, true);
        giftScene = nullptr;
    }
    if (fromConversation) {
        // The review prompt falls due after the first gift seen from a conversation.
        if (gamekeys::load(gamekeys::kReviewSee) == 0) gamekeys::save(gamekeys::kReviewSee, 1);
    }
    resetConversationAfterGift();
    checkSequelPromotion();
    updateGiftNumLabel();
}

// Once every story of the current gender has ended: the promotion, once for
// the male player and then once for the female one.
void GameScene::checkSequelPromotion() {
    int ended = 0;
    for (int contact = 0; contact < kSlots; ++contact) {
        if (conversation::storedEnded(conversation::playerLetter(game->gender), contact)) ++ended;
    }
    stage::logDebug("hihi count:%d gender:%d", ended, game->gender);
    if (ended != kSlots) return;
    const bool maleShown = gamekeys::load(gamekeys::kSequelShownMale);
    const bool femaleShown = gamekeys::load(gamekeys::kSequelShownFemale);
    stage::logDebug("hihi:%d %d", maleShown ? 1 : 0, femaleShown ? 1 : 0);
    if (maleShown) {
        if (!femaleShown && game->gender == 1) {
            gamekeys::save(gamekeys::kSequelShownFemale, true);
            showNextChapterMenu();
        }
    } else if (game->gender == 0) {
        gamekeys::save(gamekeys::kSequelShownMale, true);
        showNextChapterMenu();
    }
}

void GameScene::showNextChapterMenu() {
    if (nextChapterLayer == nullptr) {
        nextChapterLayer = NextChapterLayer::create();
        nextChapterLayer->setUp();
        addChild(nextChapterLayer, kPromotionZ);
    }
    nextChapterLayer->show();
}
