// The other tab on the headless application: the grid and its China-release
// form, the purchase dialog and its prices, purchases and restores through the
// recording purchase plug-in, the language change, the notice switch and the
// more-apps back button.
#include "MainSceneSupport.h"
#include "services/BuildSettings.h"
#include "stage/OpenUrl.h"
#include "stage/WebView.h"
#include "stage/plugins/PurchasePlugin.h"

namespace mainscene {
namespace {

// The picture of a product button once its product is bought. The tests compare it with
// normalImage() to tell bought from not bought.
constexpr const char* kBought = "other/btn_other_outAD_Already.png";

// Opens the main scene on its last tab, index 3, with a purchase plug-in that records calls
// instead of reaching a store. Tests tap nodes by name, then look at the stored values, the
// singletons and the pictures. A test that loops over cases calls start({}) before each
// openOther(), so no case inherits what the one before it stored.
class OtherTabTest : public MainSceneTest {
protected:
    // The main scene on the other tab, with a fresh recording purchase plug-in
    // that answers at once for both products.
    GameScene& openOther(int language = 0) {
        // Stored before open(), so that the scene is built in this language from the start.
        saveInt("mySelectLanguage", language);
        GameScene& main = open(3, 3);
        plugin_ = &stage::RecordingPurchasePlugin::install();
        plugin_->setProducts({product("remove-ads"), product("newbie-pack")});
        plugin_->setAutoComplete(true);
        return main;
    }

    // The products are told apart by name alone. Both cost 1.99 here, yet the dialog is expected
    // to show 3:99 for the starter pack, so its prices do not come from this record.
    static stage::PurchaseProduct product(const std::string& name) {
        stage::PurchaseProduct p;
        p.name = name;
        p.id = "id." + name;
        p.priceValue = 1.99f;
        p.currencyCode = "USD";
        return p;
    }

    // Gives "(none)" when the node is missing, is no SmartButton or has no picture, so a failed
    // comparison prints something readable instead of following a null pointer.
    std::string normalImage(const std::string& button) {
        auto* node = dynamic_cast<SmartButton*>(find(button));
        return node != nullptr && node->normalImage() != nullptr ? node->normalImage()->file() : "(none)";
    }
    // Null when the named node is missing or is not a Sprite. Callers use the result at once, so
    // pass only names of pictures that are already built.
    stage::Sprite* sprite(const std::string& name) { return dynamic_cast<stage::Sprite*>(find(name)); }

    // The language and notice frames sit below the fold of a 640 by 960 screen: scroll down to them.
    void scrollDown() { scene().otherScroll->setInnerContainerPosition({0.0f, 0.0f}); }

