#include <climits>
#include <vector>

#include "ConversationFixture.h"
#include "conversation/ScriptTables.h"
#include "stage/Log.h"

TEST_F(ConversationTest, NewContactStartsWaitingAtMessageZero) {
    for (int gender : {0, 1}) {
        setGender(gender);
        messageManager& m = build(6);
        EXPECT_EQ(m.questionNumber, 0);
        EXPECT_EQ(m.motion, 50);
        EXPECT_TRUE(m.isAnswered);
        EXPECT_FALSE(m.messageReady());
        EXPECT_FALSE(m.mailFlag);
        EXPECT_FALSE(m.isEnd);
        EXPECT_FALSE(m.doubleSpeed);
        EXPECT_FALSE(m.clockReset);
    }
}

// The first message comes at the first update, dated when the contact joined:
// the first run plus the arrival delay of the contact's unlock position.
TEST_F(ConversationTest, FirstMessageIsDatedAtTheContactsArrival) {
    struct Case {
        int contact;
        long long expected;
    };
    const Case cases[] = {
        {0, 20261224090000LL},  // position 0, at once
        {2, 20261224090100LL},  // position 1, 60 s
        {1, 20261224090300LL},  // position 2, 180 s
        {9, 20261224090800LL},  // position 3, 480 s
        {3, 20261224110000LL},  // position 5, 2 h
        {5, 20261224220000LL},  // position 9, 13 h
    };
    for (int gender : {0, 1}) {
        setGender(gender);
        for (const Case& c : cases) {
            messageManager& m = build(c.contact);
            m.update(0.0f);
            EXPECT_TRUE(m.messageReady()) << "contact " << c.contact;
            EXPECT_FALSE(m.isAnswered);
            EXPECT_EQ(m.getQTime(0), c.expected) << "gender " << gender << ", contact " << c.contact;
        }
    }
}

TEST_F(ConversationTest, UnreadableStartTimeDatesTheFirstMessageNow) {
    stage::LogCapture log;
    for (const char* start : {"", "0", "2026122409", "20261224xx0000"}) {
        saveText("startTime", start);
        messageManager& m = build(0);
        m.update(0.0f);
        ASSERT_TRUE(m.messageReady());
        EXPECT_EQ(m.getQTime(0), 20261224090000LL) << "startTime \"" << start << "\"";
    }
    EXPECT_TRUE(log.contains("cannot be read"));
}

TEST_F(ConversationTest, ReadMarkAndDeliveryComeAtTheExactSecond) {
    messageManager& m = build(0);
    ASSERT_EQ(advanceToDelivery(), 0);
    m.randomReadWait = 30;
    m.randomWait = 120;
    answerWith(2);

    struct Step {
        int at;  // seconds after the answer
        bool read;
        bool delivered;
    };
    const Step steps[] = {{0, false, false}, {29, false, false}, {30, true, false},
                          {119, true, false}, {120, false, true}};
    int now = 0;
    for (const Step& step : steps) {
        stage::Clock::advance(step.at - now);
        now = step.at;
        for (int again = 0; again < 3; ++again) m.update(0.0f);  // more calls change nothing
        EXPECT_EQ(m.answerRead, step.read) << "at " << step.at << " s";
        EXPECT_EQ(m.messageReady(), step.delivered) << "at " << step.at << " s";
    }
    EXPECT_EQ(m.questionNumber, 1);
    // The delivery draws the next waits, stores them and clears the read mark and the seen flag.
    EXPECT_EQ(loadInt("randomWait_M_0"), m.randomWait);
    EXPECT_EQ(loadInt("randomReadWait_M_0"), m.randomReadWait);
    EXPECT_FALSE(loadBool("Readed_M_0", true));
    EXPECT_TRUE(loadBool("MessageReady_M_0"));
    EXPECT_FALSE(loadBool("isAnswered_M_0", true));
}

