// The talk list: row layout with and without the offer row, the order by
// latest activity, unread badges and previews, and the native-ad slots.
#include "MainSceneSupport.h"
#include "screens/TalkLayer.h"
#include "screens/TalkListLayout.h"
#include "stage/Log.h"

namespace mainscene {
namespace {

// ---- Rules without nodes --------------------------------------------------------

TEST(TalkListRules, PlaceholdersAndContactRows) {
    // The count steps up at 4 and at 7 contacts and stays at 3 up to 10, so 3 contacts give 1
    // placeholder and 4 give 2. Index n - 1 turns the one-based contact count into an array
    // position.
    const int placeholders[] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 3};
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(talklist::placeholderCount(n), placeholders[n - 1]) << n << " contacts";

    // Rows 1, 5 and 9 are missing from both tables because the placeholders hold them. The offer
    // takes row 0 and pushes each contact to the next free row, so withOffer[rank] equals
    // plain[rank + 1]: rank 3 moves from row 4 over placeholder row 5 to row 6.
    const int plain[] = {0, 2, 3, 4, 6, 7, 8, 10, 11, 12};
    const int withOffer[] = {2, 3, 4, 6, 7, 8, 10, 11, 12, 13};
    for (int rank = 0; rank < 10; ++rank) {
        EXPECT_EQ(talklist::contactRow(rank, false), plain[rank]) << "rank " << rank;
        EXPECT_EQ(talklist::contactRow(rank, true), withOffer[rank]) << "rank " << rank << " with the offer";
    }
}

TEST(TalkListRules, OrderByTimeIsStableAndLatestFirst) {
    // Entry i of ranks is the rank of position i, not the position found at rank i. Times 5, 9, 7
    // give ranks 2, 0, 1, where a sorted list of positions would read 1, 2, 0. In the last case
    // positions 0 and 2 tie and keep their order at ranks 1 and 2, and the shorter number
    // 200010001200 simply compares as smaller and follows them.
    const struct {
        std::array<int64_t, 10> times;
        std::array<int, 10> ranks;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {{5, 9, 7, 0, 0, 0, 0, 0, 0, 0}, {2, 0, 1, 3, 4, 5, 6, 7, 8, 9}},
        {{20260101000000, 20260102000000, 20260101000000, 200010001200, 0, 0, 0, 0, 0, 0},
         {1, 0, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const auto& c : cases) EXPECT_EQ(talklist::ranksByTime(c.times), c.ranks);
}

// The limit is 96 bytes, not characters: 96 pass unchanged and 97 are cut. A cut must never split
// a UTF-8 sequence, or the label would be given a broken character.
TEST(TalkListRules, PreviewIsCutOnACharacterBoundary) {
    const std::string a96(96, 'a');
    std::string japanese = "A";
    // The leading one-byte "A" shifts the three-byte characters off the multiples of three, so
    // byte 96 cannot be a boundary. The whole text is 1 + 40 x 3 = 121 bytes.
    for (int i = 0; i < 40; ++i) japanese += "\xE3\x81\x82";  // "あ", three bytes
    std::string expectedJapanese = "A";
    for (int i = 0; i < 31; ++i) expectedJapanese += "\xE3\x81\x82";
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"", ""},
        {"short", "short"},
        {a96, a96},
        {a96 + "b", a96 + "..."},
        // Byte 96 is inside the 32nd character: the cut steps back to 94 bytes.
        {japanese, expectedJapanese + "..."},
        // Exactly on a boundary: 32 characters are kept.
        {std::string(japanese.begin() + 1, japanese.end()),
         std::string(japanese.begin() + 1, japanese.begin() + 97) + "..."},
    };
    for (const auto& c : cases) {
        const std::string shown = talklist::cutPreview(c.text);
        EXPECT_EQ(shown, c.shown) << "from " << c.text.size() << " bytes";
        // 96 bytes of text plus the three dots, so the dots come on top of the limit and are not
        // counted in it.
        EXPECT_LE(shown.size(), 99u);
    }
}

TEST(TalkListRules, NativeSlotsFollowTheScroll) {
    // Safe top 960: fewer than five rows fit, so the bounds depend on the view height.
    const struct {
        // The cases show a slot from the moment its whole row is in view until the row's top edge
        // reaches the top of the view. Slot 1 is row 5, which spans 590 to 708: in a view of 675
        // it appears at 708 - 675 = 33 and is gone at 590. Slot 2 is row 9, ending at 1180, which
        // gives 505 in that view and 180 in a view of 1000.
        float viewHeight, scrolled, safeTop;
        bool slot0, slot1, slot2;
    } cases[] = {
        {675, 0, 960, true, false, false},  // 675 mod 118 = 85: slot 1 from 33
        {675, 33, 960, true, true, false},     {675, 117, 960, true, true, false},
        {675, 118, 960, false, true, false},   {675, 505, 960, false, true, true},  // slot 2 from 590 - 85
        {675, 590, 960, false, false, true},   {1000, 0, 1400, true, true, false},  // more rows fit: slot 1 from -1,
        {1000, 179, 1400, false, true, false},                                      // slot 2 from 1180 - 8 x 118 - 56
        {1000, 180, 1400, false, true, true},  {1000, 590, 1400, false, false, true},
    };
    // The pairs 117/118 and 179/180 sit on either side of a bound, so a change from < to <= in a
    // slot rule fails here.
    for (const auto& c : cases) {
        const talklist::SlotGeometry g{c.viewHeight, c.scrolled, c.safeTop};
        SCOPED_TRACE("view " + std::to_string(c.viewHeight) + " scrolled " + std::to_string(c.scrolled));
        EXPECT_EQ(talklist::slot0Visible(g), c.slot0);
        EXPECT_EQ(talklist::slot1Visible(g), c.slot1);
        EXPECT_EQ(talklist::slot2Visible(g), c.slot2);
    }
}

// ---- Layout in the scene -----------------------------------------------------------

float rowY(const GameScene& main, int row) {
    // Rows count down from the top while y grows upwards, and 0.5 moves from the row's edge to its
    // centre. With 13 rows the inner height is 13 x 118 = 1534, so row 0 is centred at 1475 and
    // row 1 at 1357.
    return main.talkScroll->innerContainerSize().height - (static_cast<float>(row) + 0.5f) * 118.0f;
}

TEST_F(MainSceneTest, RowsOfThreeAndTenContactsWithAndWithoutTheOffer) {
    const struct {
        int contacts;
        bool offer;
        std::vector<int> contactRows;
        std::vector<int> placeholderRows;
    } cases[] = {
        {3, false, {0, 2, 3}, {1}},
        {3, true, {2, 3, 4}, {1}},
        {10, false, {0, 2, 3, 4, 6, 7, 8, 10, 11, 12}, {1, 5, 9}},
        {10, true, {2, 3, 4, 6, 7, 8, 10, 11, 12, 13}, {1, 5, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.contacts) + (c.offer ? " contacts with the offer" : " contacts"));
        start({});
        // Already due, so the frame unlocks nothing more.
        saveText("FirstPlayTime", std::to_string(stage::Clock::now() - 100000));
        GameScene& main = open(c.contacts);
        // The flag is set by hand after opening, so the list has to be set up again for the offer
        // row to appear. The nodes are looked up after that call, since pointers taken earlier
        // could belong to the former list.
        main.videoOfferShown = c.offer;
        main.setupTalkSelectNode(true);

        // Three contacts with the offer make 3 + 1 + 1 = 5 rows, or 590 units; ten with the offer
        // make 14 rows, or 1652.
        const int rows = c.contacts + static_cast<int>(c.placeholderRows.size()) + (c.offer ? 1 : 0);
        const float inner = main.talkScroll->innerContainerSize().height;
        // A list shorter than its view still gets an inner container of the view's height. As rowY
        // measures from the top of that container, the rows hang from the top and any spare room
        // is left below.
        EXPECT_FLOAT_EQ(inner, std::max(rows * 118.0f, main.talkScroll->contentSize().height));
        for (int k = 1; k <= c.contacts; ++k) {
            stage::Node* row = find("talkRow" + std::to_string(k));
            ASSERT_NE(row, nullptr) << k;
            // Node names carry the one-based unlock position, not the place on the screen. No
            // contact has answered anything here, so the times tie and rank k - 1 belongs to
            // talkRow k.
            EXPECT_FLOAT_EQ(row->position().y, rowY(main, c.contactRows[k - 1])) << "contact row " << k;
            EXPECT_FLOAT_EQ(row->position().x, Game::SCREEN_CENTER.x);
        }
        ASSERT_EQ(main.nativeSlots.size(), c.placeholderRows.size());
        for (size_t i = 0; i < c.placeholderRows.size(); ++i) {
            EXPECT_FLOAT_EQ(main.nativeSlots[i]->position().y, rowY(main, c.placeholderRows[i])) << "placeholder " << i;
            EXPECT_FALSE(main.nativeSlots[i]->isEnabled());
        }
        stage::Node* offer = find("videoOfferRow");
        EXPECT_EQ(offer != nullptr, c.offer);
        if (offer != nullptr) {
            EXPECT_FLOAT_EQ(offer->position().y, rowY(main, 0));
        }
    }
}

// The saved data has to be in place before open, which builds the list from it.
TEST_F(MainSceneTest, LatestActivityComesFirstAndTiesKeepUnlockOrder) {
    saveText("FirstPlayTime", std::to_string(stage::Clock::now() - 1000));
    // Position 2 (contact 1) answered its first message most recently.
    saveInt("QuestionNumber_M_1", 1);
    saveText("anwserTime_M_1_0", "20260102000000");
    GameScene& main = open(3);
    // Ranks 0, 1 and 2 land on rows 0, 2 and 3, because row 1 is the placeholder. The third
    // contact moves to the top but keeps its name talkRow3.
    EXPECT_FLOAT_EQ(find("talkRow3")->position().y, rowY(main, 0));
    EXPECT_FLOAT_EQ(find("talkRow1")->position().y, rowY(main, 2));
    EXPECT_FLOAT_EQ(find("talkRow2")->position().y, rowY(main, 3));
    // Its preview is the answer the player gave.
    EXPECT_EQ(main.talkPreviews[2]->string(), main.managers[2]->getA(3));
}

TEST_F(MainSceneTest, RowIconsAndNamesFollowTheContactAndTheGender) {
    // Both tables are indexed by unlock position, and the contacts unlock in the order 0, 2, 1.
    // Icon files count contacts from one and name strings from zero, so position 1 has icon 03 and
    // a name ending in 2.
    const struct {
        int gender;
        const char* icons[3];
        const char* names[3];
    } cases[] = {
        {0,
         {"talk/talk_icon/talk_icon_M_01.png", "talk/talk_icon/talk_icon_M_03.png",
          "talk/talk_icon/talk_icon_M_02.png"},
         {"talk_name-0-0", "talk_name-0-2", "talk_name-0-1"}},
        {1,
         {"talk/talk_icon/talk_icon_F_01.png", "talk/talk_icon/talk_icon_F_03.png",
          "talk/talk_icon/talk_icon_F_02.png"},
         {"talk_name-1-0", "talk_name-1-2", "talk_name-1-1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("gender " + std::to_string(c.gender));
        start({});
        saveInt("gender", c.gender);
        saveText("FirstPlayTime", std::to_string(stage::Clock::now() - 1000));
        open(3);
        for (int p = 0; p < 3; ++p) {
            auto* icon = dynamic_cast<stage::Sprite*>(find("talkIcon" + std::to_string(p)));
            auto* name = dynamic_cast<stage::Label*>(find("talkName" + std::to_string(p)));
            ASSERT_NE(icon, nullptr);
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(icon->file(), c.icons[p]);
            EXPECT_EQ(name->string(), c.names[p]);
            // The name sits right of the icon, on the row's line, 10 above its centre.
            EXPECT_FLOAT_EQ(name->position().x, 10.0f + 90.0f + 10.0f);
            // The two positions are compared without any conversion, so the check relies on the
            // name and the row being placed in the same coordinate space.
            EXPECT_FLOAT_EQ(name->position().y, find("talkRow" + std::to_string(p + 1))->position().y + 10.0f);
        }
    }
}

// ---- Badges and previews ------------------------------------------------------------

TEST_F(MainSceneTest, ArrivingMessageRaisesBadgesAndShowsTheCutPreview) {
    GameScene& main = open(1);
    // The frames have zero length, so updates run without moving time on. The message becomes
    // ready in the first frame, and the badges are looked at only after a second one has let the
    // list pick it up.
    app().step(1, 0.0f);
    ASSERT_TRUE(main.managers[0]->messageReady()) << "the first message comes at once";
    app().step(1, 0.0f);
    ASSERT_NE(main.talkBadges[0], nullptr);
    EXPECT_TRUE(main.talkBadges[0]->isVisible());
    EXPECT_TRUE(main.talkBadgeNumbers[0]->isVisible());
    EXPECT_EQ(main.talkBadgeNumbers[0]->string(), "1");
    EXPECT_TRUE(main.talkBadge->isVisible());
    EXPECT_EQ(main.talkBadgeNumber->string(), "1");
    // The expected text follows the 96-byte rule: "A" and 31 three-byte characters make 94 bytes,
    // as the 32nd would cross the limit.
    std::string cut = "A";
    for (int i = 0; i < 31; ++i) cut += "\xE3\x81\x82";
    EXPECT_EQ(main.talkPreviews[0]->string(), cut + "...");

    // Reading it takes both badges away.
    main.managers[0]->Readed(true);
    app().step(2, 0.0f);
    EXPECT_FALSE(main.talkBadges[0]->isVisible());
    EXPECT_FALSE(main.talkBadge->isVisible());
    EXPECT_EQ(main.unreadCount, 0);
}

TEST_F(MainSceneTest, LongPreviewKeepsTheLinesThatFitInItsBox) {
    GameScene& main = open(1);
    // The text is replaced before the first frame, so it is already there when the message arrives
    // and the preview is filled. At 132 bytes it is over the 96-byte limit as well as too tall for
    // the box, and the dots must close it whichever limit decides the end.
    main.managers[0]->questions[0] =
        "One two three four five six seven eight nine ten eleven twelve thirteen "
        "fourteen fifteen sixteen seventeen eighteen nineteen twenty.";
    app().step(2, 0.0f);
    stage::Label* preview = main.talkPreviews[0];
    ASSERT_NE(preview, nullptr);
    // Two lines of 20-unit text with the raised line height are taller than the 50-unit box.
    EXPECT_EQ(preview->lineCount(), 1) << preview->string();
    EXPECT_LE(preview->renderedSize().height, preview->dimensions().height);
    const std::string shown = preview->string();
    EXPECT_EQ(shown.substr(0, 8), "One two ");
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
}

// At the largest text size names and previews grow as far as their rows
// allow: each stays inside its row, the name clear of the badge, and the
// preview's box shows as many lines as at the designed size.
TEST_F(MainSceneTest, RowTextsGrowWithTheTextSizeInsideTheirRows) {
    // The font scale is global to the device. The destructor restores it even when a failed ASSERT
    // returns from the test early; otherwise the larger size would leak into the tests that run
    // afterwards.
    struct FontScaleReset {
        ~FontScaleReset() { stage::Device::setFontScale(1.0f); }
    } reset;
    // The first line needs only its own height, and each further one needs the line height plus
    // the spacing. The cast drops a partly fitting line: a 50-unit box with height 30 and spacing
    // 4 gives 1 + int(20 / 34) = 1.
    const auto linesShown = [](const stage::Label* preview) {
        return 1 + static_cast<int>((preview->dimensions().height - preview->lineHeight()) /
                                    (preview->lineHeight() + preview->lineSpacing()));
    };
    int designedLines = 0;
    // Scale 1.0 has to come first, since that pass sets designedLines, against which the 1.3 pass
    // is measured.
    for (const float scale : {1.0f, 1.3f}) {
        SCOPED_TRACE(scale);
        // The scale is set before the scene is opened, so the texts are created and laid out under
        // it.
        stage::Device::setFontScale(scale);
        start({});
        saveText("FirstPlayTime", std::to_string(stage::Clock::now() - 100000));
        GameScene& main = open(3);
        main.videoOfferShown = true;
        main.setupTalkSelectNode(true);
        for (int position = 0; position < 3; ++position) {
            const std::string p = std::to_string(position);
            const stage::Rect row = find("talkRow" + std::to_string(position + 1))->worldBoundingBox();
            auto* name = dynamic_cast<stage::Label*>(find("talkName" + p));
            auto* preview = main.talkPreviews[position];
            ASSERT_NE(name, nullptr);
            ASSERT_NE(preview, nullptr);
            // Comparing two truth values lets one line serve both passes: at scale 1.0 the size
            // may not exceed 23.5, and at 1.3 it must.
            EXPECT_EQ(name->fontSize() > 23.5f, scale > 1.0f) << "name size " << name->fontSize();
            EXPECT_EQ(preview->fontSize() > 20.5f, scale > 1.0f) << "preview size " << preview->fontSize();
            const stage::Rect nameBox = name->worldBoundingBox();
            const stage::Rect previewBox = preview->worldBoundingBox();
            // The name is the upper text and the preview the lower one, so each is checked against
            // the row edge it would cross first when growing.
            EXPECT_LE(nameBox.maxY(), row.maxY());
            EXPECT_LE(nameBox.maxX(), find("talkRowBadge" + p)->worldBoundingBox().minX());
            EXPECT_GE(previewBox.minY(), row.minY());
            EXPECT_LE(previewBox.maxX(), row.maxX());
            // In the 1.0 pass the next check compares the value with itself. It gains its meaning
            // at 1.3, where each row is held to the count left by the last row of the first pass.
            if (scale == 1.0f) designedLines = linesShown(preview);
            EXPECT_EQ(linesShown(preview), designedLines);
        }
    }
}

TEST_F(MainSceneTest, ASecondRowTappedWhileAConversationSlidesInOpensNothing) {
    saveText("FirstPlayTime", std::to_string(stage::Clock::now() - 100));
    GameScene& main = open(2);
    app().step(1, 0.0f);
    ASSERT_TRUE(app().tap(find("talkRow1")));
    ASSERT_NE(main.talkLayer, nullptr);
    TalkLayer* first = main.talkLayer;
    // The tag is the contact number plus one, whereas the row name and the argument of
    // talkBtnCallback are the unlock position plus one. kContactOrder translates a position into a
    // contact.
    EXPECT_EQ(first->contactTag, Game::kContactOrder[0] + 1);
    EXPECT_EQ(first->contactName, main.talkNames[Game::kContactOrder[0]]);
    app().step(1);
    // The callback is called directly because the opening layer might keep a real tap from
    // reaching the row. This way the callback itself has to refuse position 1 while the first
    // conversation is still sliding in.
    main.talkBtnCallback(nullptr, 2);
    EXPECT_EQ(main.talkLayer, first);
    // The pointer alone would not reveal a second layer added to the scene without being stored,
    // so the nodes are counted too.
    EXPECT_EQ(support::findAll(app().scene(), [](stage::Node* n) { return n->name() == "TalkLayer"; }).size(), 1u);
}

TEST_F(MainSceneTest, TabBadgeCountsEveryContactWithSomethingNew) {
    saveText("FirstPlayTime", std::to_string(stage::Clock::now() - 200));
    GameScene& main = open(3);
    app().step(2, 0.0f);
    // The total counts contacts, not messages: three contacts with a first message each give 3.
    EXPECT_EQ(main.unreadCount, 3);
    EXPECT_EQ(main.talkBadgeNumber->string(), "3");
    for (int p = 0; p < 3; ++p) EXPECT_TRUE(main.talkBadges[p]->isVisible()) << p;
    EXPECT_EQ(main.shownUnreadCount, 3);
}

TEST_F(MainSceneTest, MailWaitingAloneGetsItsBadge) {
    // Contacts 0 and 2 have ended; contact 1 (position 2) reaches its mail.
    saveText("FirstPlayTime", std::to_string(stage::Clock::now() - 200));
    // With the other two contacts ended, the tab total of 1 can only come from the contact at
    // position 2.
    saveBool("isEnd_M_0", true);
    saveBool("isEnd_M_2", true);
    saveInt("QuestionNumber_M_1", 10);
    GameScene& main = open(3);
    app().step(2, 0.0f);
    const std::string mail = main.managers[2]->checkNotiMail(1);
    ASSERT_FALSE(mail.empty()) << "the mail is waiting to be read";
    // No message is ready for this contact, which leaves the mail as the sole reason for the
    // badges and the preview checked next.
    EXPECT_FALSE(main.managers[2]->messageReady());
    EXPECT_TRUE(main.talkBadges[2]->isVisible());
    EXPECT_TRUE(main.talkBadge->isVisible());
    EXPECT_EQ(main.talkBadgeNumber->string(), "1");
    EXPECT_EQ(main.talkPreviews[2]->string(), mail);
}

// ---- Native-ad slots --------------------------------------------------------------------

TEST_F(MainSceneTest, ShownSlotsDependOnTheContactCount) {
    // The contact counts follow the placeholder counts: 3, 4 and 8 contacts have 1, 2 and 3
    // placeholder rows, and a slot without a row must not be shown.
    const struct {
        int contacts;
        std::vector<std::string> shown;
    } cases[] = {
        {3, {"showNative0"}}, {4, {"showNative0", "showNative1"}}, {8, {"showNative0", "showNative1", "showNative2"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.contacts) + " contacts");
        start({});
        saveText("FirstPlayTime", std::to_string(stage::Clock::now() - 100000));
        GameScene& main = open(c.contacts);
        // Opening the scene may have recorded calls of its own. Clearing them lets the exact
        // comparison below see just those made by showNativeAds.
        adsRecord().calls.clear();
        main.showNativeAds();
        EXPECT_EQ(adsRecord().calls, c.shown);
        if (c.contacts < 4) {
            // Scrolled anywhere, a short list only ever shows slot 0.
            main.talkScroll->jumpToBottom();
            app().step(2, 0.0f);
            EXPECT_FALSE(adsRecord().any("showNative1") || adsRecord().any("showNative2"));
        }
    }
}

TEST_F(MainSceneTest, SlotsFollowThePlaceholdersAsTheListScrolls) {
    saveText("FirstPlayTime", std::to_string(stage::Clock::now() - 100000));
    GameScene& main = open(10);
    adsRecord().calls.clear();
    app().step(1, 0.0f);
    // A slot's position is relative to the scrolled container, so it is converted to world space.
    // Adding 59, half of the 118-unit row, gives the row's top edge, and the cast drops the
    // fraction: a centre at 700.4 is reported as 759.
    const float y0 = main.nativeSlots[0]->parent()->convertToWorldSpace(main.nativeSlots[0]->position()).y;
    EXPECT_EQ(adsRecord().count("moveNative0@" + std::to_string(static_cast<int>(y0 + 59.0f))), 1)
        << ::testing::PrintToString(adsRecord().calls);
    EXPECT_TRUE(adsRecord().any("showNative0"));
    EXPECT_TRUE(adsRecord().any("hideNative2"));

    // Scrolled to the end: the first slot goes, the last one follows its row.
    main.talkScroll->jumpToBottom();
    adsRecord().calls.clear();
    app().step(1, 0.0f);
    EXPECT_TRUE(adsRecord().any("hideNative0"));
    // any() accepts a part of the recorded text, as the move call goes on with a coordinate after
    // the "@". The checks for "showNative" without a number rely on the same matching to cover all
    // three slots.
    EXPECT_TRUE(adsRecord().any("moveNative2@"));
    EXPECT_TRUE(adsRecord().any("showNative2"));

    // Under the cross-promotion pop-up all three are hidden.
    adsRecord().crossPromotion = true;
    adsRecord().calls.clear();
    app().step(1, 0.0f);
    // Comparing the whole list also proves that the frame neither shows nor moves a slot, although
    // the list is still scrolled to where slot 2 was visible a frame earlier.
    EXPECT_EQ(adsRecord().calls, (std::vector<std::string>{"hideNative0", "hideNative1", "hideNative2"}));
}

TEST_F(MainSceneTest, NoSlotIsShownOrMovedOnceAdsAreRemoved) {
    saveBool("KEY_IAP_REMOVE_ADS", true);
    saveText("FirstPlayTime", std::to_string(stage::Clock::now() - 100000));
    // The scene opens on tab 0 and then switches to the list, so the purchase has to hold through
    // the tab change, the frames after it and the direct call to showNativeAds.
    GameScene& main = open(10, 0);
    main.ChangeNodeBtnCallback(nullptr, 1);
    app().step(3, 0.0f);
    main.showNativeAds();
    EXPECT_FALSE(adsRecord().any("showNative"));
    EXPECT_FALSE(adsRecord().any("moveNative"));
}

// Where no ad has come (and on the desktop none ever does) a placeholder row
// reads as an ad, inside its own row; after the removal of ads it stays a
// blank row. Either way a tap on it changes nothing.
TEST_F(MainSceneTest, PlaceholderRowsAreLabelledAdsThatATapLeavesAlone) {
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "ads removed" : "ads shown");
        start({});
        saveBool("KEY_IAP_REMOVE_ADS", removed);
        saveText("FirstPlayTime", std::to_string(stage::Clock::now() - 100000));
        GameScene& main = open(10, 1);
        // The slots exist in both passes: removing ads takes away the label and the mark but not
        // the row, so the contacts keep their places.
        ASSERT_EQ(main.nativeSlots.size(), 3u);
        for (int slot = 0; slot < 3; ++slot) {
            stage::Node* label = find("nativePlaceholderLabel" + std::to_string(slot));
            stage::Node* mark = find("nativePlaceholderMark" + std::to_string(slot));
            if (removed) {
                EXPECT_EQ(label, nullptr);
                EXPECT_EQ(mark, nullptr);
                continue;
            }
            ASSERT_NE(label, nullptr);
            ASSERT_NE(mark, nullptr);
            EXPECT_FALSE(dynamic_cast<stage::Label*>(label)->string().empty());
            // boundingBox is in the parent's coordinates, so the test needs the slot, its label
            // and its mark to share a parent. Having two opposite corners inside the row means the
            // whole box is inside.
            const stage::Rect row = main.nativeSlots[slot]->boundingBox();
            for (const stage::Node* part : {label, mark}) {
                const stage::Rect box = part->boundingBox();
                EXPECT_TRUE(row.contains({box.minX(), box.minY()}) && row.contains({box.maxX(), box.maxY()})) << slot;
            }
        }
        // The result of the tap is ignored, because it does not matter whether the row takes the
        // touch. What counts is that no conversation opens and the tab stays the same.
        app().tap(main.nativeSlots[0]);
        app().step(3, 0.0f);
        EXPECT_EQ(main.talkLayer, nullptr);
        EXPECT_FALSE(main.talkOpen);
        EXPECT_EQ(main.currentTab, 1);
    }
}

TEST_F(MainSceneTest, SlotsStayAwayFromOtherTabs) {
    saveText("FirstPlayTime", std::to_string(stage::Clock::now() - 100000));
    open(10, 0);
    app().step(3, 0.0f);
    // Hide calls are allowed on another tab; only showing or moving a slot would put an ad over
    // the wrong screen.
    EXPECT_FALSE(adsRecord().any("showNative"));
    EXPECT_FALSE(adsRecord().any("moveNative"));
}

}  // namespace
}  // namespace mainscene
