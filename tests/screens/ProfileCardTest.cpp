// The profile card of a contact and of the player, the large picture and the
// card's dialogs, on a plain scene with the sample content.

#include <algorithm>

#include "OverlayFixture.h"
#include "conversation/YesNoDialog.h"
#include "stage/Action.h"

namespace overlays {
namespace {

// Builds the profile card through messageManager::ShowProfileNode on the fixture's layer, then
// finds its nodes by name and checks geometry, label texts and the manager's own flags. The bool
// argument picks the player's card over a contact's. Later steps go through real taps or direct
// callback calls, and must leave the node tree and flags such as profileShowing, introHidden and
// dialogKind in agreement. Tests that cover several screens or languages call start again on each
// pass and fetch the manager after it. Most expected positions are measured from another node of
// the card, so they hold wherever the frame sits.
class ProfileCardTest : public OverlayTest {
protected:
    // A box's origin is its lower left corner, so half the size is added to reach the middle. The
    // node must exist: these helpers use the result of find without a null check.
    stage::Vec2 center(const std::string& name) { return find(name)->worldBoundingBox().origin + half(name); }
    stage::Vec2 half(const std::string& name) {
        const stage::Size size = find(name)->worldBoundingBox().size;
        return {size.width * 0.5f, size.height * 0.5f};
    }
    stage::Rect box(const std::string& name) { return find(name)->worldBoundingBox(); }
    // The shared span on an axis runs from the larger minimum to the smaller maximum, and must be
    // longer than half a unit on both axes. Spans 0 to 10 and 9.6 to 20 share 0.4 and do not
    // count; 0 to 10 and 9 to 20 share 1 and do.
    static bool overlap(const stage::Rect& a, const stage::Rect& b) {
        return std::min(a.maxX(), b.maxX()) > std::max(a.minX(), b.minX()) + 0.5f &&
               std::min(a.maxY(), b.maxY()) > std::max(a.minY(), b.minY()) + 0.5f;
    }
};

TEST_F(ProfileCardTest, ContactCardStacksPictureIconAndNameOnTheFrame) {
    for (const Screen& screen : {kPhone, kNotch}) {
        SCOPED_TRACE(screen.name);
        start(kMalePlayer, kEnglish, screen);
        messageManager& hana = manager(0);
        hana.ShowProfileNode(&layer(), false);
        ASSERT_NE(find("profileCard"), nullptr);
        EXPECT_TRUE(hana.profileShowing);
        EXPECT_EQ(find("profileCard")->localZOrder(), 3012);

        // Only the tall screen lifts the frame by 50.
        const float lift = screen.safe ? 50.0f : 0.0f;
        EXPECT_POINT_NEAR(center("profileFrame"), Game::SCREEN_CENTER + stage::Vec2(0, lift));
        const stage::Rect picture = box("profilePicture");
        EXPECT_POINT_NEAR(stage::Vec2(picture.size.width, picture.size.height), stage::Vec2(520, 360));
        // 180 is half the picture's height of 360, so its lower edge lies 56 above the middle of
        // the frame.
        EXPECT_NEAR(picture.midY(), center("profileFrame").y + 180 + 56, 0.01);
        // The point 56 right of and 56 above the button's lower left corner falls on the picture's
        // lower right corner.
        EXPECT_POINT_NEAR(box("profileClose").origin + stage::Vec2(56, 56), stage::Vec2(picture.maxX(), picture.minY()));
        // The icon straddles the picture's lower edge; the name then hangs from the icon, so
        // moving the picture moves all three.
        EXPECT_POINT_NEAR(center("profileIcon"), stage::Vec2(picture.midX(), picture.minY()));
        EXPECT_NEAR(center("profileName").y, box("profileIcon").minY() - 30, 0.01);
        EXPECT_EQ(labelText("profileName"), hana.profileNames[0]);

        // The bar under the frame carries picture, share and retry a button apart.
        EXPECT_NEAR(center("profileBar").y, center("profileFrame").y - 55 - 215, 0.01);
        const float step = box("profileSee").size.width;
        EXPECT_NEAR(center("profileShare").x - center("profileSee").x, step, 0.01);
        EXPECT_NEAR(center("profileRetry").x - center("profileShare").x, step, 0.01);
        // The retry tag tells the two cards apart: 1 on a contact's card, 0 on the player's, where
        // the retry covers everything.
        EXPECT_EQ(find("profileSee")->tag(), 1);
        EXPECT_EQ(find("profileRetry")->tag(), 1);
    }
}

// Captions 0 age, 1 height, 2 job (or relationship), 3 blood, 4 star.
TEST_F(ProfileCardTest, FactsFollowTheColumnRulesOfTheLanguage) {
    struct Case {
        int gender;
        int contact;
        int language;
        const char* jobCaption;
        float jobValueSize;
    };
    // The relationship caption needs both the female player and contact 9; the male player's
    // contact 9 keeps the job caption. The value's font size also varies by gender: contact 6 in
    // Japanese has 20 for the male player and 14 for the female.
    const Case cases[] = {
        {kMalePlayer, 0, kJapanese, "JOB_TAG", 16},  {kMalePlayer, 0, kEnglish, "JOB_TAG", 16},
        {kMalePlayer, 6, kJapanese, "JOB_TAG", 20},  {kFemalePlayer, 6, kJapanese, "JOB_TAG", 14},
        {kFemalePlayer, 9, kEnglish, "RELATIONSHIP_TAG", 20}, {kMalePlayer, 9, kEnglish, "JOB_TAG", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gender " << c.gender << " contact " << c.contact << " language "
                                        << c.language);
        start(c.gender, c.language);
        manager(c.contact).ShowProfileNode(&layer(), false);
        const stage::Vec2 name = find("profileName")->position();
        const bool english = c.language == kEnglish;
        // Half of 560 to the left and 60 back gives name.x - 220 for the left column.
        const float leftX = name.x - 560.0f / 2 + 60;
        const float rightX = english ? name.x - 30 : name.x + 10;
        // Rows 0 and 1 form the left column, rows 2 to 4 the right one. English rows on the right
        // are 50 apart (40, 90, 140) and the others 40 apart (40, 80, 120), because English puts
        // each value 20 under its caption. The valueOffset only matters when the value stands
        // beside the caption.
        const struct {
            float x;
            float below;
            float valueOffset;
        } rows[] = {{leftX, 50, 60},
                    {leftX, 90, 60},
                    {rightX, 40, 80},
                    {rightX, english ? 90.0f : 80.0f, 60},
                    {rightX, english ? 140.0f : 120.0f, 60}};
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            stage::Node* caption = find("profileCaption" + std::to_string(i));
            stage::Node* value = find("profileValue" + std::to_string(i));
            EXPECT_EQ(caption->anchorPoint(), stage::Vec2(0, 0.5f));
            EXPECT_EQ(caption->position(), stage::Vec2(rows[i].x, name.y - rows[i].below));
            // A caption wider than its offset keeps a gap before its value.
            const float offset = std::max(rows[i].valueOffset, caption->contentSize().width + 20);
            const stage::Vec2 expected = english ? caption->position() - stage::Vec2(0, 20)
                                                 : caption->position() + stage::Vec2(offset, 0);
            EXPECT_EQ(value->position(), expected);
            // English stacks the value under the caption, so a sideways gap has no meaning there.
            // The 19.99 leaves room for float rounding of the 20 gap.
            if (!english) {
                EXPECT_GE(value->boundingBox().minX(), caption->boundingBox().maxX() + 19.99f);
            }
        }
        EXPECT_EQ(labelText("profileCaption2"), text(c.jobCaption));
        EXPECT_EQ(labelText("profileValue2"), manager(c.contact).profileJobs[c.contact]);
        EXPECT_FLOAT_EQ(dynamic_cast<stage::Label*>(find("profileValue2"))->fontSize(), c.jobValueSize);
    }
}

TEST_F(ProfileCardTest, PlayerCardCountsSecretsAndGoodEndingsOfBothGenders) {
    // Of the three stories stored below only F_4 meets both conditions: M_2 stops at 79 and M_3
    // has 100 but never ended. The expected 06 is twice this 3, and 07 is one more.
    Game::getInstance()->_contectNum = 3;
    // A good ending needs the story ended and affection above 79.
    saveBool("isEnd_F_4", true);
    saveInt("motion_F_4", 80);
    saveBool("isEnd_M_2", true);
    saveInt("motion_M_2", 79);
    saveInt("motion_M_3", 100);
    // The extra 59 seconds must be dropped, not rounded up, and the hours must run past two
    // digits: the card shows 100:05.
    stage::Clock::advance(100 * 3600 + 5 * 60 + 59);

    manager(0).ShowProfileNode(&layer(), true);
    EXPECT_EQ(labelText("profileName"), "Alex");
    EXPECT_EQ(labelText("profileCaption0"), text("START_DATE_TAG"));
    EXPECT_EQ(labelText("profileValue0"), "2026/01/01");
    EXPECT_EQ(labelText("profileValue1"), "06/20");
    EXPECT_EQ(labelText("profileValue2"), "07/40");
    EXPECT_EQ(labelText("profileValue3"), "100:05");
    const stage::Vec2 name = find("profileName")->position();
    for (int i = 0; i < 4; ++i) {
        // The rows go down in steps of 35, at 50, 85, 120 and 155 below the name.
        EXPECT_EQ(find("profileCaption" + std::to_string(i))->position(), name + stage::Vec2(-200, -50 - 35.0f * i));
        EXPECT_EQ(find("profileValue" + std::to_string(i))->position(), name + stage::Vec2(200, -50 - 35.0f * i));
        // Values are anchored at their right edge, so texts of different length end in the same
        // column.
        EXPECT_EQ(find("profileValue" + std::to_string(i))->anchorPoint(), stage::Vec2(1, 0.5f));
    }
    // The player's card switches gender in place of the large picture, and retries everything.
    EXPECT_EQ(find("profileSee"), nullptr);
    ASSERT_NE(find("profileSwitch"), nullptr);
    EXPECT_EQ(find("profileRetry")->tag(), 0);
}

// At the largest text size the facts grow as far as the card allows: no two of
// its texts overlap, and all stay inside the frame and above the bar. English
// contact facts, stacked caption over value, already reach the bar and keep
// their designed size.
TEST_F(ProfileCardTest, FactsGrowWithTheTextSizeWithoutOverlapOrLeavingTheCard) {
    // The font scale is static device state, so the destructor puts it back on every way out of
    // the test and later tests start at 1.
    struct FontScaleReset {
        ~FontScaleReset() { stage::Device::setFontScale(1.0f); }
    } reset;
    // A false grows does two things: it expects the caption to keep its size, and it turns off the
    // pairwise overlap check.
    const struct {
        int gender;
        int contact;
        int language;
        bool playerCard;
        bool grows;
    } cases[] = {
        {kMalePlayer, 0, kJapanese, false, true},  {kFemalePlayer, 6, kJapanese, false, true},
        {kFemalePlayer, 9, kEnglish, false, false}, {kMalePlayer, 0, kJapanese, true, true},
        {kMalePlayer, 0, kEnglish, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "gender " << c.gender << " contact " << c.contact << " language "
                                        << c.language << (c.playerCard ? " player card" : ""));
        stage::Device::setFontScale(1.3f);
        start(c.gender, c.language);
        manager(c.contact).ShowProfileNode(&layer(), c.playerCard);
        std::vector<std::string> texts{"profileName"};
        // The player's card has four facts and a contact's five, which with the name makes 9 or 11
        // texts.
        for (int i = 0; i < (c.playerCard ? 4 : 5); ++i) {
            texts.push_back("profileCaption" + std::to_string(i));
            texts.push_back("profileValue" + std::to_string(i));
        }
        const stage::Rect frame = box("profileFrame");
        // The lower limit for the texts is the top of the bar, not the frame's own lower edge; the
        // frame only limits the other three sides.
        const float barTop = box("profileBar").maxY();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const stage::Rect a = box(texts[i]);
            EXPECT_TRUE(frame.minX() <= a.minX() && a.maxX() <= frame.maxX() && a.maxY() <= frame.maxY())
                << texts[i] << " leaves the frame";
            EXPECT_GE(a.minY(), barTop) << texts[i] << " reaches the bar";
            // Starting at i + 1 compares each pair once and never a text with itself.
            for (std::size_t j = i + 1; j < texts.size() && c.grows; ++j)
                EXPECT_FALSE(overlap(a, box(texts[j]))) << texts[i] << " overlaps " << texts[j];
        }
        const float size = dynamic_cast<stage::Label*>(find("profileCaption0"))->fontSize();
        // The full factor of 1.3 is not demanded, since the card may stop the growth earlier:
        // anything above 20.5 counts as grown.
        EXPECT_EQ(size > 20.5f, c.grows) << "caption size " << size;
    }
}