TEST_F(ConversationTest, QuestionTimeIsThePreviousAnswerPlusTheWait) {
    struct Case {
        int64_t answeredAt;
        long long answerStamp;
        int wait;
        long long expected;
    };
    const Case cases[] = {
        {1798124370, 20261224235930LL, 45, 20261225000015LL},  // midnight
        {1798729170, 20261231235930LL, 45, 20270101000015LL},  // new year
        {1835362770, 20280228235930LL, 45, 20280229000015LL},  // leap day
    };
    for (const Case& c : cases) {
        messageManager& m = build(0);
        m.retry();
        m.update(0.0f);
        ASSERT_TRUE(m.messageReady());
        stage::Clock::setFixed(static_cast<double>(c.answeredAt));
        m.randomReadWait = 20;
        m.randomWait = c.wait;
        answerWith(0);
        ASSERT_EQ(advanceToDelivery(), c.wait);
        EXPECT_EQ(m.getQTime(1), c.expected) << "answered at " << c.answeredAt << " + " << c.wait;
        EXPECT_EQ(m.getATime(0), c.answerStamp);
    }
}

TEST_F(ConversationTest, StoredTimeStampsAsNumbers) {
    messageManager& m = build(0);
    EXPECT_EQ(m.getQTime(3), 200010011200LL);  // nothing stored: the display default
    EXPECT_EQ(m.getATime(3), 200010001200LL);
    saveText("QusetionTime_M_0_3", "0");
    EXPECT_EQ(m.getQTime(3), 201610011200LL);
    saveText("QusetionTime_M_0_3", "20261224093015");
    EXPECT_EQ(m.getQTime(3), 20261224093015LL);
    // A stored text that is not a time shows the display default, as a missing one does.
    for (const char* damaged : {"garbage", "99999999999999999999", "-20261224200006", "20261224365900",
                                "20261224096000", "2026122409301", "20261324093015"}) {
        SCOPED_TRACE(damaged);
        saveText("QusetionTime_M_0_3", damaged);
        saveText("anwserTime_M_0_3", damaged);
        EXPECT_EQ(m.getQTime(3), 200010011200LL);
        EXPECT_EQ(m.getATime(3), 200010001200LL);
    }
}

// Every delivery of a whole story comes exactly when its drawn wait has run
// out, and at double speed every wait is half as long.
TEST_F(ConversationTest, DoubleSpeedHalvesDrawnAndNewWaits) {
    messageManager& m = build(9);
    ASSERT_EQ(advanceToDelivery(), 0);
    m.randomWait = 301;
    m.randomReadWait = 41;
    m.doubleTime(true);
    EXPECT_EQ(m.randomWait, 150);
    EXPECT_EQ(m.randomReadWait, 20);
    EXPECT_TRUE(m.doubleSpeed);

    int longestRead = 0, longestReply = 0;
    while (!m.isEnd) {
        if (m.messageReady()) {
            answerWith(2);
        } else {
            m.mailRead();
        }
        const int read = m.randomReadWait, reply = m.randomWait;
        longestRead = std::max(longestRead, read);
        longestReply = std::max(longestReply, reply);
        ASSERT_EQ(advanceUntil([&] { return m.answerRead; }), read) << "message " << m.questionNumber;
        ASSERT_EQ(advanceToDelivery() + read, std::max(read, reply)) << "message " << m.questionNumber;
    }
    EXPECT_LE(longestRead, 30);
    EXPECT_LE(longestReply, 345);  // (60 + 400) * 1.5 / 2

    m.doubleTime(false);
    EXPECT_FALSE(m.doubleSpeed);
    const int reply = m.randomWait;
    m.doubleTime(false);
    EXPECT_EQ(m.randomWait, reply);
}

// Waits drawn before double speed was granted are halved by the grant and
// stored so. A restart during the period, which resumes double speed on the
// rebuilt conversation, keeps them halved once: not twice, not never; a
// restart after the period keeps them halved too. The stored wait is the one
// the notice sent when the app goes to the background counts from.
TEST_F(ConversationTest, WaitsHalvedByAGrantStayHalvedOnceAcrossARestart) {
    for (bool periodEnded : {false, true}) {
        SCOPED_TRACE(periodEnded ? "restart after the period" : "restart during the period");
        wipeStore();
        build(0);
        ASSERT_EQ(advanceToDelivery(), 0);
        const int read = manager->randomReadWait;
        const int reply = manager->randomWait;
        answerWith(2);
        manager->doubleTime(true);
        EXPECT_EQ(loadInt("randomWait_M_0"), reply / 2) << "the wait a background notice counts from";
        EXPECT_EQ(loadInt("randomReadWait_M_0"), read / 2);
        if (periodEnded) manager->doubleTime(false);
        restart();
        EXPECT_EQ(manager->doubleSpeed, !periodEnded);
        EXPECT_EQ(manager->randomReadWait, read / 2);
        EXPECT_EQ(manager->randomWait, reply / 2);
        EXPECT_EQ(advanceUntil([&] { return manager->answerRead; }), read / 2);
        EXPECT_EQ(advanceToDelivery() + read / 2, reply / 2);
    }
}

