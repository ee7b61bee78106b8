#include <vector>

#include "ConversationFixture.h"
#include "conversation/StoredEnding.h"
#include "conversation/TimeStamp.h"
#include "stage/Log.h"

namespace {

struct AffectionCase {
    int motion;
    std::vector<int> answers;  // script answer indexes, in order
    std::vector<int> motions;  // affection after each
    std::vector<int> signs;
    bool ended;
};

const AffectionCase kAffectionCases[] = {
    {95, {0}, {100}, {1}, false},                     // capped at 100
    {100, {0}, {100}, {1}, false},                    // a raising answer still reports up
    {20, {1}, {0}, {-1}, true},                       // zero ends the story at once
    {10, {1}, {0}, {-1}, true},
    {50, {2}, {50}, {0}, false},
    {50, {0, 0, 0, 1}, {60, 70, 80, 50}, {1, 1, 1, -1}, false},
    {50, {1, 0, 1}, {20, 30, 0}, {-1, 1, -1}, true},
};

}  // namespace

TEST_F(ConversationTest, AffectionMovesByTheScriptAnswer) {
    for (const AffectionCase& c : kAffectionCases) {
        SCOPED_TRACE(::testing::Message() << "from " << c.motion << ", " << c.answers.size() << " answers");
        messageManager& m = build(0);
        m.retry();
        m.motion = c.motion;
        for (size_t i = 0; i < c.answers.size(); ++i) {
            ASSERT_GE(advanceToDelivery(), 0);
            ASSERT_TRUE(m.messageReady());
            EXPECT_EQ(answerWith(c.answers[i]), c.signs[i]) << "answer " << i;
            EXPECT_EQ(m.motion, c.motions[i]) << "answer " << i;
            EXPECT_EQ(loadInt("motion_M_0"), c.motions[i]) << "answer " << i;
            EXPECT_EQ(loadInt("anwser_M_0_" + std::to_string(i), -9), c.answers[i]);
        }
        EXPECT_EQ(m.isEnd, c.ended);
        EXPECT_EQ(loadBool("isEnd_M_0"), c.ended);
        if (c.ended) {
            // Nothing more is delivered to an ended story.
            stage::Clock::advance(3600);
            m.update(0.0f);
            EXPECT_FALSE(m.messageReady());
            EXPECT_EQ(m.questionNumber, static_cast<int>(c.answers.size()));
        }
    }
}

TEST_F(ConversationTest, AnswerStoresTheScriptIndexNotTheSlot) {
    messageManager& m = build(0);
    ASSERT_EQ(advanceToDelivery(), 0);
    m.answerOrder = {2, 0, 1};
    EXPECT_EQ(m.playerAnswer(1), 1);
    EXPECT_EQ(loadInt("anwser_M_0_0", -9), 0);
    EXPECT_EQ(m.motion, 60);
}

TEST_F(ConversationTest, AnswerRecordsItsMomentTwice) {
    messageManager& m = build(0);
    ASSERT_EQ(advanceToDelivery(), 0);
    stage::Clock::advance(3725);
    answerWith(2);
    const int64_t now = stage::Clock::now();
    EXPECT_EQ(loadText("lastAnswerTime_M_0"), std::to_string(now));
    EXPECT_EQ(loadText("anwserTime_M_0_0"), conversation::stampOf(stage::Clock::localTime(now)));
    EXPECT_EQ(loadText("anwserTime_M_0_0"), "20261224100205");
    EXPECT_EQ(m.questionNumber, 1);
    EXPECT_EQ(loadInt("QuestionNumber_M_0"), 1);
    EXPECT_TRUE(loadBool("isAnswered_M_0"));
    EXPECT_FALSE(loadBool("MessageReady_M_0", true));
}

// On a clock that runs, as the real one does, the two records of an answer
// still name one second: the screen dates the answer by one and the next
// message's wait counts from the other.
TEST_F(ConversationTest, AnswerOnARunningClockRecordsOneMoment) {
    messageManager& m = build(0);
    ASSERT_EQ(advanceToDelivery(), 0);
    stage::Clock::useScaled(100000.0);  // every few microseconds of work is a game second
    answerWith(2);
    stage::Clock::setFixed(static_cast<double>(kStart));
    const int64_t answeredAt = std::stoll(loadText("lastAnswerTime_M_0"));
    EXPECT_EQ(loadText("anwserTime_M_0_0"), conversation::stampOf(stage::Clock::localTime(answeredAt)));
    EXPECT_EQ(m.questionNumber, 1);
}

