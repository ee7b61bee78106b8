#include "ConversationFixture.h"
#include "conversation/TimeStamp.h"

namespace {
constexpr const char* kLetterFromOne = "talk_name-0-9 sent you a letter";
}

// Puts a stored story at a question, waiting, as if the player had just answered the one before.
static void storeWaitingAt(const std::string& letter, int contact, int question) {
    const std::string c = std::to_string(contact);
    DataManager::getInstance()->saveData(("QuestionNumber_" + letter + "_" + c).c_str(), question, true);
}

TEST_F(ConversationTest, MailIsAnnouncedBeforeItComesAndUntilItIsOpened) {
    storeWaitingAt("M", 1, 9);
    messageManager& m = build(1);
    ASSERT_EQ(advanceToDelivery(), 0);
    EXPECT_EQ(m.checkNotiMail(0), "");  // question 9 pending: the next thing is its answer
    EXPECT_FALSE(stored("NotiText_M_1"));
    answerWith(2);

    // Due next: announced and stored as the next background notice.
    EXPECT_EQ(m.checkNotiMail(1), "");
    EXPECT_EQ(m.checkNotiMail(0), kLetterFromOne);
    EXPECT_EQ(loadText("NotiText_M_1"), kLetterFromOne);

    ASSERT_GT(advanceToDelivery(), 0);
    EXPECT_FALSE(m.messageReady());
    EXPECT_TRUE(m.mailFlag);
    EXPECT_TRUE(loadBool("mailFlag_M_1"));
    EXPECT_EQ(m.questionNumber, 10);
    // Arrived: pending until opened, no longer "next".
    EXPECT_EQ(m.checkNotiMail(1), kLetterFromOne);
    EXPECT_EQ(m.checkNotiMail(0), "");
    // Nothing else comes while the mail waits.
    stage::Clock::advance(3600);
    m.update(0.0f);
    EXPECT_FALSE(m.messageReady());

    m.mailRead();
    EXPECT_TRUE(m.isAnswered);
    EXPECT_TRUE(loadBool("mailReaded_M_1"));
    EXPECT_EQ(m.checkNotiMail(1), "");
    EXPECT_EQ(loadText("lastAnswerTime_M_1"), std::to_string(stage::Clock::now()));

    // Opening it again stores nothing.
    const std::string readAt = loadText("lastAnswerTime_M_1");
    stage::Clock::advance(5);
    m.mailRead();
    EXPECT_EQ(loadText("lastAnswerTime_M_1"), readAt);

    // The same message follows after the waits drawn when the mail came,
    // dated when it came: after the mail was read, not after the answer before it.
    const int wait = m.randomWait;
    ASSERT_EQ(advanceToDelivery() + 5, wait);
    EXPECT_TRUE(m.messageReady());
    EXPECT_EQ(m.getQ(), "F1-Q10");
    EXPECT_EQ(std::to_string(m.getQTime(10)), conversation::stampNow());
    EXPECT_GT(m.getQTime(10), m.getATime(9) + 10000) << "an hour and more after the answer to message 9";
    // The message after the mail is no mail announcement, though it has the mail's number.
    EXPECT_EQ(m.checkNotiMail(1), "");
    EXPECT_EQ(m.checkNotiMail(0), "");
}

TEST_F(ConversationTest, AQuestionOrAMailIsPendingFromItsArrivalUntilTheAnswerOrTheReading) {
    storeWaitingAt("M", 1, 9);
    messageManager& m = build(1);
    ASSERT_EQ(advanceToDelivery(), 0);
    EXPECT_TRUE(m.questionPending());
    EXPECT_FALSE(m.mailPending());
    answerWith(2);
    EXPECT_FALSE(m.questionPending());
    EXPECT_FALSE(m.mailPending()) << "answered: the mail has not come yet";

    ASSERT_GT(advanceToDelivery(), 0);  // the mail before message 10
    EXPECT_TRUE(m.mailPending());
    EXPECT_FALSE(m.questionPending());
    m.mailRead();
    EXPECT_FALSE(m.mailPending());
    ASSERT_GT(advanceToDelivery(), 0);
    EXPECT_TRUE(m.questionPending());

    // The closing message is delivered but takes no answer.
    m.questionNumber = m.questionCounts[1] - 2;
    answerWith(2);
    ASSERT_GE(advanceUntil([&] { return m.messageReady(); }), 0);
    ASSERT_TRUE(m.isEnd);
    EXPECT_FALSE(m.questionPending());
    EXPECT_FALSE(m.mailPending());
    EXPECT_EQ(m.playerAnswer(0), 0);
}

