#include <functional>
#include <set>
#include <sstream>
#include <vector>

#include "ConversationFixture.h"
#include "conversation/TimeStamp.h"

// Whole stories played on a set clock, written down as a transcript of every
// read mark, delivery, mail, answer and ending with its second and time stamp.
// The same play with process restarts in the middle must give the same
// transcript and leave the same stored values.
namespace {

// What the player does: the script answer for each message, and, at one
// message, an affection value written as the recovery video writes it.
struct Plan {
    std::function<int(int question)> answer;
    int setMotionAt = -1;
    int setMotionTo = 0;
};

// Where to end the process: while waiting after the answer to a message, while
// a message is pending, while a mail waits, or once the story has ended.
struct Restarts {
    std::set<int> waitingAfter;
    std::set<int> pendingAt;
    std::set<int> mailAt;
    bool atEnding = false;
};

const Plan kGoodAtEighty{[](int q) { return q < 3 ? 0 : 2; }};  // 50 -> 80, then neutral
const Plan kBadAtSeventyNine{[](int) { return 2; }, 5, 79};
const Plan kBadAtZero{[](int q) { return q < 5 ? 0 : 1; }};       // up to 100, then down to 0 at message 8

}  // namespace

class StoryTest : public ConversationTest {
protected:
    void note(const std::string& line) { transcript_.push_back(line); }

    // Plays from the current state to an ending and retries; returns how it ended.
    std::string playToEnding(const Plan& plan, const Restarts& restarts, bool restart, uint32_t& seed) {
        int lastAnswered = -1;
        for (int guard = 0; guard < 200; ++guard) {
            // Waiting: a second at a time until something is delivered.
            bool readNoted = false;
            for (int s = 0;; ++s) {
                manager->update(0.0f);
                if (manager->answerRead && !readNoted) {
                    note("read +" + std::to_string(s));
                    readNoted = true;
                }
                if (!manager->isAnswered || manager->isEnd) break;
                if (s == 45 && restarts.waitingAfter.count(lastAnswered)) restartHere(restart, seed);
                if (s > 5000) {
                    ADD_FAILURE() << "nothing delivered";
                    return "stuck";
                }
                stage::Clock::advance(1);
            }
            const int q = manager->questionNumber;
            if (!manager->messageReady()) {
                note("mail at " + std::to_string(q) + ": " + manager->checkNotiMail(1) + " [" +
                     manager->getMData("Mailed") + "," + manager->getMData("Qend") + "]");
                if (restarts.mailAt.count(q)) restartHere(restart, seed);
                EXPECT_EQ(manager->checkNotiMail(1).empty(), false);
                manager->mailRead();
                continue;
            }
            note("Q" + std::to_string(q) + " " + manager->getQ() + " at " + std::to_string(manager->getQTime(q)));
            if (manager->isEnd) {
                const std::string ending = manager->motion >= 80 ? "good" : "bad";
                note("end " + ending + " motion " + std::to_string(manager->motion) + " giftSee " +
                     std::to_string(loadBool(giftKey(), true)));
                return ending;
            }
            if (restarts.pendingAt.count(q)) restartHere(restart, seed);
            if (q == plan.setMotionAt) {
                manager->motion = plan.setMotionTo;
                saveInt(motionKey(), plan.setMotionTo);
                saveBool(giftKey(), true);  // as if an earlier good ending had been viewed
            }
            const int chosen = plan.answer(q);
            const int sign = answerWith(chosen);
            lastAnswered = q;
            note("A" + std::to_string(q) + " " + std::to_string(chosen) + " sign " + std::to_string(sign) +
                 " motion " + std::to_string(manager->motion) + " " + manager->getA(q + 3) + " at " +
                 std::to_string(manager->getATime(q)));
            if (manager->isEnd) {
                note("end at zero after " + std::to_string(q));
                return "zero";
            }
        }
        ADD_FAILURE() << "story did not end";
        return "none";
    }

    void restartHere(bool restart, uint32_t& seed) {
        if (restart) {
            note("(restart)");
            ConversationTest::restart();
        } else {
            note("(restart)");
        }
        // The new process draws from its own seed; both runs take the same one here.
        stage::Random::seed(++seed);
    }

    // Three stories in a row with a retry after each, then the first message of the fourth.
    std::vector<std::string> playAll(int gender, int contact, const Restarts& restarts, bool restart) {
        transcript_.clear();
        wipeStore();
        setGender(gender);
        stage::Clock::setFixed(static_cast<double>(kStart));
        uint32_t seed = 500;
        stage::Random::seed(seed);
        build(contact);
        for (const Plan* plan : {&kGoodAtEighty, &kBadAtSeventyNine, &kBadAtZero}) {
            playToEnding(*plan, restarts, restart, seed);
            if (restarts.atEnding) restartHere(restart, seed);
            // What the ending screens read: an ended story, its affection and its last message.
            note("ended " + std::to_string(manager->isEnd) + " motion " + std::to_string(manager->motion) +
                 " at " + std::to_string(manager->questionNumber) + " ready " +
                 std::to_string(manager->messageReady()) + " " + manager->getQ());
            stage::Clock::advance(30);
            manager->retry();
            note("retry");
        }
        stage::Clock::advance(7);
        manager->update(0.0f);
        EXPECT_TRUE(manager->messageReady());
        EXPECT_EQ(manager->getQTime(0), std::stoll(conversation::stampNow()));
        note("Q0 again at " + std::to_string(manager->getQTime(0)));
        for (const std::string& line : storedState(contact)) note(line);
        return transcript_;
    }

