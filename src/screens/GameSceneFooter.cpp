// The header, the tab bar and its badges of the main scene.
#include "app/Game.h"
#include "screens/GameScene.h"
#include "services/LocaleManager.h"
#include "services/SaveWatch.h"
#include "stage/Log.h"
#include "stage/Semantics.h"

namespace {

constexpr const char* kTabImages[GameScene::kTabs][2] = {
    {"footer/btn_footer_friend_off.png", "footer/btn_footer_friend_on.png"},
    {"footer/btn_footer_talk_off.png", "footer/btn_footer_talk_on.png"},
    {"footer/btn_footer_present_off.png", "footer/btn_footer_present_on.png"},
    {"footer/btn_footer_other_off.png", "footer/btn_footer_other_on.png"},
};
constexpr const char* kTabNames[GameScene::kTabs] = {"tabFriend", "tabTalk", "tabGift", "tabOther"};
constexpr int kBadgeZ = 3011;
// Room under the tab bar for the banner.
constexpr float kBannerRoom = 100.0f;
// A taller unsafe band than this is a notch: the header centres on the safe top.
constexpr float kNotchBand = 90.0f;

// A badge picture with its number centred on it, both hidden.
void addBadge(stage::Node* parent, stage::Vec2 itemPosition, const char* name, stage::Sprite** badge,
              stage::CharMapLabel** number) {
    auto* sprite = stage::make<stage::Sprite>("footer/footer_batch.png");
    const stage::Size size = sprite->contentSize();
    sprite->setName(name);
    sprite->setPosition(itemPosition + stage::Vec2(size.width, size.height * 0.8f));
    sprite->setVisible(false);
    parent->addChild(sprite, kBadgeZ);
    auto* digits = stage::make<stage::CharMapLabel>("0", "talk/nam_talk_batch.png", 17, 26, '0');
    digits->setName(std::string(name) + "Number");
    digits->setPosition(sprite->position());
    digits->setVisible(false);
    // The tab's own label says the count (GameScene::describeTabs).
    stage::hideFromReader(digits);
    parent->addChild(digits, kBadgeZ);
    *badge = sprite;
    *number = digits;
}

}  // namespace

void GameScene::setupFooterNode() {
    const stage::Size screen = Game::SCREEN_SIZE;
    const stage::Vec2 center = Game::SCREEN_CENTER;

    footerNode = stage::make<stage::Node>();
    footerNode->setName("footerNode");
    addChild(footerNode, kFooterZ);

    auto* footer = stage::make<stage::Sprite>("footer/footer_bg.png");
    footer->setName("footerBg");
    const stage::Size footerSize = footer->contentSize();
    if (footerSize.width > 0.0f) footer->setScaleX(screen.width / footerSize.width);
    footer->setPosition(center.x, Game::SCREEN_SAFE_BOTTOM + footerSize.height * 0.5f - 1.0f);
    footerNode->addChild(footer, kFooterZ);

    // The tab buttons, left to right, one item width apart.
    auto* menu = stage::make<stage::Menu>();
    menu->setName("tabMenu");
    footerNode->addChild(menu, kFooterZ);
    for (int tab = 0; tab < kTabs; ++tab) {
        auto* item = stage::make<stage::MenuItemImage>(
            localised(kTabImages[tab][0]), localised(kTabImages[tab][1]),
            [this, tab](stage::MenuItemImage* sender) { ChangeNodeBtnCallback(sender, tab); });
        item->setName(kTabNames[tab]);
        item->setTag(tab);
        menu->addItem(item);
        tabItems[tab] = item;
    }
    const stage::Size itemSize = tabItems[0]->contentSize();
    for (int tab = 0; tab < kTabs; ++tab) {
        tabItems[tab]->setPosition(center.x - 1.5f * itemSize.width + tab * itemSize.width,
                                   Game::SCREEN_SAFE_BOTTOM + itemSize.height * 0.5f + kBannerRoom);
    }

    auto* header = stage::make<stage::Sprite>("home/header_bg.png");
    header->setName("headerBg");
    const stage::Size headerSize = header->contentSize();
    if (headerSize.width > 0.0f) header->setScale(screen.width / headerSize.width, 1.0f);
    float headerY = Game::SCREEN_SAFE_TOP - headerSize.height * 0.5f - statusBarHeight;
    if (screen.height - Game::SCREEN_SAFE_TOP > kNotchBand) headerY = Game::SCREEN_SAFE_TOP;
    header->setPosition(center.x, headerY);
    footerNode->addChild(header, kFooterZ);
    headerBottom = header->position().y - header->boundingBox().size.height * 0.5f;
    listsUnderNotice = SaveWatch::getInstance()->failing();

    headerLabel = stage::make<stage::Label>("", localised("TEXT_FILE_B"), kHeaderTitleSize, stage::Size(),
                                            stage::TextHAlign::Center, stage::TextVAlign::Center);
    headerLabel->setName("headerLabel");
    headerLabel->setPosition(header->position().x, header->position().y - 8.0f);
    headerLabel->semantics().role = stage::SemanticRole::Heading;
    footerNode->addChild(headerLabel, kFooterZ);

    for (int tab = 0; tab < kTabs; ++tab) {
        auto* on = stage::make<stage::Sprite>(localised(kTabImages[tab][1]));
        on->setName(std::string(kTabNames[tab]) + "On");
        on->setPosition(tabItems[tab]->position());
        on->setVisible(false);
        footerNode->addChild(on, kBadgeZ);
        tabOn[tab] = on;
    }

    if (hostIsTablet() && itemSize.width > 0.0f) {
        // The scale at which the four items span the screen.
        tabScale = (screen.width - 4.0f * itemSize.width) * 0.25f / itemSize.width + 1.0f;
        const float step = tabScale * itemSize.width;
        // Against the safe bottom like the footer picture, so both stay together.
        const float y = Game::SCREEN_SAFE_BOTTOM + tabScale * itemSize.height * 0.5f + kBannerRoom;
        for (int tab = 0; tab < kTabs; ++tab) {
            tabItems[tab]->setScale(tabScale);
            tabItems[tab]->setPosition(center.x - 1.5f * step + tab * step, y);
            tabOn[tab]->setScale(tabScale);
            tabOn[tab]->setPosition(tabItems[tab]->position());
        }
    }

    addBadge(footerNode, tabItems[1]->position(), "talkBadge", &talkBadge, &talkBadgeNumber);
    addBadge(footerNode, tabItems[2]->position(), "giftBadge", &giftBadge, &giftBadgeNumber);
}