TEST_F(ConversationTest, ContactWithoutMailAnnouncesNothing) {
    messageManager& m = build(0);
    for (int q = 0; q < 20; ++q) {
        m.questionNumber = q;
        for (bool answered : {false, true}) {
            m.isAnswered = answered;
            EXPECT_EQ(m.checkNotiMail(1), "") << "question " << q;
            EXPECT_EQ(m.checkNotiMail(0), "") << "question " << q;
        }
    }
    EXPECT_FALSE(stored("NotiText_M_0"));
}

TEST_F(ConversationTest, ThirdMailReadAgainTouchesNothing) {
    storeWaitingAt("M", 9, 18);
    saveBool("mailFlag2_M", true);
    saveBool("mailReaded2_M", true);
    saveBool("mailFlag_M_9", true);
    saveBool("mailReaded_M_9", true);
    saveText("lastAnswerTime_M_9", std::to_string(kStart - 1000));
    messageManager& m = build(9);
    ASSERT_GE(advanceToDelivery(), 0);
    ASSERT_FALSE(m.messageReady());
    EXPECT_EQ(m.checkNotiMail(1), "name-0-8 sent you a letter");
    m.mailRead();
    EXPECT_TRUE(loadBool("mailReaded3_M"));

    const std::string readAt = loadText("lastAnswerTime_M_9");
    saveBool("mailReaded_M_9", false);  // a change a second read would undo
    stage::Clock::advance(3);
    m.mailRead();
    EXPECT_EQ(loadText("lastAnswerTime_M_9"), readAt);
    EXPECT_FALSE(loadBool("mailReaded_M_9", true));
}

// Opening contact 9's first mail again while its second is due, but not yet
// here, neither marks the second as read nor restarts the clock; the second
// still arrives and can be opened.
TEST_F(ConversationTest, EarlierMailOpenedWhileTheNextIsDueDoesNotBlockIt) {
    storeWaitingAt("M", 9, 16);
    saveBool("mailFlag_M_9", true);
    saveBool("mailReaded_M_9", true);
    messageManager& m = build(9);
    m.randomReadWait = 30;
    m.randomWait = 200;
    saveText("lastAnswerTime_M_9", std::to_string(kStart));

    stage::Clock::advance(100);
    m.mailRead();
    EXPECT_FALSE(loadBool("mailReaded2_M"));
    EXPECT_EQ(loadText("lastAnswerTime_M_9"), std::to_string(kStart));

    EXPECT_EQ(advanceToDelivery(), 100);
    EXPECT_TRUE(loadBool("mailFlag2_M"));
    EXPECT_EQ(m.checkNotiMail(1), "name-0-0 sent you a letter");
    m.mailRead();
    EXPECT_TRUE(m.isAnswered);
    EXPECT_TRUE(loadBool("mailReaded2_M"));
    ASSERT_GT(advanceToDelivery(), 0);
    EXPECT_TRUE(m.messageReady());
    EXPECT_EQ(m.questionNumber, 16);
}

TEST_F(ConversationTest, FemaleContactNineHasNoThirdMail) {
    setGender(1);
    storeWaitingAt("F", 9, 18);
    saveBool("mailFlag2_F", true);
    saveBool("mailReaded2_F", true);
    messageManager& m = build(9);
    EXPECT_EQ(m.checkNotiMail(0), "");
    ASSERT_EQ(advanceToDelivery(), 0);
    EXPECT_TRUE(m.messageReady());
    EXPECT_TRUE(m.isEnd);
    EXPECT_FALSE(stored("mailFlag3_M"));
}