    std::vector<std::string> storedState(int contact) {
        const std::string L = Game::getInstance()->gender == 0 ? "M" : "F";
        const std::string c = "_" + std::to_string(contact);
        std::vector<std::string> lines;
        std::vector<std::string> keys = {"QuestionNumber", "motion", "isAnswered", "MessageReady", "mailFlag",
                                         "isEnd", "randomWait", "randomReadWait", "lastAnswerTime", "Readed",
                                         "mailReaded", "giftSee", "NotiText"};
        for (std::string& key : keys) key += "_" + L + c;
        for (int q = 0; q < 21; ++q) {
            for (const char* prefix : {"anwserTime_", "anwser_", "QusetionTime_"}) {
                keys.push_back(prefix + L + c + "_" + std::to_string(q));
            }
        }
        for (const std::string& key : {"mailFlag2_" + L, "mailReaded2_" + L, std::string("mailFlag3_M"),
                                       std::string("mailReaded3_M")}) {
            keys.push_back(key);
        }
        for (const std::string& key : keys) lines.push_back(key + " = " + loadText(key, "(none)"));
        return lines;
    }

    std::string motionKey() const { return keyOf("motion"); }
    std::string giftKey() const { return keyOf("giftSee"); }
    std::string keyOf(const char* name) const {
        return std::string(name) + (Game::getInstance()->gender == 0 ? "_M_" : "_F_") +
               std::to_string(manager->contactNo);
    }

    static int indexOf(const std::vector<std::string>& lines, const std::string& start, int from = 0) {
        for (size_t i = from; i < lines.size(); ++i) {
            if (lines[i].rfind(start, 0) == 0) return static_cast<int>(i);
        }
        return -1;
    }

    static std::string joined(const std::vector<std::string>& lines) {
        std::ostringstream out;
        for (const std::string& line : lines) out << line << '\n';
        return out.str();
    }

    std::vector<std::string> transcript_;
};

TEST_F(StoryTest, ContactWithMailPlaysToEveryEndingAndRestartsChangeNothing) {
    const Restarts restarts{{9, 14}, {3, 15}, {10}, true};
    const std::vector<std::string> straight = playAll(0, 1, restarts, false);
    const std::vector<std::string> restarted = playAll(0, 1, restarts, true);
    EXPECT_EQ(joined(straight), joined(restarted));

    // Each story: twenty messages, the mail before message 10, then its ending.
    const std::string text = joined(straight);
    int at = 0;
    for (const char* ending : {"end good motion 80 giftSee 0", "end bad motion 79 giftSee 1", "end at zero after 8"}) {
        SCOPED_TRACE(ending);
        const int end = indexOf(straight, ending, at);
        ASSERT_GT(end, at);
        int previous = at;
        const int last = std::string(ending).find("zero") != std::string::npos ? 8 : 19;
        for (int q = 0; q <= last; ++q) {
            const std::string delivery = "Q" + std::to_string(q) + " F1-Q" + std::to_string(q) + " at ";
            const int line = indexOf(straight, delivery, previous);
            ASSERT_GT(line, previous - 1) << "message " << q;
            ASSERT_LT(line, end) << "message " << q;
            if (q == 10) {
                const int mail = indexOf(straight, "mail at 10: talk_name-0-9 sent you a letter [3,0]", previous);
                EXPECT_GT(mail, previous);
                EXPECT_LT(mail, line);
            }
            previous = line;
        }
        at = end;
    }
    EXPECT_NE(text.find("QuestionNumber_M_1 = 0\n"), std::string::npos);
    EXPECT_NE(text.find("mailFlag_M_1 = 0\n"), std::string::npos);
}

TEST_F(StoryTest, ContactWithoutMailPlaysToEveryEndingAndRestartsChangeNothing) {
    const Restarts restarts{{4, 12}, {7, 18}, {}, true};
    const std::vector<std::string> straight = playAll(1, 0, restarts, false);
    const std::vector<std::string> restarted = playAll(1, 0, restarts, true);
    EXPECT_EQ(joined(straight), joined(restarted));

    EXPECT_EQ(joined(straight).find("mail at"), std::string::npos);
    EXPECT_GT(indexOf(straight, "Q19 M0-Q19 at "), 0);
    EXPECT_GT(indexOf(straight, "end good motion 80 giftSee 0"), indexOf(straight, "Q19 M0-Q19 at "));
    EXPECT_GT(indexOf(straight, "end bad motion 79 giftSee 1"), indexOf(straight, "end good"));
    EXPECT_GT(indexOf(straight, "end at zero after 8"), indexOf(straight, "end bad"));
    // A read mark before every delivery but the first of each run.
    int reads = 0;
    for (const std::string& line : straight) reads += line.rfind("read +", 0) == 0;
    EXPECT_EQ(reads, 19 + 19 + 8);
}