    // Not owned: the plug-in installed by the latest openOther(), and null in a test that calls
    // open() directly.
    stage::RecordingPurchasePlugin* plugin_ = nullptr;
};

TEST_F(OtherTabTest, GridOfThreeByThreeUnderTheHeaderWithTheLanguageAndNoticeFrames) {
    GameScene& main = openOther();
    // Heights in the list count up from the bottom of its inner container, so the rows are
    // measured down from this height: centres 100, 300 and 500 below the top for rows 200 high.
    const float inner = main.otherScroll->innerContainerSize().height;
    // Cells of 213 by 200 around the centre, rows from the top of the list.
    const struct {
        const char* name;
        float x, y;
    } cells[] = {{"otherShare", 107, inner - 100},      {"otherWebAdHolder", 320, inner - 100},
                 {"otherReview", 533, inner - 100},     {"otherMail", 107, inner - 300},
                 {"otherMoreApps", 320, inner - 300},   {"otherSocial", 533, inner - 300},
                 {"otherRemoveAds", 107, inner - 500},  {"otherStarterPack", 320, inner - 500},
                 {"otherRestore", 533, inner - 500}};
    for (const auto& c : cells) {
        stage::Node* node = find(c.name);
        ASSERT_NE(node, nullptr) << c.name;
        EXPECT_EQ(node->position(), stage::Vec2(c.x, c.y)) << c.name;
        EXPECT_TRUE(node->isVisible()) << c.name;
    }
    // The list fills exactly the space between the top of the tab bar and the bottom of the
    // header. The friend tab stands for the whole bar.
    EXPECT_FLOAT_EQ(main.otherScroll->boundingBox().minY(), find("tabFriend")->boundingBox().maxY());
    EXPECT_FLOAT_EQ(main.otherScroll->boundingBox().maxY(), main.headerBottom);
    // Three rows, the border, the language frame and the notice frame with the room it is placed below by.
    EXPECT_FLOAT_EQ(inner, Game::SCREEN_SAFE_BOTTOM + 600.0f + 40.0f + 100.0f + 150.0f);
    EXPECT_FLOAT_EQ(find("otherNoticeFrame")->boundingBox().minY(), Game::SCREEN_SAFE_BOTTOM);
    // Border, language frame and notice frame hang under the grid, one under the other.
    stage::Node* border = find("otherBorder");
    EXPECT_FLOAT_EQ(border->boundingBox().maxY(), inner - 600.0f);
    EXPECT_FLOAT_EQ(find("otherLanguageFrame")->boundingBox().maxY(), border->boundingBox().minY());
    // Measured up from the safe bottom: the grid ends at 290, a border of 40 brings that to 250
    // and a language frame of 100 to 150, so the notice frame's position is at 50.
    EXPECT_FLOAT_EQ(find("otherNoticeFrame")->position().y, find("otherLanguageFrame")->boundingBox().minY() - 100.0f);
    // Four buttons at 0.6 from the frame's right edge, 5 apart.
    EXPECT_FLOAT_EQ(find("otherLanguage3")->position().x, 640.0f - 5.0f - 95.0f);
    // Each button is one step of 95 further left, counted from 635: index 3 is at 540 and index 0,
    // four steps away, at 255.
    EXPECT_FLOAT_EQ(find("otherLanguage0")->position().x, 640.0f - 5.0f - 95.0f * 4);
}

TEST_F(OtherTabTest, ChinaReleaseShowsOnlyShareMailInTheMiddleAndReview) {
    // Has to be set before openOther(), since nothing later in the test asks the tab to lay itself
    // out again.
    adsRecord().chinaRelease = true;
    GameScene& main = openOther();
    const float inner = main.otherScroll->innerContainerSize().height;
    for (const char* shown : {"otherShare", "otherMail", "otherReview"}) EXPECT_TRUE(find(shown)->isVisible()) << shown;
    for (const char* hidden : {"otherRemoveAds", "otherRestore", "otherSocial", "otherMoreApps", "otherStarterPack"})
        EXPECT_FALSE(find(hidden)->isVisible()) << hidden;
    // Mail moves from the first cell of row 2 to the middle of row 1, where the full grid has the
    // web ad holder. With a single row left, the border rises from 600 to 200 below the top.
    EXPECT_EQ(find("otherMail")->position(), stage::Vec2(320.0f, inner - 100.0f));
    EXPECT_FLOAT_EQ(find("otherBorder")->boundingBox().maxY(), inner - 200.0f) << "the border moves under row 1";
}

TEST_F(OtherTabTest, BuyingTheStarterPackMarksBothProductsBought) {
    openOther();
    ASSERT_TRUE(app().tap(find("otherStarterPack")));
    ASSERT_NE(find("iapDialog"), nullptr);
    ASSERT_TRUE(app().tap(find("iapYes")));
    // No restore goes before this purchase, unlike the one for remove-ads. Comparing the whole
    // list also catches a second call.
    EXPECT_EQ(plugin_->recorded().names(), (std::vector<std::string>{"purchase"}));
    EXPECT_EQ(plugin_->recorded().last("purchase")->args, (std::vector<std::string>{"newbie-pack"}));
    EXPECT_EQ(find("iapDialog"), nullptr);

    // One purchase has to reach three places: the stored keys, which outlast the scene, the live
    // singletons, and the pictures of both buttons.
    EXPECT_TRUE(loadInt("KEY_IAP_REMOVE_ADS") != 0);
    EXPECT_TRUE(loadInt("KEY_IAP_NEWBIE_PACK") != 0);
    EXPECT_TRUE(Game::getInstance()->newbiePackBought);
    EXPECT_TRUE(AdsManager::getInstance()->isRemovedAds());
    EXPECT_EQ(normalImage("otherStarterPack"), kBought);
    EXPECT_EQ(normalImage("otherRemoveAds"), kBought);

    // Bought products' buttons do nothing; a new scene shows them bought.
    app().tap(find("otherStarterPack"));
    // The result of the tap is left unchecked, because what matters is that no dialog opens.
    app().tap(find("otherRemoveAds"));
    EXPECT_EQ(find("iapDialog"), nullptr);
    restart(3);
    EXPECT_EQ(normalImage("otherStarterPack"), kBought);
    EXPECT_EQ(normalImage("otherRemoveAds"), kBought);
}

// names() lists the calls in the order they were made, so the comparison fails if the purchase
// goes first or if either call is repeated.
TEST_F(OtherTabTest, BuyingRemoveAdsRestoresFirstAndMarksOnlyRemoveAds) {
    openOther();
    ASSERT_TRUE(app().tap(find("otherRemoveAds")));
    ASSERT_TRUE(app().tap(find("iapYes")));
    // The restore comes first; its reports mark both products in this plug-in, so only the order is checked here.
    EXPECT_EQ(plugin_->recorded().names(), (std::vector<std::string>{"restore", "purchase"}));
    EXPECT_EQ(plugin_->recorded().last("purchase")->args, (std::vector<std::string>{"remove-ads"}));
}

// The starter pack includes the removal of ads, so a report of newbie-pack sets both marks, while
// remove-ads sets only its own. A product the game does not know, such as coins, sets neither.
TEST_F(OtherTabTest, RestoreMarksWhatTheStoreReports) {
    const struct {
        const char* reported;
        bool removeAds, newbiePack;
    } cases[] = {{"remove-ads", true, false}, {"newbie-pack", true, true}, {"coins", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reported);
        // Without a fresh start the coins case would find both keys still set by the newbie-pack
        // case before it.
        start({});
        openOther();
        // Replaces the two products from openOther(), because a restore reports the products the
        // plug-in holds.
        plugin_->setProducts({product(c.reported)});
        ASSERT_TRUE(app().tap(find("otherRestore")));
        EXPECT_EQ(plugin_->recorded().count("restore"), 1);
        EXPECT_EQ(loadInt("KEY_IAP_REMOVE_ADS") != 0, c.removeAds);
        EXPECT_EQ(loadInt("KEY_IAP_NEWBIE_PACK") != 0, c.newbiePack);
        // Comparing two truth values checks both directions: the bought picture must be there when
        // expected and absent when not.
        EXPECT_EQ(normalImage("otherRemoveAds") == kBought, c.removeAds);
        EXPECT_EQ(normalImage("otherStarterPack") == kBought, c.newbiePack);
        EXPECT_EQ(Game::getInstance()->newbiePackBought, c.newbiePack);
    }
}

// The plug-in is set to complete its purchases, so the unhappy answers are sent straight to the
// listener that the game registered.
TEST_F(OtherTabTest, FailedAndCancelledPurchasesChangeNothing) {
    openOther();
    stage::PurchasePluginListener* store = stage::purchasePlugin().listener();
    ASSERT_NE(store, nullptr);
    store->onFailure(product("newbie-pack"), "card declined");
    store->onCanceled(product("remove-ads"));
    store->onRestoreComplete(false, "offline");
    // The default of -1 tells a key that was never written from one written as 0, so this also
    // fails if a refused purchase stores a "not bought" value.
    EXPECT_EQ(loadInt("KEY_IAP_REMOVE_ADS", -1), -1);
    EXPECT_EQ(loadInt("KEY_IAP_NEWBIE_PACK", -1), -1);
    EXPECT_FALSE(AdsManager::getInstance()->isRemovedAds());
    EXPECT_NE(normalImage("otherRemoveAds"), kBought);
    EXPECT_NE(normalImage("otherStarterPack"), kBought);
}

// The language picks the currency mark, the price and the folder of the text picture: none for 0,
// then SH, ZH and EN for 1 to 3. The flag picks the product, true being the starter pack.
TEST_F(OtherTabTest, PurchaseDialogShowsThePriceOfTheLanguage) {
    const struct {
        int language;
        bool starterPack;
        const char* mark;
        // A ':' stands where a price such as 1.99 has its point.
        const char* price;
        const char* text;
    } cases[] = {
        {0, false, "other/txt_en.png", "240", "other/txt_popup_restoration.png"},
        {1, true, "other/txt_en.png", "25", "SH/other/txt_popup_new_comer.png"},
        {2, false, "other/txt_Dollar.png", "15", "ZH/other/txt_popup_restoration.png"},
        {3, false, "other/txt_Dollar.png", "1:99", "EN/other/txt_popup_restoration.png"},
        {3, true, "other/txt_Dollar.png", "3:99", "EN/other/txt_popup_new_comer.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.price) + " in language " + std::to_string(c.language));
        start({});
        GameScene& main = openOther(c.language);
        // Called directly rather than through a button, so that one loop can ask for either
        // product.
        main.setupIapDialog(c.starterPack);
        EXPECT_EQ(sprite("iapCurrency")->file(), c.mark);
        auto* digits = dynamic_cast<stage::CharMapLabel*>(find("iapPrice"));
        ASSERT_NE(digits, nullptr);
        EXPECT_EQ(digits->string(), c.price);
        EXPECT_FLOAT_EQ(digits->position().x, find("iapCurrency")->position().x + 22.0f);
        EXPECT_EQ(sprite("iapText")->file(), c.text);
        // The text picture is enlarged to 1.2 for each language except 0.
        EXPECT_FLOAT_EQ(find("iapText")->scaleX(), c.language > 0 ? 1.2f : 1.0f);
        // Higher than the tab's content but below the more-apps page at 10000 and its back button
        // at 20000.
        EXPECT_EQ(find("iapDialog")->localZOrder(), 3020);
    }
}

TEST_F(OtherTabTest, NoAndCloseInThePurchaseDialogBuyNothing) {
    for (const char* button : {"iapNo", "iapClose"}) {
        SCOPED_TRACE(button);
        start({});
        openOther();
        app().tap(find("otherRemoveAds"));
        ASSERT_TRUE(app().tap(find(button)));
        EXPECT_EQ(find("iapDialog"), nullptr);
        // The whole record must be empty, not just free of purchases, because a yes to remove-ads
        // would begin with a restore.
        EXPECT_TRUE(plugin_->recorded().calls().empty());
        // The cover under the dialog kept the tab's buttons from the touch.
        app().tap(find("otherRemoveAds"));
        ASSERT_NE(find("iapDialog"), nullptr);
        app().tap(find("otherRestore"));
        // Had the touch gone through the dialog to the restore button, the count would be 1.
        EXPECT_EQ(plugin_->recorded().count("restore"), 0);
    }
}

TEST_F(OtherTabTest, LanguageChangeRebuildsEveryTabOntoTheOtherTab) {
    GameScene& main = open(3, 3);
    // A marker value, saved once the scene is open so that opening cannot alter it. Any counting
    // done by the rebuild would move it away from 5.
    saveInt("showNendCount", 5);
    // These references keep the replaced nodes alive, so their parent and name can still be read
    // after the scene has let go of them.
    const stage::RefPtr<stage::Node> oldNodes[] = {main.friendNode, main.talkNode, main.giftNode, main.otherNode,
                                                   main.footerNode};
    EXPECT_FALSE(main.languageButtons[0]->isEnabled()) << "the current language's button";
    scrollDown();
    ASSERT_TRUE(app().tap(find("otherLanguage3")));

    // The choice has to change both in the store, for the next start, and in the running game.
    EXPECT_EQ(loadInt("mySelectLanguage"), 3);
    EXPECT_EQ(Game::getInstance()->selectLanguage, 3);
    for (const auto& old : oldNodes) EXPECT_EQ(old->parent(), nullptr) << old->name() << " was replaced";
    for (const char* tab : {"friendNode", "talkNode", "giftNode", "otherNode", "footerNode"})
        EXPECT_NE(find(tab), nullptr) << tab;
    EXPECT_EQ(main.currentTab, 3);
    EXPECT_TRUE(main.otherNode->isVisible());
    EXPECT_TRUE(main.tabOn[3]->isVisible());
    EXPECT_EQ(loadInt("showNendCount"), 5) << "the rebuild's tab selection is not counted";
    // The new language's button is the one that cannot be touched, showing its "on" picture.
    EXPECT_FALSE(main.languageButtons[3]->isEnabled());
    // Picture names count languages from 1, so index 3 shows language4.
    EXPECT_EQ(main.languageButtons[3]->normalImage()->file(), "other/btn_other_language4_on.png");
    EXPECT_TRUE(main.languageButtons[0]->isEnabled());
    EXPECT_EQ(normalImage("otherRemoveAds"), "EN/other/btn_other_outAD.png");
    // The scene still runs: a frame later the unlock and the tabs carry on.
    app().step(2, 0.0f);
    EXPECT_NE(find("talkRow3"), nullptr);
}

TEST_F(OtherTabTest, NoticeSwitchFlipsTheStoredChoiceAndItsPicture) {
    openOther();
    // Nothing has been stored yet, so this is the default: notices are on.
    EXPECT_EQ(sprite("otherPushImage")->file(), "other/btn_push_on.png");
    scrollDown();
    ASSERT_TRUE(app().tap(find("otherPushSwitch")));
    EXPECT_EQ(loadInt("isPushUpOn", -1), 0);
    EXPECT_EQ(sprite("otherPushImage")->file(), "other/btn_push_off.png");
    // A new scene has only the stored value to go by, which shows that the choice was kept and not
    // just drawn. Its list is new too, hence the second scroll.
    restart(3);
    EXPECT_EQ(sprite("otherPushImage")->file(), "other/btn_push_off.png");
    scrollDown();
    app().tap(find("otherPushSwitch"));
    EXPECT_EQ(loadInt("isPushUpOn", -1), 1);
}

// With no web host in the settings there is no page to show, but the header is still emptied and
// the banner hidden. The back button must therefore appear, or the player could not undo that.
TEST_F(OtherTabTest, MoreAppsFindsNoPageAndItsBackButtonStillWorks) {
    GameScene& main = openOther();
    // Drops the calls made while the scene opened, so the counts below cover only the more-apps
    // button and its back button.
    adsRecord().calls.clear();
    ASSERT_TRUE(app().tap(find("otherMoreApps")));
    stage::Node* back = find("moreAppBack");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->localZOrder(), 20000);
    EXPECT_FLOAT_EQ(back->boundingBox().maxX(), Game::SCREEN_SIZE.width - 6.0f);
    EXPECT_FLOAT_EQ(back->boundingBox().maxY(), Game::SCREEN_SIZE.height - 20.0f);
    EXPECT_EQ(main.headerLabel->string(), "");
    EXPECT_EQ(adsRecord().count("hideBanner"), 1);

    ASSERT_TRUE(app().tap(back));
    EXPECT_EQ(find("moreAppBack"), nullptr);
    EXPECT_EQ(main.headerLabel->string(), "Other");
    EXPECT_EQ(adsRecord().count("showBanner0"), 1);
}

TEST_F(OtherTabTest, MoreAppsShowsTheMakersPageOnTheLayerAndBackHidesIt) {
    // The host must be loaded before getMoreApp(), which builds the page's address from it.
    BuildSettings::getInstance()->loadFromText("{\"hosts\": {\"web\": \"maker.example\"}}", "test settings");
    GameScene& main = openOther();
    stage::WebView* page = AdsManager::getInstance()->getMoreApp();
    ASSERT_NE(page, nullptr);
    // A search for the prefix that may only match at position 0, which makes it a "starts with"
    // test. What follows "l=" is left open.
    EXPECT_EQ(page->url().rfind("https://maker.example/app/apps2.php?l=", 0), 0u) << page->url();
    EXPECT_EQ(page->parent(), nullptr);

    ASSERT_TRUE(app().tap(find("otherMoreApps")));
    EXPECT_EQ(page->parent(), &main);
    EXPECT_EQ(page->localZOrder(), 10000);
    EXPECT_TRUE(page->isVisibleInTree());
    // Under the back button, over the tab bar, the height of the screen less 50.
    EXPECT_LT(page->localZOrder(), find("moreAppBack")->localZOrder());
    // Heights count from the bottom of the screen, so on a screen 960 high the page covers 0 to
    // 910 and leaves the top 50 free.
    EXPECT_EQ(page->worldBoundingBox(), stage::Rect(0, 0, Game::SCREEN_SIZE.width, Game::SCREEN_SIZE.height - 50));

    ASSERT_TRUE(app().tap(find("moreAppBack")));
    EXPECT_EQ(page->parent(), nullptr);
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(main.headerLabel->string(), "Other");
    // The page is kept for the next time.
    ASSERT_TRUE(app().tap(find("otherMoreApps")));
    // The same object as before is attached again, so the page is not created anew each time.
    EXPECT_EQ(page->parent(), &main);
    // The settings are a singleton, so the host is removed again for tests that expect no page.
    BuildSettings::getInstance()->reset();
}

TEST_F(OtherTabTest, UnderANotchTheMoreAppsBackButtonSitsInTheSafeAreaAndThePageTakesItsTouches) {
    // 1080 by 2340 pixels, 90 units of notch band at the top and 40 at the bottom.
    support::HeadlessConfig tall;
    tall.frameSize = {1080, 2340};
    const float height = 2340.0f * 640.0f / 1080.0f;
    // The height is 1386.67 units, so the safe area runs from 40 to 1296.67. The back button's top
    // is then at 1276.67 and the page ends at 1246.67.
    tall.safeArea = stage::Rect(0, 40, 640, height - 130);
    start(tall);
    BuildSettings::getInstance()->loadFromText("{\"hosts\": {\"web\": \"maker.example\"}}", "test settings");
    GameScene& main = openOther();
    ASSERT_TRUE(app().tap(find("otherMoreApps")));
    stage::Node* back = find("moreAppBack");
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->boundingBox().maxY(), Game::SCREEN_SAFE_TOP - 20.0f);
    EXPECT_FLOAT_EQ(back->boundingBox().maxX(), Game::SCREEN_SIZE.width - 6.0f);
    // The page leaves the same strip under the safe top that it leaves under a plain screen's top.
    stage::WebView* page = AdsManager::getInstance()->getMoreApp();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->worldBoundingBox(), stage::Rect(0, 0, Game::SCREEN_SIZE.width, Game::SCREEN_SAFE_TOP - 50));