TEST_F(ConversationTest, AnswerWithNothingPendingChangesNothing) {
    messageManager& m = build(0);
    // Waiting, before the first delivery.
    EXPECT_EQ(m.playerAnswer(0), 0);
    EXPECT_FALSE(stored("QuestionNumber_M_0"));
    ASSERT_EQ(advanceToDelivery(), 0);
    // A slot outside the chooser.
    for (int slot : {-1, 3}) EXPECT_EQ(m.playerAnswer(slot), 0);
    EXPECT_EQ(m.questionNumber, 0);
    // A second tap on the same question.
    answerWith(0);
    EXPECT_EQ(m.playerAnswer(0), 0);
    EXPECT_EQ(m.questionNumber, 1);
    EXPECT_EQ(m.motion, 60);
}

// Every per-contact key a retry resets, with the value it puts back.
TEST_F(ConversationTest, RetryPutsEveryProgressKeyBack) {
    for (int gender : {0, 1}) {
        SCOPED_TRACE(::testing::Message() << "gender " << gender);
        setGender(gender);
        const std::string L = gender == 0 ? "M" : "F";
        const std::string other = gender == 0 ? "F" : "M";
        messageManager& m = build(4);
        ASSERT_EQ(advanceToDelivery(), 0);
        answerWith(0);
        ASSERT_GE(advanceToDelivery(), 0);
        const std::string oldQuestionTime = loadText("QusetionTime_" + L + "_4_1");
        for (const char* key : {"mailFlag_%s_4", "isEnd_%s_4", "Readed_%s_4", "mailReaded_%s_4", "giftSee_%s_4"}) {
            char name[64];
            std::snprintf(name, sizeof name, key, L.c_str());
            saveBool(name, true);
        }
        for (const std::string& key : {"mailFlag2_" + L, "mailReaded2_" + L, std::string("mailFlag3_M"),
                                       std::string("mailReaded3_M")}) {
            saveBool(key, true);
        }
        // The other gender's progress must stay where it is.
        saveInt("QuestionNumber_" + other + "_4", 7);

        m.retry();

        const std::vector<std::pair<std::string, int>> ints = {{"QuestionNumber_" + L + "_4", 0},
                                                               {"motion_" + L + "_4", 50}};
        for (const auto& [key, value] : ints) EXPECT_EQ(loadInt(key, -9), value) << key;
        const std::vector<std::pair<std::string, bool>> bools = {
            {"isAnswered_" + L + "_4", true},  {"MessageReady_" + L + "_4", false},
            {"mailFlag_" + L + "_4", false},   {"isEnd_" + L + "_4", false},
            {"Readed_" + L + "_4", false},     {"mailFlag2_" + L, false},
            {"mailReaded_" + L + "_4", false}, {"mailReaded2_" + L, false},
            {"giftSee_" + L + "_4", false},
            // The third mail exists only for a male player; a female player's retry leaves its flags.
            {"mailFlag3_M", gender == 1}, {"mailReaded3_M", gender == 1},
        };
        for (const auto& [key, value] : bools) {
            EXPECT_TRUE(stored(key)) << key;
            EXPECT_EQ(loadBool(key, !value), value) << key;
        }
        EXPECT_EQ(loadText("lastAnswerTime_" + L + "_4"), "0");
        // The old run's answers and times stay until the new run overwrites them.
        EXPECT_EQ(loadInt("anwser_" + L + "_4_0", -9), 0);
        EXPECT_TRUE(stored("anwserTime_" + L + "_4_0"));
        EXPECT_EQ(loadText("QusetionTime_" + L + "_4_1"), oldQuestionTime);
        EXPECT_EQ(loadInt("QuestionNumber_" + other + "_4"), 7);

        EXPECT_EQ(m.questionNumber, 0);
        EXPECT_EQ(m.motion, 50);
        EXPECT_TRUE(m.isAnswered);
        EXPECT_FALSE(m.messageReady());
        EXPECT_FALSE(m.mailFlag);
        EXPECT_FALSE(m.isEnd);
        EXPECT_TRUE(m.clockReset);

        // The new run's first message comes at the next update, dated now.
        stage::Clock::advance(17);
        m.update(0.0f);
        EXPECT_TRUE(m.messageReady());
        EXPECT_FALSE(m.clockReset);
        EXPECT_EQ(m.getQTime(0), std::stoll(conversation::stampOf(stage::Clock::localNow())));
        saveInt("QuestionNumber_" + other + "_4", 0);
    }
}

TEST_F(ConversationTest, GendersKeepSeparateProgress) {
    setGender(0);
    messageManager& male = build(2);
    ASSERT_EQ(advanceToDelivery(), 0);
    answerWith(0);
    EXPECT_EQ(loadInt("QuestionNumber_M_2"), 1);

    setGender(1);
    messageManager& female = build(2);
    EXPECT_EQ(female.questionNumber, 0);
    EXPECT_EQ(female.motion, 50);
    EXPECT_FALSE(stored("QuestionNumber_F_2"));

    setGender(0);
    messageManager& again = build(2);
    EXPECT_EQ(again.questionNumber, 1);
    EXPECT_EQ(again.motion, 60);
    (void)male;
}