TEST_F(ProfileCardTest, UnreadableFirstPlayShowsNoGameTime) {
    // The stored start time is not a number, so no span can be worked out and the card falls back
    // to zero.
    saveText("FirstPlayTime", "soon");
    manager(0).ShowProfileNode(&layer(), true);
    EXPECT_EQ(labelText("profileValue3"), "00:00");
}

TEST_F(ProfileCardTest, LargePictureTappedOnceSlidesTheBandAwayAndTwiceCloses) {
    for (const Screen& screen : {kPhone, kNotch}) {
        SCOPED_TRACE(screen.name);
        start(kMalePlayer, kEnglish, screen);
        messageManager& yui = manager(1);
        yui.ShowProfileNode(&layer(), false);
        ASSERT_TRUE(app().tap(find("profileSee")));
        ASSERT_NE(find("largePicture"), nullptr);
        // As a child of the card, the large picture goes away with it.
        EXPECT_EQ(find("largePicture")->parent(), find("profileCard"));

        const stage::Rect picture = box("largePictureImage");
        EXPECT_NEAR(picture.minY(), Game::SCREEN_SAFE_BOTTOM + 100, 0.01);
        // With the lower edge 100 above the safe bottom, this height puts the upper edge at
        // SCREEN_SAFE_TOP + 15, slightly past the safe area.
        EXPECT_NEAR(picture.size.height, Game::SCREEN_SAFE_TOP - Game::SCREEN_SAFE_BOTTOM - 85, 0.01);
        EXPECT_NEAR(picture.midX(), Game::SCREEN_CENTER.x, 0.01);
        EXPECT_EQ(labelText("largePictureIntro"), yui.profileIntros[1]);
        EXPECT_EQ(find("largePictureBand")->position(), stage::Vec2(Game::SCREEN_CENTER.x, 90));
        // Kept from before the tap, as the share button moves up with the slide and is compared
        // with this place afterwards.
        const stage::Vec2 share = find("largePictureShare")->position();
        EXPECT_EQ(share, stage::Vec2(600, Game::SCREEN_SAFE_TOP - 70));

        ASSERT_TRUE(app().tap(find("largePictureImage")));
        EXPECT_TRUE(yui.introHidden);
        // The flag is set by the tap itself, but the band needs these frames to finish its slide
        // from 90 down to -370.
        app().step(20);
        EXPECT_EQ(find("largePictureBand")->position(), stage::Vec2(Game::SCREEN_CENTER.x, -370));
        EXPECT_EQ(find("largePictureIntro")->position(), stage::Vec2(30, -370));
        EXPECT_EQ(find("largePictureShare")->position(), share + stage::Vec2(0, 185));

        // The same tap now closes, because introHidden is already set. Only the large picture
        // goes: the card stays up and the manager's pointer to the picture is cleared.
        ASSERT_TRUE(app().tap(find("largePictureImage")));
        EXPECT_EQ(find("largePicture"), nullptr);
        EXPECT_NE(find("profileCard"), nullptr);
        EXPECT_TRUE(yui.profileShowing);
        EXPECT_EQ(yui.largePictureRoot, nullptr);
    }
}