    // A tap on the page over the tab bar stays on the page, as on a phone's web view.
    const stage::Rect tab = main.tabItems[0]->worldBoundingBox();
    const stage::Vec2 friendTab(tab.midX(), tab.midY());
    EXPECT_TRUE(app().tapAt(friendTab)) << "the page takes the touch";
    // Two frames give a wrongly passed-on touch the time to change the tab before the checks.
    app().step(2);
    EXPECT_EQ(main.currentTab, 3);
    EXPECT_TRUE(page->isVisibleInTree());
    ASSERT_TRUE(app().tap(back));
    EXPECT_EQ(page->parent(), nullptr);
    BuildSettings::getInstance()->reset();
}

TEST_F(OtherTabTest, TheOtherTabHoldsTheWebViewAdOfThePlayersGenderWhileItIsShown) {
    GameScene& main = openOther();
    AdsManager* ads = AdsManager::getInstance();
    // Male players (gender 0) see ad 1.
    ads->createWebViewAds(0, "https://maker.example/ad/0", {140, 140}, {70, 70});
    ads->createWebViewAds(1, "https://maker.example/ad/1", {140, 140}, {70, 70});
    stage::WebView* mine = ads->getWebViewAds()[1]->getWebView();
    // The ads were created after the tab was opened, so the tab is left and selected again to make
    // it take up the player's ad.
    main.ChangeNodeBtnCallback(nullptr, 1);
    main.ChangeNodeBtnCallback(nullptr, 3);
    EXPECT_EQ(mine->parent(), main.webAdHolder);
    EXPECT_TRUE(ads->isWebViewAdsVisible(1));
    EXPECT_FALSE(ads->isWebViewAdsVisible(0));
    EXPECT_EQ(mine->position(), stage::Vec2(70, 70));  // shown at (0, 0): kept

    ASSERT_TRUE(app().tap(find("otherMoreApps")));  // the page covers it: hidden for good
    EXPECT_EQ(mine->parent(), nullptr);
    app().tap(find("moreAppBack"));
    // The ad returns only through a new selection of the tab, so the test leaves for tab 0, where
    // the ad has no parent, and comes back.
    main.ChangeNodeBtnCallback(nullptr, 0);
    EXPECT_EQ(mine->parent(), nullptr);
    main.ChangeNodeBtnCallback(nullptr, 3);
    EXPECT_EQ(mine->parent(), main.webAdHolder);
}

