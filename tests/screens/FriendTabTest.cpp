// The friend tab on the headless application: the list in unlock order, the
// profile card it opens, and the two actions a card confirms (the gender
// switch and the story retry), driven through the card's own buttons.
#include "MainSceneSupport.h"
#include "conversation/ConversationKeys.h"
#include "conversation/YesNoDialog.h"

namespace mainscene {
namespace {

using conversation::keys::contactKey;

class FriendTabTest : public MainSceneTest {
protected:
    stage::Label* label(const std::string& name) { return dynamic_cast<stage::Label*>(find(name)); }
    stage::Sprite* sprite(const std::string& name) { return dynamic_cast<stage::Sprite*>(find(name)); }

    // Opens a card from its friend row, presses one of its buttons and yes in
    // the dialog it puts up, then lets the main scene carry the action out.
    void confirmOnCard(const std::string& row, const std::string& button) {
        ASSERT_TRUE(app().tap(find(row)));
        ASSERT_NE(find("profileCard"), nullptr) << row;
        ASSERT_TRUE(app().tap(find(button)));
        ASSERT_TRUE(app().tap(find(conversation::kYesButtonName)));
        app().step(1, 0.0f);
    }

    // A story of the male player with some progress, as stored.
    static void progress(int contact, int question) {
        saveInt(contactKey(conversation::keys::kQuestionNumber, "M", contact), question);
        saveInt(contactKey(conversation::keys::kMotion, "M", contact), 70);
    }
    static int storedQuestion(int contact, const char* letter = "M") {
        return loadInt(contactKey(conversation::keys::kQuestionNumber, letter, contact), -1);
    }
};

TEST_F(FriendTabTest, ListsThePlayerAndTheContactsInUnlockOrder) {
    const struct {
        int contacts;
        const char* heading;
    } cases[] = {{1, "Friends(001)"}, {3, "Friends(003)"}, {10, "Friends(010)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        start({});
        saveText("myname", "Robin");
        open(c.contacts, 0);
        EXPECT_EQ(label("friendHeading")->string(), c.heading);
        EXPECT_EQ(label("friendPlayerName")->string(), "Robin");
        // A male player: his own card shows the "F" player picture.
        EXPECT_EQ(sprite("friendPlayerIcon")->file(), "profile/prpfile_icon_F_player.png");
        EXPECT_EQ(find("friendRow" + std::to_string(c.contacts + 1)), nullptr);
    }
    // Positions 0, 1, 2 hold contacts 0, 2, 1.
    const int contacts[] = {0, 2, 1};
    for (int i = 0; i < 3; ++i) {
        const std::string index = std::to_string(i + 1);
        EXPECT_EQ(label("friendName" + index)->string(), "friend_name-0-" + std::to_string(contacts[i]));
        char icon[64];
        std::snprintf(icon, sizeof icon, "profile/prplfile_icon/prpfile_icon_M_%02d.png", contacts[i] + 1);
        EXPECT_EQ(sprite("friendIcon" + index)->file(), icon);
        // The name stands clear of its icon, beside its middle.
        const stage::Rect iconBox = sprite("friendIcon" + index)->boundingBox();
        const stage::Rect nameBox = label("friendName" + index)->boundingBox();
        EXPECT_GE(nameBox.minX(), iconBox.maxX() + 10.0f);
        EXPECT_FLOAT_EQ(nameBox.midY(), iconBox.midY());
    }
}

TEST_F(FriendTabTest, NamesGrowWithTheTextSizeInsideTheirRows) {
    struct FontScaleReset {
        ~FontScaleReset() { stage::Device::setFontScale(1.0f); }
    } reset;
    stage::Device::setFontScale(1.3f);
    start({});
    saveText("myname", "Robin");
    open(3, 0);
    for (const auto& [row, name] : std::vector<std::pair<std::string, std::string>>{
             {"friendPlayerRow", "friendPlayerName"}, {"friendRow1", "friendName1"}, {"friendRow3", "friendName3"}}) {
        SCOPED_TRACE(name);
        const stage::Rect rowBox = find(row)->worldBoundingBox();
        const stage::Rect nameBox = label(name)->worldBoundingBox();
        EXPECT_GT(label(name)->fontSize(), 23.5f);
        EXPECT_TRUE(rowBox.minY() <= nameBox.minY() && nameBox.maxY() <= rowBox.maxY() &&
                    nameBox.maxX() <= rowBox.maxX());
    }
}

TEST_F(FriendTabTest, ListScrollsClearOfTheTabBar) {
    GameScene& main = open(10, 0);
    auto* list = dynamic_cast<stage::ScrollView*>(find("friendScroll"));
    ASSERT_NE(list, nullptr);
    const float bottom = 85.0f * main.tabScale + 100.0f;
    EXPECT_FLOAT_EQ(list->boundingBox().minY(), bottom);
    EXPECT_FLOAT_EQ(list->innerContainerSize().height, Game::SCREEN_SAFE_BOTTOM + 118.0f * 10);
    // The first row is at the top of the list, each next one a row lower.
    EXPECT_FLOAT_EQ(find("friendRow1")->position().y, list->innerContainerSize().height - 59.0f);
    EXPECT_FLOAT_EQ(find("friendRow4")->position().y, list->innerContainerSize().height - 59.0f - 3 * 118.0f);
    // The player's row hangs under the section bar, which hangs under the header.
    stage::Node* bar = find("friendProfileBar");
    EXPECT_FLOAT_EQ(bar->boundingBox().maxY(), main.headerBottom);
    EXPECT_FLOAT_EQ(find("friendPlayerRow")->position().y, bar->position().y - 59.0f - 25.0f);
    EXPECT_EQ(label("friendProfileTag")->string(), "Profile");
}

TEST_F(FriendTabTest, RowsOpenThePlayersCardOrTheContactsCard) {
    GameScene& main = open(3, 0);
    ASSERT_TRUE(app().tap(find("friendRow2")));
    EXPECT_EQ(main.profileIndex, 2);
    ASSERT_NE(find("profileCard"), nullptr);
    EXPECT_TRUE(main.managers[1]->profileShowing) << "the card of position 1 (contact 2)";
    app().tap(find("profileClose"));
    EXPECT_EQ(find("profileCard"), nullptr);

    ASSERT_TRUE(app().tap(find("friendPlayerRow")));
    EXPECT_EQ(main.profileIndex, 0);
    EXPECT_TRUE(main.managers[0]->profileShowing);
    EXPECT_NE(find("profileSwitch"), nullptr) << "the player's own card";
}

TEST_F(FriendTabTest, GenderSwitchDuringDoubleSpeedKeepsTheNewConversationsFast) {
    saveText("lastVideoTime", std::to_string(stage::Clock::now() - 100));
    GameScene& main = open(3, 0);
    ASSERT_TRUE(main.doubleSpeed);
    adsRecord().calls.clear();
    confirmOnCard("friendPlayerRow", "profileSwitch");

    EXPECT_EQ(Game::getInstance()->gender, 1);
    EXPECT_EQ(loadInt("gender"), 1);
    EXPECT_EQ(find("profileCard"), nullptr) << "the card closed first";
    for (int p = 0; p < 3; ++p) {
        ASSERT_NE(main.managers[p], nullptr);
        EXPECT_TRUE(main.managers[p]->doubleSpeed) << "position " << p;
        EXPECT_EQ(main.managers[p]->contactNo, Game::kContactOrder[p]);
    }
    EXPECT_EQ(main.managers[3], nullptr);
    EXPECT_EQ(Game::getInstance()->_contectNum, 3) << "the unlock count stays";
    // The three tabs carry the other cast now.
    EXPECT_EQ(label("friendName2")->string(), "friend_name-1-2");
    EXPECT_EQ(sprite("friendIcon2")->file(), "profile/prplfile_icon/prpfile_icon_F_03.png");
    EXPECT_EQ(label("talkName1")->string(), "talk_name-1-2");
    EXPECT_EQ(label("giftName1")->string(), "name-1-2");
    EXPECT_EQ(adsRecord().count("showBanner0"), 1);

    // Back again: the first gender's conversations continue from their own state.
    progress(0, 4);
    confirmOnCard("friendPlayerRow", "profileSwitch");
    EXPECT_EQ(Game::getInstance()->gender, 0);
    EXPECT_EQ(main.managers[0]->questionNumber, 4);
}

TEST_F(FriendTabTest, RetryFromTheContactsCardRestartsOnlyThatStory) {
    for (int c : {0, 1, 2}) progress(c, 5);
    GameScene& main = open(3, 0);
    // Row 2 is position 1, contact 2.
    confirmOnCard("friendRow2", "profileRetry");
    EXPECT_EQ(storedQuestion(2), 0);
    EXPECT_EQ(storedQuestion(0), 5);
    EXPECT_EQ(storedQuestion(1), 5);
    EXPECT_EQ(main.managers[1]->questionNumber, 0);
    EXPECT_EQ(main.profileIndex, 0);
    EXPECT_NE(find("friendRow3"), nullptr) << "the friend list stays";
}

TEST_F(FriendTabTest, RetryFromThePlayersCardRestartsEveryStory) {
    for (int c : {0, 1, 2}) progress(c, 5);
    saveInt(contactKey(conversation::keys::kQuestionNumber, "F", 0), 7);
    GameScene& main = open(3, 0);
    confirmOnCard("friendPlayerRow", "profileRetry");
    for (int c : {0, 1, 2}) EXPECT_EQ(storedQuestion(c), 0) << "contact " << c;
    EXPECT_EQ(storedQuestion(0, "F"), 7) << "the other gender's stories stay";
    for (int p = 0; p < 3; ++p) EXPECT_EQ(main.managers[p]->motion, 50);
    // Every cell is new again.
    for (int p = 0; p < 3; ++p) EXPECT_NE(find("giftNew" + std::to_string(p)), nullptr);
}

TEST_F(FriendTabTest, NoOnTheCardsDialogChangesNothing) {
    progress(2, 5);
    GameScene& main = open(3, 0);
    app().tap(find("friendRow2"));
    app().tap(find("profileRetry"));
    app().tap(find(conversation::kNoButtonName));
    app().step(1, 0.0f);
    EXPECT_EQ(storedQuestion(2), 5);
    EXPECT_EQ(main.managers[1]->questionNumber, 5);
    EXPECT_EQ(Game::getInstance()->gender, 0);
}

}  // namespace
}  // namespace mainscene
