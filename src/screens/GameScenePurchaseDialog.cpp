// The purchase dialog of the other tab: what the product gives, its price in
// the digit font (display only: the store charges its own price), buy, no and
// close.
#include "app/Game.h"
#include "app/Layout.h"
#include "screens/GameScene.h"
#include "services/LocaleManager.h"
#include "stage/Log.h"
#include "stage/Semantics.h"

namespace {

// Builds the purchase dialog for one of the two products and replaces any dialog still open. The
// parts are placed from one another: the text picture from the popup, the price from the text
// picture, and the buttons from the popup. The yes button hands a purchase code to iapBtnCallback,
// while no and close go to closeBtnCallback, which removes the whole node.
constexpr int kPurchaseDialogZ = 3020;
// Keeps the mark and digits above the popup and its text, which are added without an order of
// their own.
constexpr int kPriceZ = 5;

// Prices are strings because they are drawn character by character and never calculated with.
struct Price {
    const char* currencyMark;
    const char* removeAds;
    const char* starterPack;
};

// By language index; ":" draws the decimal mark in the digit font.
constexpr Price kPrices[4] = {
    {"other/txt_en.png", "240", "480"},
    {"other/txt_en.png", "12", "25"},
    {"other/txt_Dollar.png", "15", "28"},
    {"other/txt_Dollar.png", "1:99", "3:99"},
};

const Price& priceFor(int language) {
    // An unknown language is logged and shown the first row, so the dialog can still open.
    if (language < 0 || language > 3) {
        stage::log("GameScene: no prices for language %d, showing the first", language);
        return kPrices[0];
    }
    return kPrices[language];
}

}  // namespace

void GameScene::setupIapDialog(bool starterPack) {
    const stage::Vec2 center = Game::SCREEN_CENTER;
    const std::string folder = layout::languageFolder(game->selectLanguage);
    // The web-view ads are hidden before the dialog goes up.
    hideWebViewAds();
    if (iapDialogNode != nullptr) iapDialogNode->removeFromParent(true);
    iapDialogNode = stage::make<stage::Node>();
    iapDialogNode->setName("iapDialog");
    addChild(iapDialogNode, kPurchaseDialogZ);

    // The empty handler makes a tap on the darkened area do nothing, so the dialog is left only by
    // yes, no or close.
    SmartButton* cover = layout::coverButton("profile/bg_blackout.png", [](stage::Ref*) {}, "profile/bg_blackout.png");
    cover->setName("iapCover");
    cover->setOpacity(127);
    iapDialogNode->addChild(cover);

    auto* popup = stage::make<stage::Sprite>("other/popup_restoration.png");
    popup->setName("iapPopup");
    // Raised by 100 to leave room for the yes and no buttons under it.
    popup->setPosition(center + stage::Vec2(0.0f, 100.0f));
    iapDialogNode->addChild(popup);
    const stage::Size popupSize = popup->contentSize();

    auto* description = stage::make<stage::Sprite>(
        folder + (starterPack ? "other/txt_popup_new_comer.png" : "other/txt_popup_restoration.png"));
    description->setName("iapText");
    description->setPosition(popup->position());
    // Has to happen before the bounding box is read below, since the price is placed by the scaled
    // size.
    if (game->selectLanguage > 0) description->setScale(1.2f);
    iapDialogNode->addChild(description);
    // The wording exists only inside a picture, so the same content is given as text here.
    stage::describe(description, stage::SemanticRole::Text,
                    localText(starterPack ? "READER_NO_ADS_DOUBLE_SPEED" : "READER_NO_ADS"));

    // The price sits in the lower part of the text picture, the digits just right of the mark.
    const Price& price = priceFor(game->selectLanguage);
    auto* mark = stage::make<stage::Sprite>(price.currencyMark);
    mark->setName("iapCurrency");
    const stage::Rect textBox = description->boundingBox();
    // The lower edge of the mark sits 10 above that of the text. With the text's lower edge at 400
    // and a mark 30 high, its centre is at 425.
    mark->setPosition(textBox.midX() - 40.0f, textBox.minY() + mark->contentSize().height * 0.5f + 10.0f);
    iapDialogNode->addChild(mark, kPriceZ);
    // Glyphs are 22 by 27 and start at '0'. The colon follows '9' in the character codes, so it
    // picks the eleventh glyph, the decimal mark: "1:99" reads as 1.99.
    auto* digits = stage::make<stage::CharMapLabel>(starterPack ? price.starterPack : price.removeAds,
                                                    "other/num_restoration.png", 22, 27, '0');
    digits->setName("iapPrice");
    // Anchored at the left, so longer prices grow to the right and never over the mark.
    digits->setAnchorPoint({0.0f, 0.5f});
    digits->setPosition(mark->position().x + 22.0f, mark->position().y);
    iapDialogNode->addChild(digits, kPriceZ);

    SmartButton* close = SmartButton::create("review/prpfile_close.png");
    close->setName("iapClose");
    close->setPosition(popup->position() +
                       stage::Vec2(popupSize.width * 0.5f - 20.0f, popupSize.height * 0.5f - 20.0f));
    // The 1 selects the dialog branch of closeBtnCallback; 0 would close the page of other apps.
    close->setClickListener([this](stage::Ref* sender) { closeBtnCallback(sender, 1); });
    iapDialogNode->addChild(close);
    stage::describe(close, stage::SemanticRole::Button, localText("READER_CLOSE"));

    SmartButton* yes =
        SmartButton::create(folder + "review/btn_valuation_yes_on.png", folder + "review/btn_valuation_yes_off.png");
    yes->setName("iapYes");
    const stage::Size yesSize = yes->contentSize();
    // The right edge of yes meets the middle of the popup. With the popup at 320 and both buttons
    // 100 wide, yes is centred at 270 and no at 370.
    yes->setPosition(popup->position().x - yesSize.width * 0.5f,
                     popup->position().y - popupSize.height * 0.5f - yesSize.height * 0.5f);
    // These codes must match the purchase cases in iapBtnCallback: 4 for the starter pack, 1 for
    // removing ads.
    const int buy = starterPack ? 4 : 1;
    yes->setClickListener([this, buy](stage::Ref* sender) { iapBtnCallback(sender, buy); });
    iapDialogNode->addChild(yes);
    stage::describe(yes, stage::SemanticRole::Button, localText("YES_TAG"));

    SmartButton* no =
        SmartButton::create(folder + "review/btn_valuation_no_on.png", folder + "review/btn_valuation_no_off.png");
    no->setName("iapNo");
    no->setPosition(yes->position().x + no->contentSize().width, yes->position().y);
    no->setClickListener([this](stage::Ref* sender) { closeBtnCallback(sender, 1); });
    stage::describe(no, stage::SemanticRole::Button, localText("NO_TAG"));
    iapDialogNode->semantics().role = stage::SemanticRole::Dialog;
    iapDialogNode->addChild(no);
}