TEST_F(ProfileCardTest, LargePictureOnATabletHasABlackBackingUnderIt) {
    manager(1).ShowProfileNode(&layer(), false);
    // The callback takes the contact number plus one, so manager 1 passes 2.
    manager(1).seeProfileBtnCallback(nullptr, 2);
    EXPECT_EQ(find("largePictureBacking"), nullptr);
    // Two calls do what the two taps do: the first hides the band, the second closes the picture.
    manager(1).closebtnCallback(nullptr, 1);
    manager(1).closebtnCallback(nullptr, 1);
    // The card is already up when the device becomes a tablet, so the backing has to be decided
    // when the large picture opens.
    stage::Device::setTablet(true);
    manager(1).seeProfileBtnCallback(nullptr, 2);
    stage::Node* backing = find("largePictureBacking");
    ASSERT_NE(backing, nullptr);
    EXPECT_EQ(backing->localZOrder(), 3002);
    EXPECT_EQ(backing->worldBoundingBox().size, stage::Size(640, Game::SCREEN_SAFE_TOP));
}

TEST_F(ProfileCardTest, CloseButtonAndCloseProfileTakeTheCardAway) {
    messageManager& hana = manager(0);
    hana.ShowProfileNode(&layer(), false);
    ASSERT_TRUE(app().tap(find("profileClose")));
    EXPECT_FALSE(hana.profileShowing);
    EXPECT_EQ(find("profileCard"), nullptr);
    hana.closeProfile();  // nothing left to close

    // A second card replaces the first rather than stacking on it.
    hana.ShowProfileNode(&layer(), false);
    hana.ShowProfileNode(&layer(), true);
    // All matches are counted because find hands back a single node and would not reveal a second
    // card.
    EXPECT_EQ(support::findAll(app().scene(), [](stage::Node* n) { return n->name() == "profileCard"; }).size(), 1u);
    hana.closeProfile();
    EXPECT_EQ(find("profileCard"), nullptr);
}