TEST_F(ConversationTest, ReadedMarksAndReports) {
    messageManager& m = build(3);
    EXPECT_FALSE(m.Readed(false));
    EXPECT_FALSE(m.Readed(true));
    EXPECT_TRUE(m.Readed(false));
    EXPECT_TRUE(loadBool("Readed_M_3"));
    // A delivery clears it.
    m.update(0.0f);
    EXPECT_FALSE(m.Readed(false));
}

TEST_F(ConversationTest, DamagedProgressLoadsWithinTheStory) {
    struct Case {
        const char* question;
        const char* motion;
        int expectedQuestion;
        int expectedMotion;
    };
    const Case cases[] = {
        {"-4", "130", 0, 100},
        {"57", "-1", 19, 50},
        {"not a number", "x", 0, 50},  // unreadable integers load as -1
        {"12", "35", 12, 35},
    };
    for (const Case& c : cases) {
        saveText("QuestionNumber_M_0", c.question);
        saveText("motion_M_0", c.motion);
        messageManager& m = build(0);
        EXPECT_EQ(m.questionNumber, c.expectedQuestion) << "stored \"" << c.question << "\"";
        EXPECT_EQ(m.motion, c.expectedMotion) << "stored \"" << c.motion << "\"";
        // The number used is stored, so the story and its mails agree from then on.
        EXPECT_EQ(loadInt("QuestionNumber_M_0"), c.expectedQuestion);
    }
}

// Damaged counters with a mail pending: the story is brought back to one
// state at the number used, and goes on from there.
TEST_F(ConversationTest, DamagedCountersWithAMailPendingComeBackToOneState) {
    struct Case {
        int contact;
        const char* question;
        bool mailFlag, mailRead;
        int expectedQuestion;
        bool expectedMailFlag, expectedMailRead;
    };
    // Contact 1's mail comes at message 10; contact 0 has none.
    const Case cases[] = {
        {1, "-4", true, false, 0, false, false},
        {1, "x", true, true, 0, false, false},
        {1, "57", false, false, 19, true, true},
        {0, "-1", false, false, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        wipeStore();
        const std::string n = std::to_string(c.contact);
        saveText("QuestionNumber_M_" + n, c.question);
        saveBool("mailFlag_M_" + n, c.mailFlag);
        saveBool("mailReaded_M_" + n, c.mailRead);
        // Waiting for the mail to be opened.
        saveBool("isAnswered_M_" + n, false);
        saveBool("MessageReady_M_" + n, false);
        stage::LogCapture log;
        messageManager& m = build(c.contact);
        EXPECT_EQ(m.questionNumber, c.expectedQuestion);
        EXPECT_EQ(m.mailFlag, c.expectedMailFlag);
        EXPECT_EQ(loadInt("QuestionNumber_M_" + n), c.expectedQuestion);
        EXPECT_EQ(loadBool("mailFlag_M_" + n), c.expectedMailFlag);
        EXPECT_EQ(loadBool("mailReaded_M_" + n), c.expectedMailRead);
        EXPECT_TRUE(m.isAnswered) << "no mail waits at the number used";
        EXPECT_EQ(log.count("messageManager: contact " + n), 1) << log.text();
        // The clock goes on: the message of the number used comes.
        m.update(0.0f);
        EXPECT_TRUE(m.messageReady());
        EXPECT_FALSE(m.isAnswered);
        // Loaded again, nothing is left to repair.
        stage::LogCapture again;
        build(c.contact);
        EXPECT_EQ(again.count("messageManager: contact"), 0) << again.text();
    }
}

// A stored ending flag that cannot be read counts as not ended; a true one ends.
TEST_F(ConversationTest, UnreadableEndingFlagIsNotAnEnding) {
    const struct {
        const char* stored;
        bool ended;
    } cases[] = {{nullptr, false}, {"1", true}, {"0", false}, {"garbage", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        wipeStore();
        if (c.stored) saveText("isEnd_M_1", c.stored);
        EXPECT_EQ(build(1).isEnd, c.ended);
        EXPECT_EQ(conversation::storedEnded("M", 1), c.ended);
    }
}

TEST_F(ConversationTest, UnknownContactStaysInert) {
    messageManager& m = build(10);
    EXPECT_TRUE(m.isEnd);
    m.update(0.0f);
    m.retry();
    m.mailRead();
    EXPECT_EQ(m.playerAnswer(0), 0);
    EXPECT_EQ(m.checkNotiMail(0), "");
    EXPECT_EQ(m.getMData("No"), "-1");
    EXPECT_EQ(m.getQ(), "");
    EXPECT_FALSE(stored("QuestionNumber_M_10"));
}
