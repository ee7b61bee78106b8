// The friend tab of the main scene: the player's row and one row per unlocked
// contact in unlock order, each opening its profile card; and the two actions
// a card confirms, the gender switch and the story retry.
#include <algorithm>
#include <cstdio>

#include "app/Game.h"
#include "app/Layout.h"
#include "screens/GameScene.h"
#include "services/DataManager.h"
#include "services/GameKeys.h"
#include "services/LocaleManager.h"
#include "stage/Log.h"
#include "stage/Semantics.h"

namespace {

constexpr const char* kRowOff = "home/home_friend_off.png";
constexpr const char* kRowOn = "home/home_friend_on.png";
constexpr const char* kSeparator = "home/list_Border.png";
constexpr int kBackgroundZ = 3001;
constexpr int kRowZ = 3005;
constexpr int kTextZ = 3006;
constexpr float kIconScale = 0.6f;
constexpr float kNameSize = 23.0f;
constexpr float kHeadingSize = 25.0f;
// The profile card's retry target that asks for a gender switch.
constexpr int kSwitchGenderTarget = -1;

// Both go by the icon picture's own width, not its width drawn at 0.6: by the
// drawn width the name would start on the icon's very edge.

// A black name from its left middle, beside an icon, grown with the player's
// text size as far as its row of `rowHeight` and the screen's edge allow.
stage::Label* makeName(const std::string& text, const stage::Sprite* icon, float rowHeight) {
    auto* label = stage::make<stage::Label>(text, textFont(), kNameSize);
    label->setColor(stage::Color(0, 0, 0));
    label->setAnchorPoint({0.0f, 0.5f});
    label->setPosition(icon->position() + stage::Vec2(icon->contentSize().width * 0.5f, 0.0f));
    layout::growText(label, kNameSize,
                     {std::max(1.0f, Game::SCREEN_SIZE.width - 20.0f - label->position().x), rowHeight - 4.0f});
    return label;
}

// An icon at 0.6 near the left edge of its row.
stage::Sprite* makeIcon(const std::string& file, float rowY) {
    auto* icon = stage::make<stage::Sprite>(file);
    icon->setScale(kIconScale);
    icon->setPosition(icon->contentSize().width * 0.5f + 8.0f, rowY);
    return icon;
}

stage::Sprite* makeSeparator(float y) {
    auto* line = stage::make<stage::Sprite>(kSeparator);
    const float width = line->contentSize().width;
    if (width > 0.0f) line->setScale(Game::SCREEN_SIZE.width / width, 1.0f);
    line->setPosition(Game::SCREEN_CENTER.x, y);
    return line;
}

}  // namespace