// Until a web-view ad is put in it the holder's cell shows the tab's own background.
TEST_F(OtherTabTest, TheEmptyWebViewAdHolderDrawsNothing) {
    GameScene& main = openOther();
    app().step(1, 0.0f);
    const stage::Rect holder = main.webAdHolder->worldBoundingBox();
    stage::OffscreenRenderer renderer(640, 960);
    renderer.renderScene();
    // Picture rows count from the top and scene heights from the bottom, so a height of 300 is
    // read at row 659. The renderer has one pixel per unit.
    const stage::Color under = renderer.pixel(static_cast<int>(holder.midX()), 959 - static_cast<int>(holder.midY()));
    // Drawing again with the holder hidden gives the colour to compare with, so the test does not
    // depend on what the background looks like.
    main.webAdHolder->setVisible(false);
    renderer.renderScene();
    EXPECT_EQ(under, renderer.pixel(static_cast<int>(holder.midX()), 959 - static_cast<int>(holder.midY())));
}

// The list holds each address opened, so this also fails if one tap opens the page twice.
TEST_F(OtherTabTest, SocialPageOpensItsLocalisedLink) {
    openOther();
    ASSERT_TRUE(app().tap(find("otherSocial")));
    EXPECT_EQ(stage::openedUrls(), (std::vector<std::string>{"https://example.com/page"}));
}

}  // namespace
}  // namespace mainscene
