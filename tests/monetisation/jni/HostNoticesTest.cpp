// Local notices as the Java host receives them, in a real VM: the notification
// switch and its forwarding, the notices scheduled on backgrounding, and a
// whole background-and-foreground trip of the headless application.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessApp.h"
#include "HostProbe.h"
#include "app/AppDelegate.h"
#include "app/BackgroundNotices.h"
#include "app/Game.h"
#include "services/DataManager.h"
#include "services/LocaleManager.h"
#include "services/NotificationManager.h"
#include "stage/Application.h"
#include "stage/Clock.h"
#include "stage/FileLookup.h"
#include "stage/SettingsStore.h"

namespace {

std::vector<std::string> lines(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (prefix.empty() || line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

std::string format(const char* pattern, int value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

class HostNoticesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Game::destroyInstance();
        NotificationManager::destroyInstance();
        LocaleManager::destroyInstance();
        app_ = std::make_unique<support::HeadlessApp>();
        // A small language file with the re-engagement texts.
        std::ofstream(app_->writablePath() + "localized_ja.json")
            << R"({"TEXT_NOTIFICATION_DAY_1_1":"d1a","TEXT_NOTIFICATION_DAY_1_2":"d1b","TEXT_NOTIFICATION_DAY_1_3":"d1c",
                   "TEXT_NOTIFICATION_DAY_2_1":"d2a","TEXT_NOTIFICATION_DAY_2_2":"d2b","TEXT_NOTIFICATION_DAY_2_3":"d2c",
                   "TEXT_NOTIFICATION_DAY_3_1":"d3a","TEXT_NOTIFICATION_DAY_3_2":"d3b","TEXT_NOTIFICATION_DAY_3_3":"d3c"})";
        stage::FileLookup::addSearchPath(app_->writablePath());
        host_probe::reset();
        host_probe::setResult("checkNotificationPermission", "true");
        host_probe::setResult("registerNotification", "true");
    }
    void TearDown() override {
        stage::Application::install(nullptr);
        Game::destroyInstance();
        NotificationManager::destroyInstance();
        LocaleManager::destroyInstance();
        app_.reset();
        host_probe::reset();
    }
    DataManager& data() { return *DataManager::getInstance(); }
    std::vector<std::string> scheduled() { return lines(host_probe::takeCalls(), "scheduleNotification("); }

    std::unique_ptr<support::HeadlessApp> app_;
};

TEST_F(HostNoticesTest, SwitchForwardsAndStores) {
    NotificationManager* notices = NotificationManager::getInstance();
    notices->scheduleNotification("hi", "id", 1, 2, false, 0);
    EXPECT_EQ(scheduled(), std::vector<std::string>{"scheduleNotification(\"hi\", \"id\", 1, 2, false, 0)"});

    EXPECT_FALSE(notices->setNotifications(false));
    EXPECT_FALSE(stage::SettingsStore::instance().getBool("KEY_NOTIF", true));
    EXPECT_EQ(host_probe::takeCalls(), "unregisterNotification()\ncancelAllNotifications()");
    notices->scheduleNotification("hi", "id", 1, 2, false, 0);
    EXPECT_EQ(notices->getScheduledNotifications(), NotificationManager::kOffText);
    // Cancelling and queries reach the host whatever the switch says.
    notices->cancelNotification("id");
    notices->isNotificationScheduled("id");
    notices->cancelAllNotifications();
    EXPECT_EQ(host_probe::takeCalls(),
              "cancelNotification(\"id\")\nisNotificationScheduled(\"id\")\ncancelAllNotifications()");

    EXPECT_TRUE(notices->setNotifications(true));
    EXPECT_TRUE(stage::SettingsStore::instance().getBool("KEY_NOTIF", false));
    NotificationManager::destroyInstance();
    EXPECT_TRUE(NotificationManager::getInstance()->isEnabled());
}

TEST_F(HostNoticesTest, RefusedRegistrationLeavesNoticesOff) {
    host_probe::setResult("registerNotification", "false");
    NotificationManager* notices = NotificationManager::getInstance();
    EXPECT_FALSE(notices->setNotifications(true));
    EXPECT_FALSE(stage::SettingsStore::instance().getBool("KEY_NOTIF", true));
    host_probe::takeCalls();
    notices->scheduleNotification("hi", "id", 1, 2, false, 0);
    EXPECT_TRUE(scheduled().empty());
}

TEST_F(HostNoticesTest, RevokedPermissionSwitchesOffUntilSwitchedOn) {
    NotificationManager* notices = NotificationManager::getInstance();
    host_probe::setResult("checkNotificationPermission", "false");
    EXPECT_FALSE(notices->getNotification());
    EXPECT_FALSE(stage::SettingsStore::instance().getBool("KEY_NOTIF", true));
    host_probe::setResult("checkNotificationPermission", "true");
    EXPECT_FALSE(notices->getNotification());
    EXPECT_TRUE(notices->setNotifications(true));
    EXPECT_TRUE(notices->getNotification());
}