void GameScene::setupFriendNode(bool rebuild) {
    if (rebuild && friendNode != nullptr) removeChild(friendNode, true);
    const stage::Size screen = Game::SCREEN_SIZE;
    const stage::Vec2 center = Game::SCREEN_CENTER;
    friendNode = stage::make<stage::Node>();
    friendNode->setName("friendNode");
    friendNode->setVisible(currentTab == 0);
    addChild(friendNode, kContentZ);

    auto* background = stage::make<stage::Sprite>(kRowOff);
    const stage::Size backgroundSize = background->contentSize();
    if (backgroundSize.width > 0.0f && backgroundSize.height > 0.0f) {
        background->setScale(screen.width / backgroundSize.width,
                             (Game::SCREEN_SAFE_TOP - Game::SCREEN_SAFE_BOTTOM) / backgroundSize.height);
    }
    background->setColor(stage::Color(255, 255, 255));
    background->setPosition(center);
    friendNode->addChild(background, kBackgroundZ);

    // The section bar right under the header, fifty units high.
    auto* bar = stage::make<stage::Sprite>("home/home_Border_profile.png");
    bar->setName("friendProfileBar");
    const float barWidth = bar->contentSize().width;
    bar->setScale(barWidth > 0.0f ? screen.width / barWidth : 1.0f, 50.0f);
    bar->setPosition(center.x, listTop() - bar->boundingBox().size.height * 0.5f);
    friendNode->addChild(bar, kRowZ);
    auto* profileTag =
        stage::make<stage::Label>(LocaleManager::getInstance()->getString("PROFILE_TAG", ""), textFont(), 23.0f);
    profileTag->setName("friendProfileTag");
    profileTag->semantics().role = stage::SemanticRole::Heading;
    profileTag->setAnchorPoint({0.0f, 1.0f});
    profileTag->setPosition(30.0f, bar->position().y + 12.0f);
    friendNode->addChild(profileTag, kTextZ);

    // The player's own row.
    auto* playerMenu = stage::make<stage::Menu>();
    playerMenu->setPosition(0.0f, 0.0f);
    friendNode->addChild(playerMenu, kRowZ);
    auto* player = stage::make<stage::MenuItemImage>(
        kRowOff, kRowOn, [this](stage::MenuItemImage* sender) { profileBtnCallback(sender, 0); });
    player->setName("friendPlayerRow");
    const float playerHeight = player->contentSize().height;
    player->setPosition(bar->position().x, bar->position().y - (playerHeight * 0.5f + 25.0f));
    playerMenu->addItem(player);
    // A male player's card shows the "F" picture, a female player's the "M" one.
    stage::Sprite* playerIcon = makeIcon(
        game->gender == 1 ? "profile/prpfile_icon_M_player.png" : "profile/prpfile_icon_F_player.png",
        player->position().y);
    playerIcon->setName("friendPlayerIcon");
    friendNode->addChild(playerIcon, kRowZ);
    stage::Label* playerName =
        makeName(gamekeys::load(gamekeys::kPlayerName), playerIcon, playerHeight);
    playerName->setName("friendPlayerName");
    friendNode->addChild(playerName, kTextZ);
    stage::describe(player, stage::SemanticRole::Row, playerName->string());
    stage::hideFromReader(playerName);
    stage::Sprite* firstLine = makeSeparator(player->position().y - playerHeight * 0.5f);
    friendNode->addChild(firstLine, kRowZ);

    // "Friends(003)": the count of unlocked contacts in three digits.
    char heading[256];
    std::snprintf(heading, sizeof heading, "%s%s%03d%s",
                  LocaleManager::getInstance()->getString("FRIEND_TAG", "").c_str(), "(", game->_contectNum, ")");
    auto* friendsTag = stage::make<stage::Label>(heading, textFont(), kHeadingSize);
    friendsTag->setName("friendHeading");
    friendsTag->semantics().role = stage::SemanticRole::Heading;
    friendsTag->setColor(stage::Color(102, 102, 102));
    friendsTag->setAnchorPoint({0.0f, 0.5f});
    friendsTag->setPosition(30.0f, firstLine->position().y - 30.0f);
    // Centred 20 above the lower line: it keeps a few units clear of it.
    layout::growText(friendsTag, kHeadingSize, {Game::SCREEN_SIZE.width - 60.0f, 32.0f});
    friendNode->addChild(friendsTag, kTextZ);
    stage::Sprite* secondLine = makeSeparator(firstLine->position().y - 50.0f);
    friendNode->addChild(secondLine, kRowZ);

    // The list reaches the safe bottom further down than the tab bar, and its
    // inner height adds the same, so the last row scrolls clear of the bar.
    const float tabOnHeight = tabOn[0] != nullptr ? tabOn[0]->contentSize().height : 0.0f;
    const float listBottom = tabOnHeight * tabScale + 100.0f;
    const float rowHeight = playerHeight;
    const int contacts = game->_contectNum;
    friendScroll = stage::make<stage::ScrollView>();
    friendScroll->setName("friendScroll");
    friendScroll->setContentSize({screen.width, std::max(0.0f, secondLine->position().y - 2.5f - listBottom)});
    const float innerHeight = Game::SCREEN_SAFE_BOTTOM + rowHeight * static_cast<float>(contacts);
    friendScroll->setInnerContainerSize({screen.width, innerHeight});
    friendScroll->setAnchorPoint({0.5f, 0.0f});
    friendScroll->setPosition(center.x, listBottom);
    friendScroll->setBounceEnabled(false);
    friendScroll->setSwallowTouches(false);
    friendNode->addChild(friendScroll, kRowZ);

    for (int i = 0; i < contacts; ++i) {
        const int contact = contactOrder[i];
        const int index = i + 1;
        SmartButton* row = SmartButton::create(kRowOff, kRowOn);
        row->setName("friendRow" + std::to_string(index));
        row->setTag(index);
        row->setClickListener([this, index](stage::Ref* sender) { profileBtnCallback(sender, index); });
        const float rowY = friendScroll->innerContainerSize().height - rowHeight * 0.5f - rowHeight * i;
        row->setPosition(center.x, rowY);
        friendScroll->addChild(row, kRowZ);

        char iconFile[96];
        std::snprintf(iconFile, sizeof iconFile, "profile/prplfile_icon/prpfile_icon_%s_%02d.png",
                      game->gender == 1 ? "F" : "M", contact + 1);
        stage::Sprite* icon = makeIcon(iconFile, rowY);
        icon->setName("friendIcon" + std::to_string(index));
        friendScroll->addChild(icon, kTextZ);
        stage::Label* name = makeName(friendNames[contact], icon, rowHeight);
        name->setName("friendName" + std::to_string(index));
        friendScroll->addChild(name, kTextZ);
        stage::describe(row, stage::SemanticRole::Row, name->string());
        stage::hideFromReader(name);
        friendScroll->addChild(makeSeparator(rowY - rowHeight * 0.5f), kTextZ);
    }
}