// Waits drawn during double speed are stored halved: neither the restart that
// resumes the period nor a second grant within it may halve them again.
TEST_F(ConversationTest, WaitsDrawnDuringDoubleSpeedAreNotHalvedAgain) {
    build(0);
    manager->doubleTime(true);
    ASSERT_EQ(advanceToDelivery(), 0);
    const int read = manager->randomReadWait;
    const int reply = manager->randomWait;
    ASSERT_LE(read, 30) << "drawn at double speed";
    restart();
    ASSERT_TRUE(manager->doubleSpeed);
    EXPECT_EQ(manager->randomReadWait, read);
    EXPECT_EQ(manager->randomWait, reply);
    manager->doubleTime(true);
    EXPECT_EQ(manager->randomWait, reply);
}

TEST_F(ConversationTest, ClockSetBackHoldsEverythingUntilTheWaitsPassAgain) {
    messageManager& m = build(0);
    ASSERT_EQ(advanceToDelivery(), 0);
    m.randomReadWait = 30;
    m.randomWait = 100;
    answerWith(0);
    stage::Clock::advance(-3600);
    for (int i = 0; i < 10; ++i) m.update(0.0f);
    EXPECT_FALSE(m.answerRead);
    EXPECT_FALSE(m.messageReady());
    // Back to the answer time: the read mark and the delivery come at their seconds again.
    EXPECT_EQ(advanceUntil([&] { return m.answerRead; }, 5000), 3630);
    EXPECT_EQ(advanceToDelivery(), 70);
}

// Every mail of every contact comes once, in place of the message it precedes,
// and that message follows after the mail has been read; contact 9's second and
// third mails take their own turns. Transcripts of whole stories, both genders.
TEST_F(ConversationTest, MailOrderOfEveryContact) {
    const std::string family = conversation::kBuiltInFamilyName;
    struct Case {
        int gender;
        int contact;
        std::vector<std::pair<int, std::string>> mails;  // before message, sender
    };
    const Case cases[] = {
        {0, 0, {}},
        {0, 1, {{10, "talk_name-0-9"}}},
        {0, 5, {{15, "talk_name-0-9"}}},
        {0, 9, {{14, "name-0-5"}, {16, "name-0-0"}, {18, "name-0-8"}}},
        {1, 3, {{17, "name-1-0"}}},
        {1, 4, {{10, "name-1-9"}}},
        {1, 6, {{15, "name-1-9"}}},
        {1, 7, {{12, family}}},
        {1, 8, {{12, "name-1-6"}}},
        {1, 9, {{13, "name-1-0"}, {18, "name-1-0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "gender " << c.gender << ", contact " << c.contact);
        setGender(c.gender);
        messageManager& m = build(c.contact);
        std::vector<std::string> expected;
        for (int q = 0; q < m.questionCounts[c.contact]; ++q) {
            for (const auto& [before, sender] : c.mails) {
                if (before == q) expected.push_back("mail " + sender + " sent you a letter");
            }
            expected.push_back("Q" + std::to_string(q));
        }
        std::vector<std::string> transcript;
        while (!m.isEnd) {
            ASSERT_GE(advanceToDelivery(), 0);
            if (m.messageReady()) {
                transcript.push_back("Q" + std::to_string(m.questionNumber));
                if (!m.isEnd) answerWith(2);
            } else {
                transcript.push_back("mail " + m.checkNotiMail(1));
                m.mailRead();
            }
            ASSERT_LE(transcript.size(), expected.size() + 1);
        }
        EXPECT_EQ(transcript, expected);
    }
}