TEST_F(ProfileCardTest, CardOnARebuiltParentOrOfAGoneManagerLeavesNothingBehind) {
    // The card gets a parent of its own here, so that the parent can be removed while the layer
    // stays.
    auto* tab = stage::make<stage::Node>();
    layer().addChild(tab);
    manager(0).ShowProfileNode(tab, false);
    // Opening the large picture as well means that both it and the card vanish with the tab,
    // without the manager being asked to close them.
    manager(0).seeProfileBtnCallback(nullptr, 1);
    // A tab rebuilds itself while the card is up: the card goes with it.
    layer().removeChild(tab);
    app().step(2);
    // Late calls must cope with nodes that are already gone, and the manager must end up reporting
    // no card.
    manager(0).closebtnCallback(nullptr, 1);
    manager(0).closeProfile();
    EXPECT_FALSE(manager(0).profileShowing);

    // A manager that goes takes its card and dialog along: their buttons would call it.
    manager(2).ShowProfileNode(&layer(), false);
    // Opens the retry dialog on top of the card, so that dropping the manager has both to clean
    // up.
    manager(2).retryBtnCallback(nullptr, 3);
    dropManager(2);
    EXPECT_EQ(find("profileCard"), nullptr);
    EXPECT_EQ(find(conversation::kDialogName), nullptr);
}