void GameScene::profileBtnCallback(stage::Ref*, int index) {
    if (index < 0 || index > game->_contectNum || !managers[index == 0 ? 0 : index - 1]) {
        stage::log("GameScene: no profile row %d", index);
        return;
    }
    profileIndex = index;
    // The first manager draws the player's card; any would do.
    managers[index == 0 ? 0 : index - 1]->ShowProfileNode(this, index == 0);
}

// ---- Confirmed profile actions ----------------------------------------------------------

void GameScene::confirmProfileAction() {
    const int owner = profileIndex > 0 ? profileIndex - 1 : 0;
    if (owner >= game->_contectNum || !managers[owner]) {
        stage::log("GameScene: a profile action for position %d, which is not unlocked", owner);
        return;
    }
    const int target = managers[owner]->dialogKind;
    if (target == kSwitchGenderTarget) {
        switchGender();
    } else {
        retryStories(target);
    }
}

// The other gender's stories continue from their own stored state; the
// unlock count and the time line are shared.
void GameScene::switchGender() {
    if (managers[0]) managers[0]->closeProfile();
    {
        // The new gender and whatever the new conversations store on their first load go together.
        DataManager::SaveGroup group;
        game->gender = game->gender == 0 ? 1 : 0;
        gamekeys::save(gamekeys::kGender, game->gender);
        setText(game->gender);
        for (int p = 0; p < game->_contectNum; ++p) {
            placeManager(p);
            if (doubleSpeed) managers[p]->doubleTime(true);
        }
    }
    setupTalkSelectNode(true);
    setupFriendNode(true);
    setupGiftNode(true);
    showBanner();
}

void GameScene::retryStories(int target) {
    int position = 0;
    for (int p = 0; p < 10; ++p) {
        if (contactOrder[p] == target - 1) {
            position = p;
            break;
        }
    }
    if (profileIndex != 0) {
        if (position < game->_contectNum && managers[position]) managers[position]->retry();
    } else {
        // Every story starts over, or (after a crash) none does.
        DataManager::SaveGroup group;
        for (int p = 0; p < game->_contectNum; ++p)
            if (managers[p]) managers[p]->retry();
    }
    setupTalkSelectNode(true);
    setupGiftNode(true);
    talkListDirty = true;
    profileIndex = 0;
}
