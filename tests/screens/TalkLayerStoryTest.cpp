// Whole stories played through the real screens: rows and buttons tapped by
// name, the clock moved a second a frame. After every answer the contact's
// stored keys must equal those of the same answers given straight to the
// conversation engine, the way its own story test plays.
#include <functional>

#include "TalkLayerSupport.h"
#include "conversation/messageManager.h"
#include "stage/Random.h"

namespace talkscreen {
namespace {

constexpr int kContact = 0;  // unlock position 0: a story without mail
constexpr uint32_t kSeed = 2026;

struct Plan {
    const char* name;
    // The script answer (0 up, 1 down, 2 neutral) for each message.
    std::function<int(int question)> answer;
    int lastQuestion;
    bool good;
};

const Plan kPlans[] = {
    {"good at 80", [](int q) { return q < 3 ? 0 : 2; }, 19, true},
    {"bad at zero", [](int q) { return q < 5 ? 0 : 1; }, 8, false},
};

// The stored keys of a conversation. The screen's own two writes are left
// out: it marks what the player has seen and stores the next notice text.
std::vector<std::string> storedKeys() {
    const std::string c = "_M_" + std::to_string(kContact);
    std::vector<std::string> keys;
    for (const char* key : {"QuestionNumber", "motion", "isAnswered", "MessageReady", "mailFlag", "isEnd",
                            "randomWait", "randomReadWait", "lastAnswerTime", "mailReaded", "giftSee"})
        keys.push_back(key + c);
    for (int q = 0; q < 21; ++q) {
        for (const char* prefix : {"anwserTime", "anwser", "QusetionTime"}) keys.push_back(prefix + c + "_" + std::to_string(q));
    }
    std::vector<std::string> lines;
    for (const std::string& key : keys) lines.push_back(key + " = " + DataManager::getInstance()->loadData(key, "(none)", true));
    return lines;
}

// The script answer's screen slot for the pending message.
int slotOf(const messageManager& m, int answer) {
    for (int slot = 0; slot < 3; ++slot)
        if (m.answerOrder[slot] == answer) return slot;
    return -1;
}

class TalkLayerStoryTest : public TalkLayerTest {
protected:
    // Only the first contact: the others would draw from the same generator.
    void beginStory() {
        begin({});
        saveText("FirstPlayTime", std::to_string(stage::Clock::now() + 10000000));
    }

    // The engine alone: a second a step, two clock steps a second as the
    // screen's frames give (the main scene's and the screen's), the answer
    // at the second the message is found.
    std::vector<std::vector<std::string>> engineRun(const Plan& plan) {
        beginStory();
        Game::getInstance();
        messageManager m(Game::kContactOrder[kContact]);
        const double start = stage::Clock::nowPrecise();
        stage::Random::seed(kSeed);
        // The first message comes at once; the screen is open a second later.
        m.update(0.0f);
        stage::Clock::setFixed(start + 1);
        std::vector<std::vector<std::string>> after;
        for (int s = 0; s < 20000 && !m.isEnd; ++s) {
            if (m.messageReady() && !m.isAnswered) {
                m.update(0.0f);
                m.update(0.0f);
                m.playerAnswer(slotOf(m, plan.answer(m.questionNumber)));
                after.push_back(storedKeys());
                continue;
            }
            stage::Clock::advance(1);
            m.update(0.0f);
            m.update(0.0f);
        }
        return after;
    }
};

TEST_F(TalkLayerStoryTest, StoriesPlayedOnTheScreenStoreWhatTheEngineStores) {
    for (const Plan& plan : kPlans) {
        SCOPED_TRACE(plan.name);
        const std::vector<std::vector<std::string>> expected = engineRun(plan);
        ASSERT_EQ(static_cast<int>(expected.size()), plan.good ? plan.lastQuestion : plan.lastQuestion + 1);

        beginStory();
        GameScene& main = open(1, 1);
        const double start = stage::Clock::nowPrecise();
        stage::Random::seed(kSeed);
        app().step(1, 0.0f);
        ASSERT_TRUE(app().tap(find("talkRow1")));
        app().step(12);
        stage::Clock::setFixed(start + 1);
        ASSERT_NE(main.talkLayer, nullptr);
        TalkLayer& layer = *main.talkLayer;
        messageManager& m = *layer.manager;
        int answered = 0;
        while (true) {
            ASSERT_TRUE(untilQuestion()) << "after " << answered << " answers";
            if (m.isEnd) break;
            const int q = m.questionNumber;
            ASSERT_TRUE(answerSlot(slotOf(m, plan.answer(q)))) << "message " << q;
            ASSERT_LT(answered, static_cast<int>(expected.size()));
            EXPECT_EQ(storedKeys(), expected[answered]) << "after the answer to message " << q;
            EXPECT_EQ(loadText("NotiText_M_0"), layer.contactName + ": " + m.getQ()) << "message " << q;
            ++answered;
            if (m.isEnd) break;
        }
        EXPECT_EQ(answered, static_cast<int>(expected.size()));
        EXPECT_EQ(m.motion >= 80, plan.good);
        app().step(2);

        // The ending row: one row below the last item, the frame of the ending.
        stage::Node* frame = find(TalkLayer::kEndFrameName);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->tag(), plan.good ? 0 : 1);
        const int lastItem = 2 * m.questionNumber - (plan.good ? 0 : 1);
        stage::Node* last = find("talkBubble" + std::to_string(lastItem));
        ASSERT_NE(last, nullptr) << "item " << lastItem;
        EXPECT_LT(frame->boundingBox().maxY(), last->boundingBox().minY());
        EXPECT_EQ(find("talkBubble" + std::to_string(lastItem + 1)), nullptr);
        // Nothing more to answer.
        ASSERT_TRUE(app().tap(find(TalkLayer::kMessageButtonName)));
        app().step(1, 0.0f);
        EXPECT_EQ(find(TalkLayer::kChooserName), nullptr);
    }
}

}  // namespace
}  // namespace talkscreen