TEST_F(ProfileCardTest, DialogsRecordTheAnswerAndTheKind) {
    messageManager& hana = manager(0);
    hana.ShowProfileNode(&layer(), false);
    ASSERT_TRUE(app().tap(find("profileRetry")));
    ASSERT_NE(find(conversation::kDialogName), nullptr);
    EXPECT_EQ(find(conversation::kDialogName)->parent(), find("profileCard"));
    // The kind matches the tag of the retry button that was tapped.
    EXPECT_EQ(hana.dialogKind, 1);
    EXPECT_EQ(labelText(conversation::kMessageName), text("RETRY_TAG"));
    EXPECT_EQ(labelText(conversation::kTitleName), "");
    // No closes the dialog alone; the card under it stays open.
    ASSERT_TRUE(app().tap(find(conversation::kNoButtonName)));
    EXPECT_EQ(find(conversation::kDialogName), nullptr);
    EXPECT_FALSE(hana.dialogConfirmed);
    EXPECT_TRUE(hana.profileShowing);

    hana.ShowProfileNode(&layer(), true);
    ASSERT_TRUE(app().tap(find("profileSwitch")));
    EXPECT_EQ(labelText(conversation::kTitleName), text("SEX_CH_TAG"));
    EXPECT_EQ(labelText(conversation::kMessageName), text("DATA_CONTINUE_TAG"));
    ASSERT_TRUE(app().tap(find(conversation::kYesButtonName)));
    EXPECT_TRUE(hana.dialogConfirmed);
    // After Yes the kind is back at -1, while dialogConfirmed keeps the answer.
    EXPECT_EQ(hana.dialogKind, -1);
    EXPECT_EQ(find(conversation::kDialogName), nullptr);
}

TEST_F(ProfileCardTest, CardsAndLargePictureScreenshots) {
    for (const Screen& screen : {kPhone, kNotch}) {
        SCOPED_TRACE(screen.name);
        start(kMalePlayer, kEnglish, screen);
        manager(2).ShowProfileNode(&layer(), false);
        shoot("profile_contact", screen);
        manager(2).seeProfileBtnCallback(nullptr, 3);
        shoot("profile_large_picture", screen);
        // One close call only slides the band away, and the 20 frames let it finish, so the next
        // shot shows the picture without it.
        manager(2).closebtnCallback(nullptr, 1);
        app().step(20);
        shoot("profile_large_picture_no_band", screen);
        // The player's card is drawn in both languages, each on a fresh start; the contact card
        // and large picture above are drawn in English only.
        for (int language : {kEnglish, kJapanese}) {
            start(kMalePlayer, language, screen);
            Game::getInstance()->_contectNum = 4;
            stage::Clock::advance(26 * 3600 + 17 * 60);
            manager(0).ShowProfileNode(&layer(), true);
            shoot(language == kEnglish ? "profile_player_en" : "profile_player_ja", screen);
        }
    }
}

}  // namespace
}  // namespace overlays