TEST_F(HostNoticesTest, RepliesAndFirstMessagesAsScheduled) {
    Game* game = Game::getInstance();
    game->gender = 1;  // female player: keys carry F, the contacts' identifiers M
    game->_contectNum = 3;
    const int64_t now = stage::Clock::now();
    data().saveData("FirstPlayTime", std::to_string(now - 60), true);
    struct Reply {
        int contact;
        bool ended;
        bool answered;
        int wait;
        int answeredAgo;
        const char* expected;  // null: no notice
    };
    const Reply replies[] = {
        {0, false, true, 150, 30, "\"reply 0\", \"randomWait_F_0\", 2, 0"},    // due in 120 s
        {2, false, true, 129, 10, "\"reply 2\", \"randomWait_F_2\", 1, 59"},   // 119 s
        {4, false, true, 40, 10, "\"reply 4\", \"randomWait_F_4\", 0, 30"},    // 30 s
        {6, false, true, 300, 0, "\"reply 6\", \"randomWait_F_6\", 1, 240"},   // 300 s
        {7, true, true, 300, 0, nullptr},                                      // ended
        {8, false, false, 300, 0, nullptr},                                    // unanswered
    };
    std::map<int, std::string> texts;
    for (int c : {3, 5, 8, 9}) texts[c] = "first " + std::to_string(c);
    for (const Reply& r : replies) texts[r.contact] = "reply " + std::to_string(r.contact);
    for (const auto& [contact, text] : texts) data().saveData(format("NotiText_F_%d", contact), text, true);
    for (const Reply& r : replies) {
        data().saveData(format("isEnd_F_%d", r.contact).c_str(), r.ended, true);
        data().saveData(format("isAnswered_F_%d", r.contact).c_str(), r.answered, true);
        data().saveData(format("randomWait_F_%d", r.contact).c_str(), r.wait, true);
        data().saveData(format("lastAnswerTime_F_%d", r.contact), std::to_string(now - r.answeredAgo), true);
    }

    host_probe::takeCalls();
    BackgroundNotices::schedule();
    std::vector<std::string> got = scheduled();

    std::vector<std::string> expected;
    for (int day = 1; day <= 3; ++day) {
        ASSERT_LT(expected.size(), got.size());
        // The variant is drawn; the rest of the line is fixed.
        EXPECT_NE(got[expected.size()].find("\", \"TEXT_NOTIFICATION_DAY_" + std::to_string(day) + "\", " +
                                            std::to_string(1440 * day) + ", 0, false, 0)"),
                  std::string::npos)
            << got[expected.size()];
        expected.push_back(got[expected.size()]);
    }
    for (const Reply& r : replies)
        if (r.expected) expected.push_back(std::string("scheduleNotification(") + r.expected + ", false, 0)");
    // Positions 3 to 9 are locked; each is due at its delay after the first play, 60 s ago.
    const int delays[] = {0, 60, 180, 480, 1800, 7200, 14400, 43200, 43200, 46800};
    const int order[] = {0, 2, 1, 9, 6, 3, 7, 8, 4, 5};
    for (int p = 3; p < 10; ++p) {
        const int d = delays[p] - 60;
        const int c = order[p];
        const std::string text = texts.count(c) ? texts[c] : "";  // a missing text is sent empty
        BackgroundNotices::Delay split = BackgroundNotices::splitFirstMessageDelay(d);
        expected.push_back("scheduleNotification(\"" + text + "\", \"FristMessage_M_" + std::to_string(c) + "\", " +
                           std::to_string(split.minutes) + ", " + std::to_string(split.seconds) + ", false, 0)");
    }
    EXPECT_EQ(got, expected);
}

TEST_F(HostNoticesTest, UnlockedContactsDecideTheFirstMessageCount) {
    struct Case {
        int unlocked;
        int gender;
        size_t firstMessages;
        const char* letter;
    };
    const Case cases[] = {{1, 0, 9, "FristMessage_F_"}, {10, 0, 0, ""}, {1, 1, 9, "FristMessage_M_"}};
    for (const Case& c : cases) {
        Game* game = Game::getInstance();
        game->gender = c.gender;
        game->_contectNum = c.unlocked;
        host_probe::takeCalls();
        BackgroundNotices::schedule();
        std::vector<std::string> firsts;
        for (const std::string& line : scheduled())
            if (line.find("FristMessage_") != std::string::npos) firsts.push_back(line);
        EXPECT_EQ(firsts.size(), c.firstMessages) << "unlocked " << c.unlocked;
        for (const std::string& line : firsts) EXPECT_NE(line.find(c.letter), std::string::npos) << line;
    }
}

TEST_F(HostNoticesTest, BackgroundTripSchedulesSavesAndCancels) {
    for (bool pushOn : {true, false}) {
        SCOPED_TRACE(pushOn ? "notices on" : "notices off");
        data().saveData("isPushUpOn", pushOn, true);
        data().saveData("isFirstTime", false, true);
        auto delegate = std::make_unique<AppDelegate>();
        AppDelegate* app = delegate.get();
        stage::Application::install(std::move(delegate));
        ASSERT_TRUE(app->didFinishLaunching());
        app_->step(5);
        host_probe::takeCalls();

        app_->enterBackground();
        const std::vector<std::string> notices = scheduled();
        EXPECT_EQ(notices.size(), pushOn ? 3u + 9u : 0u);
        // The idle-income time is saved either way.
        EXPECT_EQ(data().loadData("VIDIRADU_KEY_LOCAL_TIME", 0, true), static_cast<int>(stage::Clock::now()));

        stage::Clock::advance(3 * 3600);
        app_->enterForeground();
        const std::string calls = host_probe::takeCalls();
        EXPECT_NE(calls.find("cancelAllNotifications()"), std::string::npos) << calls;
        EXPECT_NE(calls.find("setAppSession(true)"), std::string::npos) << calls;
        stage::Application::install(nullptr);
        Game::destroyInstance();
        NotificationManager::destroyInstance();
    }
}

}  // namespace
